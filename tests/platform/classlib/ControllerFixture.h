// The fixture of the controller tests: an item file in a temporary folder, the test program on the headless
// backend, and reading the browse list as a person sees it.
#pragma once

#include "ControllerTestProgram.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/headless/SnapshotQueries.h"
#include "platform/runtime/Process.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace controller_test {

class ControllerTest : public testing::Test {
protected:
    // Fills the item file with `items` items and starts the program with the browse in front.
    void start(int items, Setting setting = {})
    {
        setting.path = path();
        if (items > 0) {
            addItems(setting.path, items);
        }
        program = std::make_unique<ControllerProgram>(std::move(setting));
        process = std::make_unique<rt::HeadlessProcess>(program->main());
        useBrowse();
    }

    void TearDown() override
    {
        if (process) {
            process->finish();
        }
    }

    std::string path() const { return folder.file("Varida.sqlite3"); }
    rt::InputSimulator& simulator() { return process->simulator(); }
    rt::HeadlessBackend& backend() { return process->backend(); }
    void useBrowse() { simulator().useWindow(BrowseCaption); }

    std::shared_ptr<const rt::WindowSnapshot> browseWindow() { return simulator().findWindow(BrowseCaption); }
    rt::ControlSnapshot listControl() { return simulator().control(*browseWindow(), "?LIST"); }
    rt::ListSnapshot list() { return *listControl().list; }

    // The ids of the rows the list shows, top to bottom.
    std::vector<int> shownIds()
    {
        std::vector<int> ids;
        for (const auto& row : list().rows) {
            ids.push_back(std::stoi(row.at(0)));
        }
        return ids;
    }
    std::vector<std::string> selectedCells()
    {
        const rt::ListSnapshot shown = list();
        const int index = shown.selectedRow - shown.firstRow;
        if (shown.selectedRow == 0 || index < 0 || index >= static_cast<int>(shown.rows.size())) {
            return {};
        }
        return shown.rows[static_cast<std::size_t>(index)];
    }
    // The id of the selected row, 0 when no row is selected or it is not shown.
    int selectedId()
    {
        const auto cells = selectedCells();
        return cells.empty() ? 0 : std::stoi(cells.at(0));
    }
    // Clicks the shown row that holds `id`.
    void clickId(int id, bool twice = false)
    {
        const rt::ListSnapshot shown = list();
        const std::vector<int> ids = shownIds();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id) {
                const int row = shown.firstRow + static_cast<int>(i);
                if (twice) {
                    simulator().doubleClickCell("?LIST", row, 2);
                } else {
                    simulator().clickCell("?LIST", row, 2);
                }
                return;
            }
        }
        FAIL() << "the list does not show item " << id;
    }

    // The list as text, for failure messages.
    std::string describeList()
    {
        const rt::ListSnapshot shown = list();
        std::string text = "rows " + std::to_string(shown.rowCount) + ", top " + std::to_string(shown.firstRow) +
                           ", selected " + std::to_string(shown.selectedRow) + ":";
        for (const int id : shownIds()) {
            text += " " + std::to_string(id);
        }
        return text;
    }

    testing_support::Watchdog watchdog{"a controller test", std::chrono::seconds(120)}; // made first, gone last
    data_test::TemporaryFolder folder;
    std::unique_ptr<ControllerProgram> program;
    std::unique_ptr<rt::HeadlessProcess> process;
};

} // namespace controller_test
