// The widgets of one window: a top-level window or an MDI child with its menu bar, toolbar, client area and
// status bar, brought up to date from each snapshot; the window's moves, resizes, closing and activation go
// back to the runtime as input.
#pragma once

#include "ControlView.h"
#include "InputEcho.h"
#include "platform/runtime/Snapshot.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMouseEvent;
class QToolBar;

namespace rt::qt {

class BackendGui;
class ClientArea;

class WindowView : public QObject {
public:
    // `host` is the frame's MDI area for an MDI child; a window without one is a top-level window.
    WindowView(BackendGui& gui, const WindowSnapshot& first, QMdiArea* host);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    WindowId id() const { return m_id; }
    WindowKind kind() const { return m_kind; }
    int thread() const { return m_thread; }
    // An MDI child whose frame has gone: it shows nothing more.
    bool lostHost() const;

    // Brings the widgets up to date; `taken` is the input the window's thread had taken when it made it.
    void apply(std::shared_ptr<const WindowSnapshot> snapshot, std::uint64_t taken);

    // The top-level window, or the MDI sub-window.
    QWidget* topWidget() const;
    // The client area: the control widgets' parent, or the frame's MDI area.
    QWidget* client() const;
    QMdiArea* mdiArea() const;
    ControlView* control(int number) const;
    QWidget* controlWidget(int number) const;
    bool hasStatusBar() const { return !m_zones.empty(); }

    // Input from the window's widgets.
    bool suspended() const { return m_suspended; }
    void sendMouse(QWidget* from, const QMouseEvent* event);
    // A drop-down list of the window closed its list.
    void popupClosed(QWidget* list);
    void sendKey(int keyCode);
    void send(InputMessage input);
    // Input whose effect later snapshots must show before the widget shows the model again.
    std::uint64_t sendTracked(InputMessage input);

    // A control's or menu item's message text while the mouse is over it, in the status bar that serves
    // this window.
    void showTransient(const std::string& message);
    void clearTransient();
    // Zone 1 of this window's own status bar shows `text`, a message of window `source`'s, instead of the
    // model's text; none restores it.
    void setZoneOverride(std::optional<QString> text, WindowId source = 0);
    // Window `source` closed: a message of its goes.
    void forgetTransientOf(WindowId source);
    // Shows the status bar again from the model and the active window inside the frame.
    void refreshStatus();
    // The control that has the focus in the model; 0 before the first snapshot.
    int focusControl() const { return m_snapshot ? m_snapshot->focus : 0; }
    // The message text of the control that has the focus; empty when it has none.
    std::string focusMessage() const;

    // The window came to the front.
    void activated();
    // Brings the window to the front, as the user's click on it would.
    void activate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const WindowSnapshot& first, QMdiArea* host);
    void applyWindow(const WindowSnapshot& snapshot);
    void applyPlace(const WindowSnapshot& snapshot, std::uint64_t taken);
    void applySize();
    void applyNormalPlace(const WindowSnapshot& snapshot);
    void restoreNormalGeometry();
    // A window of its own without a place of its own opens centred over the window that opened it.
    void placeOverAskingWindow();
    // Cascades, fits and brings into view a window that opens inside the frame.
    void placeInFrame();
    void applyMenus(const WindowSnapshot& snapshot);
    void buildMenus(const WindowSnapshot& snapshot);
    void applyStatus(const WindowSnapshot& snapshot);
    void applyToolbar(const WindowSnapshot& snapshot);
    void applyControls(const WindowSnapshot& snapshot, std::uint64_t taken);
    void applyFocus();
    void restack();
    bool isActive() const;
    QWidget* toolbarArea();
    void scheduleReport();
    void reportPlace();
    PlaceInput currentPlace() const;
    PlaceInput modelPlace() const;

    BackendGui& m_gui;
    WindowId m_id;
    WindowKind m_kind;
    int m_thread;
    std::shared_ptr<const WindowSnapshot> m_snapshot;
    std::uint64_t m_sequence = 0;        // the last tracked input sent
    std::uint64_t m_snapshotAskedAt = 0; // tracked inputs sent when a fresh snapshot was last asked for

    QPointer<QMainWindow> m_content; // menu bar, toolbar, central widget and status bar
    QPointer<QMdiSubWindow> m_sub;   // an MDI child's sub-window
    QPointer<QWidget> m_top;         // the top-level window or the sub-window
    QPointer<QWidget> m_central;     // the client area or the frame's MDI area
    QPointer<ClientArea> m_client;
    QPointer<QMdiArea> m_mdi;
    QPointer<QToolBar> m_toolbar;
    QPointer<QWidget> m_toolbarArea;
    bool m_hadHost = false;
    bool m_shown = false;
    bool m_suspended = false;
    std::string m_iconName;

    std::map<int, std::unique_ptr<ControlView>> m_controls;
    std::map<int, QPointer<QAction>> m_menuActions;
    std::map<int, std::string> m_menuMessages;
    std::map<int, QString> m_menuShortcuts; // "\tCtrl+X" after an item's text
    bool m_menusBuilt = false;
    std::vector<QPointer<QLabel>> m_zones;
    std::optional<QString> m_zoneOverride;
    WindowId m_overrideSource = 0;

    // The window's place: what the model says, what the user last changed, and the room the menu bar,
    // toolbar, status bar and sub-window frame take around the client area.
    InputEcho m_placeEcho;
    std::optional<PlaceInput> m_lastReported;
    QSize m_extra{0, 0};
    QSize m_topSizeSet;
    QRect m_normalGeometry; // the window's place and size while neither maximized nor minimized
    QSize m_normalClient;   // and its client area's size then
    // The client rectangle a top-level window was last given, and when.
    QRect m_requested;
    QElapsedTimer m_requestedAt;
    bool m_applying = false;
    bool m_reportPosted = false;
    bool m_stateChangeToReport = false; // the user maximized, minimized or restored the window

    // The last mouse event sent, so one that reaches several widgets goes once.
    struct MouseStamp {
        int type = 0;
        unsigned long timestamp = 0;
        QPointF global;
        bool operator==(const MouseStamp&) const = default;
    };
    MouseStamp m_lastMouse;
    bool m_buttonsDown = false;
};

} // namespace rt::qt
