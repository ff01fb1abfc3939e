// The display backend: shows windows from their snapshots, sends the user's input back with SendInput,
// and answers blocking dialogs. Two implementations: Qt for the desktop, headless for tests.
#pragma once

#include "EventQueue.h"
#include "Geometry.h"
#include "RichText.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {

struct PageModel;
class Typesetter;
struct WindowSnapshot;

namespace ICON {
inline constexpr int None = 0;
inline constexpr int Information = 1;
inline constexpr int Exclamation = 2;
inline constexpr int Question = 3;
inline constexpr int Hand = 4; // a stop sign
} // namespace ICON

// Message box buttons, combined with |; ShowMessage answers the one chosen.
namespace BUTTON {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Abort = 8;
inline constexpr int Retry = 16;
inline constexpr int Ignore = 32;
inline constexpr int Cancel = 64;
inline constexpr int Help = 128;
} // namespace BUTTON

struct MessageRequest {
    WindowId owner = 0; // the window it belongs to; 0: none
    std::string text;   // "|" starts a new line
    std::string caption;
    int icon = ICON::None;
    int buttons = BUTTON::Ok;
    int defaultButton = BUTTON::Ok;
};

struct FileFilter {
    std::string description;
    std::string pattern; // "*.*"; several joined by ";"
};

struct FileRequest {
    WindowId owner = 0;
    std::string title;
    std::vector<FileFilter> filters;
    std::string startFolder;
    bool save = false;
};

struct PreviewRequest {
    WindowId owner = 0;
    std::shared_ptr<const PageModel> pages;
    std::string title;
    bool maximized = false;
    bool allowZoom = true;
    int zoom = 100;             // percent of the page's printed size
    Rect place{-1, -1, -1, -1}; // in pixels; -1: let the backend choose
};

struct PreviewAnswer {
    bool printed = false;
    std::string pdfPath;    // where it was printed when it went to a PDF file; empty for a printer
    bool maximized = false; // the window as it was when it closed
    Rect place{-1, -1, -1, -1};
};

class Backend {
public:
    virtual ~Backend() = default;

    // Runs on the process's first OS thread until quit() is called from any thread.
    virtual void run() = 0;
    virtual void quit() = 0;

    // A window was opened or changed; called on the window's thread.
    virtual void show(std::shared_ptr<const WindowSnapshot> snapshot) = 0;
    // A window closed.
    virtual void remove(WindowId window) = 0;
    // The window takes the user's input again (the caller of a window that closed), its focused control
    // with it.
    virtual void activate(WindowId window) { (void)window; }

    // Blocking requests of a runtime thread; the thread's queue keeps collecting meanwhile.
    virtual int showMessage(const MessageRequest& request) = 0;
    // The chosen file's full path, or an empty text when the user cancelled.
    virtual std::string chooseFile(const FileRequest& request) = 0;
    virtual bool printerSetup(WindowId owner) = 0;
    // Shows the pages until the user closes the preview, printing from it when asked. A backend that
    // cannot show pages closes it at once without printing.
    virtual PreviewAnswer showPreview(const PreviewRequest& request)
    {
        return {false, {}, request.maximized, request.place};
    }
    virtual void showHelp(const std::string& file, const std::string& context) = 0;
    // Cut (10), copy (11) or paste (12) on the focused control of a window.
    virtual void editAction(WindowId window, int control, int action) = 0;
    // Carries out an editing command on a window's rich-text box. The box's new text and selection come
    // back as input (TextInput, RichSelectionInput), as after the user's own editing.
    virtual RichResult richTextCommand(WindowId window, int control, const RichCommand& command)
    {
        (void)window;
        (void)control;
        (void)command;
        return {};
    }
    // Sets report bodies with the desktop's fonts, as its rich-text boxes show them; none: reports use fixed
    // metrics. Any thread may use it.
    virtual std::shared_ptr<const Typesetter> typesetter() { return nullptr; }
    // The font families the desktop offers, sorted.
    virtual std::vector<std::string> fontFamilies() { return {}; }
    // The part of the screen that windows may use, in pixels. A backend without a screen answers a fixed
    // 1280 by 1024, so tests see the same places everywhere.
    virtual Rect screenArea() { return {0, 0, 1280, 1024}; }
    // The longest time between two presses that the desktop takes as a double click, in milliseconds.
    virtual int doubleClickTime() { return 500; }
    virtual void setProgramIcon(const std::string& icon) = 0;
};

} // namespace rt
