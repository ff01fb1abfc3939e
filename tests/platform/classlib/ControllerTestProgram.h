// A small program built on the window and browse controllers, as the application's procedures build theirs:
// a browse over an item file that calls an item form for insert, change and delete, on the headless backend.
#pragma once

#include "tests/platform/data/DataTestFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace controller_test {

// Controls of the browse window.
enum : int {
    LIST = 1,
    INSERT = 2,
    CHANGE = 3,
    DELETE = 4,
    PRINT = 5,
    CLOSE = 6,
    SORT = 7,    // puts Setting::sortText into effect as a temporary order
    RESTORE = 8, // puts the browse's own order back
};

// Controls of the form window.
enum : int {
    IDPROMPT = 1, // the first field; a string, so the focus goes to the entry after it
    ID = 2,
    KEYWORDS = 3,
    SUBJECT = 4,
    FILENAME = 5,
    OK = 6,
    CANCEL = 7,
};

inline constexpr const char* BrowseCaption = "Test Browse";
inline constexpr const char* InsertCaption = "Record Will Be Added";
inline constexpr const char* ChangeCaption = "Record Will Be Changed";

// Rows the browse list shows: its height fits exactly this many below the header.
inline constexpr int ShownRows = 10;

struct Setting {
    std::string path; // the data file's database
    // The browse's record filter, beside the library's; none accepts every record.
    std::function<int(const data_test::ItemRecord&)> filter;
    std::string sortText = "-ZOR:SUBJECT";
    int cancelAction = 2;
};

// Adds items 1..count to the database at `path` with subjects "Subject 0001" ... or as `subjectOf` names
// them; every `bodyEvery`-th item gets a body that fills its memo (0: none do).
void addItems(const std::string& path, int count, int bodyEvery = 0,
              const std::function<std::string(int)>& subjectOf = {});

// One item of the database, read afresh; id 0 when there is none.
data_test::ItemRecord readItem(const std::string& path, std::int32_t id);
int countItems(const std::string& path);

class ControllerProgram {
public:
    explicit ControllerProgram(Setting setting);

    // ProgramMain: runs the browse on the main runtime thread until its window closes.
    std::function<void()> main();

    const Setting& setting() const { return m_setting; }

    // "procedure/request -> response" for every CallProcedure of the browse, in order.
    std::vector<std::string> calls() const;
    // The records the print procedure found in the record buffer.
    std::vector<std::int32_t> printed() const;
    // The most rows the list's queue held after any event, and after the last one.
    std::int64_t largestPage() const { return m_largestPage; }
    // The request of the last form that opened its window; 0 when none did.
    int lastFormShown() const { return m_lastFormShown; }
    // The thread's navigation request, as the browse's toolbar router left it.
    std::int32_t navigation() const { return m_navigation; }

    // Used by the procedures on the runtime thread.
    void noteCall(int procedure, int request, int response);
    void notePrinted(std::int32_t id);
    void notePage(std::int64_t rows);
    void noteFormShown(int request) { m_lastFormShown = request; }
    void noteNavigation(std::int32_t request) { m_navigation = request; }

private:
    void run();

    Setting m_setting;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<std::int32_t> m_printed;
    std::atomic<std::int64_t> m_largestPage{0};
    std::atomic<int> m_lastFormShown{0};
    std::atomic<std::int32_t> m_navigation{0};
};

} // namespace controller_test
