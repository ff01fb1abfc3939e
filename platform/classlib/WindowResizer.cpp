// The simple resizer's rules and layout.
#include "WindowResizer.h"

#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/Window.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace cl {

namespace {

using rt::ControlType;

// Controls that hold a variable number of lines or other controls take all the room they are given.
bool fillsArea(ControlType type)
{
    return type == ControlType::LIST || type == ControlType::TEXT || type == ControlType::SHEET ||
           type == ControlType::REGION || type == ControlType::IMAGE;
}

bool isEntry(ControlType type)
{
    return type == ControlType::ENTRY || type == ControlType::COMBO || type == ControlType::SPIN ||
           type == ControlType::DROPCOMBO;
}

bool overlapsRows(const rt::Rect& a, const rt::Rect& b)
{
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

void WindowResizer::Setup(rt::Window& window, int strategy, bool minimum, bool maximum)
{
    assert(window.isOpen() && "WindowResizer::Setup needs the window open");
    m_window = &window;
    STRATEGY = strategy;
    // The designed size is in dialog units; a window that works in pixels takes its limits in pixels.
    const auto designed = window.definition().at;
    const int width = designed ? designed->width : rt::pixelsToDuX(window.clientWidth());
    const int height = designed ? designed->height : rt::pixelsToDuY(window.clientHeight());
    const std::string widthText = std::to_string(window.pixels ? rt::duToPixelsX(width) : width);
    const std::string heightText = std::to_string(window.pixels ? rt::duToPixelsY(height) : height);
    if (minimum) {
        rt::SetWindowProperty(window, 0, PROP::MinWidth, std::nullopt, widthText);
        rt::SetWindowProperty(window, 0, PROP::MinHeight, std::nullopt, heightText);
    }
    // The runtime has no largest size for a window, so `maximum` cannot be honoured.
    static_cast<void>(maximum);
    // Without immediate size events the window reports no EVENT:Sized, and the controls would keep the
    // places they had when the window opened through every drag, maximize and restore.
    rt::SetWindowProperty(window, 0, PROP::Imm, std::nullopt, "1");
    CapturePositions();
}

void WindowResizer::ApplyStrategies()
{
    if (m_window == nullptr) {
        return;
    }
    for (auto& [number, placed] : m_controls) {
        const rt::Control* control = m_window->control(number);
        placed.rule = control != nullptr && STRATEGY == ByControlType ? ruleFor(*control) : Keep;
    }
}

int WindowResizer::ruleFor(const rt::Control& control) const
{
    const ControlType type = control.type();
    const rt::Rect& at = m_controls.at(control.number()).base;
    if (fillsArea(type)) {
        return StretchX | StretchY;
    }
    if (isEntry(type)) {
        // An entry with a neighbour on its right (a look-up button) keeps its width, so they never overlap.
        const bool neighbourOnRight = std::any_of(m_controls.begin(), m_controls.end(), [&](const auto& other) {
            const rt::Rect& b = other.second.base;
            const rt::Control* neighbour = m_window->control(other.first);
            return neighbour != nullptr && other.first != control.number() && b.x >= at.x + at.width &&
                   overlapsRows(at, b) && b.width > 0 && !fillsArea(neighbour->type());
        });
        return neighbourOnRight ? Keep : StretchX;
    }
    if (type == ControlType::BUTTON) {
        // Buttons along the right or the bottom edge stay with that edge.
        int rule = Keep;
        if (at.x + at.width > m_baseWidth * 3 / 4) {
            rule |= MoveX;
        }
        if (at.y + at.height > m_baseHeight * 3 / 4) {
            rule |= MoveY;
        }
        return rule;
    }
    return Keep;
}

void WindowResizer::ResizeNow()
{
    if (m_window == nullptr || !m_window->isOpen()) {
        return;
    }
    const int dx = m_window->clientWidth() - m_baseWidth;
    const int dy = m_window->clientHeight() - m_baseHeight;
    bool moved = false;
    for (const auto& [number, placed] : m_controls) {
        rt::Control* control = m_window->control(number);
        if (control == nullptr) {
            continue;
        }
        rt::Rect at = placed.base;
        if ((placed.rule & MoveX) != 0) {
            at.x += dx;
        }
        if ((placed.rule & MoveY) != 0) {
            at.y += dy;
        }
        if ((placed.rule & StretchX) != 0) {
            at.width = std::max(1, at.width + dx);
        }
        if ((placed.rule & StretchY) != 0) {
            at.height = std::max(1, at.height + dy);
        }
        if (!(control->rect == at)) {
            control->rect = at;
            moved = true;
        }
    }
    if (moved) {
        m_window->markChanged();
    }
}

void WindowResizer::CapturePositions()
{
    if (m_window == nullptr) {
        return;
    }
    m_baseWidth = m_window->clientWidth();
    m_baseHeight = m_window->clientHeight();
    std::map<int, Placed> captured;
    for (const rt::Control* control : m_window->controlsInOrder()) {
        // Only the controls the window declares: menu items and toolbar controls are laid out by the window
        // itself, and a control made at run time (a link's overlay over its entry) by whoever made it.
        if (control->number() <= 0 || control->madeAtRunTime) {
            continue;
        }
        Placed placed;
        placed.base = control->rect;
        const auto known = m_controls.find(control->number());
        placed.rule = known != m_controls.end() ? known->second.rule : Keep;
        captured.emplace(control->number(), placed);
    }
    m_controls = std::move(captured);
}

int WindowResizer::RuleOf(int control) const
{
    const auto found = m_controls.find(control);
    return found == m_controls.end() ? Keep : found->second.rule;
}

void WindowResizer::SetRule(int control, int rule)
{
    const auto found = m_controls.find(control);
    if (found != m_controls.end()) {
        found->second.rule = rule;
    }
}

int WindowResizer::TakeEvent()
{
    if (m_window != nullptr && m_window->currentEvent().control == 0 &&
        m_window->currentEvent().event == EVENT::Sized) {
        ResizeNow();
    }
    return Handler::CarryOn;
}

void WindowResizer::Teardown()
{
    m_window = nullptr;
    m_controls.clear();
}

} // namespace cl
