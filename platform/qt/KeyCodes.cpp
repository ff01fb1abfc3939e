// Qt's key numbers translated to virtual keys.
#include "KeyCodes.h"

#include "platform/runtime/Events.h"

#include <QKeySequence>

#include <utility>

namespace rt::qt {

namespace {

int virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 'A' + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return '0' + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return KEY::F1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return KEY::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KEY::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KEY::Enter;
    case Qt::Key_Escape:
        return KEY::Escape;
    case Qt::Key_Space:
        return KEY::Space;
    case Qt::Key_PageUp:
        return KEY::PageUp;
    case Qt::Key_PageDown:
        return KEY::PageDown;
    case Qt::Key_End:
        return KEY::End;
    case Qt::Key_Home:
        return KEY::Home;
    case Qt::Key_Left:
        return KEY::Left;
    case Qt::Key_Up:
        return KEY::Up;
    case Qt::Key_Right:
        return KEY::Right;
    case Qt::Key_Down:
        return KEY::Down;
    case Qt::Key_Insert:
        return KEY::Insert;
    case Qt::Key_Delete:
        return KEY::Delete;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Print:
        return 0x2C;
    // Punctuation keys of a US keyboard, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 0xDE;
    default:
        return 0;
    }
}

} // namespace

int ModifierBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        bits |= KEY::Shift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        bits |= KEY::Ctrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        bits |= KEY::Alt;
    }
    return bits;
}

int KeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int key = virtualKey(qtKey);
    if (key == 0) {
        return 0;
    }
    int bits = ModifierBits(modifiers);
    if (qtKey == Qt::Key_Backtab) {
        bits |= KEY::Shift;
    }
    return key | bits;
}

int MouseButtonCode(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    switch (button) {
    case Qt::LeftButton:
        code = KEY::MouseLeft;
        break;
    case Qt::RightButton:
        code = KEY::MouseRight;
        break;
    case Qt::MiddleButton:
        code = KEY::MouseCenter;
        break;
    default:
        return 0;
    }
    return code | ModifierBits(modifiers);
}

QString KeyText(int keyCode)
{
    const int base = KEY::base(keyCode);
    int qtKey = 0;
    if ((base >= 'A' && base <= 'Z') || (base >= '0' && base <= '9')) {
        qtKey = base; // Qt numbers letters and digits as ASCII
    } else if (base >= KEY::F1 && base < KEY::F1 + 24) {
        qtKey = Qt::Key_F1 + (base - KEY::F1);
    } else {
        static const std::pair<int, int> named[] = {
            {KEY::Backspace, Qt::Key_Backspace}, {KEY::Tab, Qt::Key_Tab},       {KEY::Enter, Qt::Key_Return},
            {KEY::Escape, Qt::Key_Escape},       {KEY::Space, Qt::Key_Space},   {KEY::PageUp, Qt::Key_PageUp},
            {KEY::PageDown, Qt::Key_PageDown},   {KEY::End, Qt::Key_End},       {KEY::Home, Qt::Key_Home},
            {KEY::Left, Qt::Key_Left},           {KEY::Up, Qt::Key_Up},         {KEY::Right, Qt::Key_Right},
            {KEY::Down, Qt::Key_Down},           {KEY::Insert, Qt::Key_Insert}, {KEY::Delete, Qt::Key_Delete},
        };
        for (const auto& [code, key] : named) {
            if (code == base) {
                qtKey = key;
            }
        }
    }
    if (qtKey == 0) {
        return {};
    }
    int modifiers = 0;
    if ((keyCode & KEY::Ctrl) != 0) {
        modifiers |= Qt::ControlModifier;
    }
    if ((keyCode & KEY::Shift) != 0) {
        modifiers |= Qt::ShiftModifier;
    }
    if ((keyCode & KEY::Alt) != 0) {
        modifiers |= Qt::AltModifier;
    }
    return QKeySequence(modifiers | qtKey).toString(QKeySequence::NativeText);
}

KeyRoute RouteKey(KeyTarget target, int keyCode, bool standardEditKey)
{
    if (keyCode == 0) {
        return KeyRoute::Widget;
    }
    const int base = KEY::base(keyCode);
    const int modifiers = keyCode & ~0xFF;
    if (target == KeyTarget::Other) {
        return KeyRoute::Runtime;
    }
    if (base == KEY::Tab || base == KEY::Escape || (base >= KEY::F1 && base <= KEY::F1 + 23)) {
        return KeyRoute::Runtime;
    }
    if (base == KEY::Enter) {
        return target == KeyTarget::MultiLineText && modifiers == 0 ? KeyRoute::Widget : KeyRoute::Runtime;
    }
    if ((modifiers & (KEY::Ctrl | KEY::Alt)) != 0) {
        return standardEditKey ? KeyRoute::Both : KeyRoute::Runtime;
    }
    return KeyRoute::Widget;
}

} // namespace rt::qt
