#include "RichTextKeys.h"

#include "Events.h"

namespace rt {

std::optional<RichCommand> RichTextKeyCommand(const RichSelection& look, int keyCode)
{
    if ((keyCode & ~0xFF) != KEY::Ctrl) {
        return std::nullopt;
    }
    RichCommand command;
    switch (KEY::base(keyCode)) {
    case 'B':
        command.action = RichAction::Bold;
        command.number = look.bold ? 0 : 1;
        break;
    case 'I':
        command.action = RichAction::Italic;
        command.number = look.italic ? 0 : 1;
        break;
    case 'U':
        command.action = RichAction::Underline;
        command.number = look.underline ? 0 : 1;
        break;
    case 'L':
        command.action = RichAction::Alignment;
        command.number = RICHALIGN::Left;
        break;
    case 'E':
        command.action = RichAction::Alignment;
        command.number = RICHALIGN::Center;
        break;
    case 'R':
        command.action = RichAction::Alignment;
        command.number = RICHALIGN::Right;
        break;
    default:
        return std::nullopt;
    }
    return command;
}

} // namespace rt
