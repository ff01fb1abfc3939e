// The simple resizer: when its window is resized, moves and stretches every control by a rule chosen for
// the control's kind and place, and keeps the window from shrinking below its designed size.
#pragma once

#include "WindowComponent.h"
#include "platform/runtime/Geometry.h"

#include <map>

namespace rt {
class Window;
class Control;
} // namespace rt

namespace cl {

class WindowResizer : public WindowComponent {
public:
    // Strategies.
    static constexpr int Fixed = 0;         // controls keep their places
    static constexpr int ByControlType = 2; // every control gets the rule of its kind

    // What a control does when the window grows by (dx, dy); the rules combine.
    enum Rule : int {
        Keep = 0,
        MoveX = 1,
        MoveY = 2,
        StretchX = 4,
        StretchY = 8,
    };

    // Works on `window`, which must be open. With `minimum` the window cannot be made smaller than its
    // designed size; `maximum` (not larger) is not supported by the runtime and has no effect. Switches the
    // window's immediate size events on, so that every size change lays the controls out, and captures the
    // controls' present places as the base.
    void Setup(rt::Window& window, int strategy, bool minimum, bool maximum);
    // Gives every control the rule of the strategy.
    void ApplyStrategies();
    // Lays the controls out for the window's present size.
    void ResizeNow();
    // Takes the present size and places as the base that later sizes are measured from; only the controls
    // the window declares, not those made at run time.
    void CapturePositions();

    // A control's rule; Keep for a control the resizer does not know.
    int RuleOf(int control) const;
    void SetRule(int control, int rule);

    void RegisterAlerts() override {}
    // Lays the controls out again on EVENT:Sized; never consumes.
    int TakeEvent() override;
    void Refresh(bool) override {}
    void SyncFromControls() override {}
    void Teardown() override;

    int STRATEGY = Fixed;

private:
    struct Placed {
        rt::Rect base; // pixels, client area
        int rule = Keep;
    };

    int ruleFor(const rt::Control& control) const;

    rt::Window* m_window = nullptr;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    std::map<int, Placed> m_controls;
};

} // namespace cl
