// The window that shows how far the update of an older data file has come while it is made anew for this
// version of the program: a file of many items takes a while, once.
#include "UpdateProgress.h"

#include "ResourceHelpers.h"
#include "WindowResources.h"
#include "platform/data/FileDeclaration.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/RuntimeThread.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowFunctions.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace app {

namespace {

constexpr const char* ResourceKey = "varida$varida007";
// Items from which making the search index anew shows the window.
constexpr std::int64_t LargeIndex = 2000;

// One update at a time per thread: the thread that opens the file waits for it.
struct UpdateWindow {
    std::unique_ptr<rt::Window> window;
    std::uint8_t percent = 0;
    rt::CString<80> count;
};

thread_local UpdateWindow shown;

std::string withThousands(std::int64_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

void showProgress(const rt::SchemaUpdateProgress& progress)
{
    // Only a thread that shows windows can show this one; elsewhere the update runs unseen.
    if (rt::RuntimeThread::current() == nullptr) {
        return;
    }
    if (progress.finished) {
        rt::CloseWindowObject(shown.window);
        rt::Window::showChangesNow();
        return;
    }
    if (progress.started) {
        // Making a small index is over before a window could be read.
        if (rt::FindWindowDefinition(ResourceKey, "UPDATEWINDOW") == nullptr ||
            ((progress.searchIndexOnly || progress.countIndexOnly) && progress.total < LargeIndex)) {
            return;
        }
        shown.percent = 0;
        shown.count = "";
        shown.window =
            rt::NewWindow(ResourceKey, "UPDATEWINDOW",
                          {rt::FieldRef(rt::FieldType::Byte, std::as_writable_bytes(std::span(&shown.percent, 1))),
                           rt::FieldRef(rt::FieldType::CString, std::as_writable_bytes(std::span(shown.count.bytes)))});
        if (shown.window) {
            if (progress.searchIndexOnly) {
                rt::SetWindowProperty(*shown.window, 1, PROP::Text, std::nullopt,
                                      "Making the search index of the knowledge base anew");
            } else if (progress.countIndexOnly) {
                rt::SetWindowProperty(*shown.window, 1, PROP::Text, std::nullopt,
                                      "Indexing the item numbers of the knowledge base");
            }
            rt::OpenWindowObject(*shown.window);
            rt::Window::showChangesNow();
        }
        return;
    }
    if (!shown.window) {
        return;
    }
    const auto percent = static_cast<std::uint8_t>(progress.total > 0 ? progress.done * 100 / progress.total : 100);
    // Redrawn when the bar moves, so a large file is not slowed down by its own progress.
    if (percent == shown.percent && progress.done != progress.total && progress.done != 0) {
        return;
    }
    shown.percent = percent;
    shown.count = withThousands(progress.done) + " of " + withThousands(progress.total) + " items";
    shown.window->redisplay();
    rt::Window::showChangesNow();
}

} // namespace

void AddUpdateProgressWindow()
{
    using rt::ControlType;
    rt::WindowDefinition window;
    window.resourceKey = ResourceKey;
    window.name = "UPDATEWINDOW";
    window.caption = "Varida";
    window.at = rt::Rect{-1, -1, 200, 62};
    window.font = rt::FontDefinition{"MS Sans Serif", 8, 400};
    // The window only shows how far the update has come: the frame keeps the keyboard, and its close box,
    // Alt+F4 and Exit stop the update and end the program.
    window.noFrame = true;
    window.systemMenu = false;
    window.takesNoInput = true;
    auto count = Item(3, "?UPDATE:COUNT", ControlType::STRSTRING, {}, rt::Rect{10, 38, 180, 10});
    count.bindsVariable = true;
    count.picture = "s79";
    window.controls = {
        Item(1, "?UPDATE:TEXT", ControlType::STRING, "Updating the knowledge base for this version of Varida",
             rt::Rect{10, 6, 180, 10}),
        PercentBar(2, "?UPDATE:THERMOMETER", rt::Rect{10, 20, 180, 12}),
        count,
    };
    rt::AddWindowDefinition(std::move(window));
}

void ShowDataFileUpdates()
{
    rt::setSchemaUpdateObserver(showProgress);
    // A long update must not keep the program from ending: Exit and the close box stop it.
    rt::setSchemaUpdateStopTest(rt::ThreadAskedToEnd);
}

} // namespace app
