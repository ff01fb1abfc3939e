#include "RtfControl.h"

#include "platform/rtf/RichDocument.h"
#include "platform/rtf/RichLook.h"
#include "platform/runtime/Control.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/ListFormat.h"
#include "platform/runtime/ListState.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/PropertyTable.h"
#include "platform/runtime/RichText.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowFunctions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace cl {

namespace {

struct Charset {
    int number; // the Windows character set number fonts carry in RTF
    const char* name;
};

constexpr Charset Charsets[] = {
    {0, "Western"},
    {238, "Central European"},
    {204, "Cyrillic"},
    {161, "Greek"},
    {162, "Turkish"},
    {177, "Hebrew"},
    {178, "Arabic"},
    {186, "Baltic"},
    {163, "Vietnamese"},
    {222, "Thai"},
    {128, "Japanese"},
    {129, "Korean"},
    {134, "Chinese Simplified"},
    {136, "Chinese Traditional"},
    {2, "Symbol"},
};

// The icon number of a colour list's entry for a colour; 0 ("Automatic") for none and for colours the
// list does not have.
int colorIcon(int color)
{
    for (int number = 1; number <= static_cast<int>(rt::kToolColors.size()); ++number) {
        if (rt::PackedColor(rt::toolColor(number)) == color) {
            return number;
        }
    }
    return 0;
}

std::string sizeText(double points)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", points);
    return buffer;
}

} // namespace

void RtfControl::MapTool(int tool, int control)
{
    if (tool >= RtfTool::ButtonFind && tool <= RtfTool::FontBkColor) {
        m_tools[static_cast<std::size_t>(tool)] = control;
    }
}

int RtfControl::ToolControl(int tool) const
{
    return tool >= RtfTool::ButtonFind && tool <= RtfTool::FontBkColor ? m_tools[static_cast<std::size_t>(tool)] : 0;
}

void RtfControl::Init(rt::Window& window, int textControl)
{
    m_window = &window;
    m_text = textControl;
    fillLists();
    showSelection(rt::RichTextSelection(window, textControl));
}

void RtfControl::Kill()
{
    m_window = nullptr;
    m_text = 0;
}

namespace {

// A name the list's entry syntax can carry.
bool listable(const std::string& name)
{
    return !name.empty() && name.find('|') == std::string::npos && name.front() != '#';
}

} // namespace

void RtfControl::fillFontNames()
{
    rt::Control* list = m_window->control(ToolControl(RtfTool::FontName));
    if (list == nullptr) {
        return;
    }
    std::vector<std::string> names = m_families;
    names.insert(names.end(), m_storedNames.begin(), m_storedNames.end());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = rt::UPPER(a);
        const std::string upperB = rt::UPPER(b);
        return upperA != upperB ? upperA < upperB : a < b;
    });
    // The list shows an icon column, so every name is followed by its icon number (none).
    std::string from;
    for (const std::string& name : names) {
        if (listable(name)) {
            from += (from.empty() ? "" : "|") + name + "|0";
        }
    }
    rt::SetWindowProperty(*m_window, list->number(), PROP::From, std::nullopt, from);
}

void RtfControl::fillLists()
{
    m_families = rt::FontFamilies();
    m_storedNames.clear();
    fillFontNames();
    if (const int script = ToolControl(RtfTool::FontScript); script != 0) {
        std::string from;
        for (const Charset& charset : Charsets) {
            from += (from.empty() ? "" : "|") + std::string(charset.name);
        }
        rt::SetWindowProperty(*m_window, script, PROP::From, std::nullopt, from);
    }
    for (const int tool : {RtfTool::FontColor, RtfTool::FontBkColor}) {
        const int list = ToolControl(tool);
        if (list == 0) {
            continue;
        }
        for (int number = 1; number <= static_cast<int>(rt::kToolColors.size()); ++number) {
            char name[16];
            std::snprintf(name, sizeof name, "color:#%06X", rt::PackedColor(rt::toolColor(number)));
            rt::SetWindowProperty(*m_window, list, PROP::IconList, number, name);
        }
    }
}

int RtfControl::TakeEvent()
{
    if (m_window == nullptr) {
        return Handler::CarryOn;
    }
    const rt::EventRecord event = m_window->currentEvent();
    if (event.control == m_text && event.event == EVENT::NewSelection) {
        showSelection(rt::RichTextSelection(*m_window, m_text));
        return Handler::CarryOn;
    }
    // The accept-all pass of OK accepts the tools too; that is no use of them.
    if (event.event != EVENT::Accepted || event.control == 0 || m_window->acceptingAll()) {
        return Handler::CarryOn;
    }
    const int tool = toolOf(event.control);
    if (tool == 0) {
        return Handler::CarryOn;
    }
    perform(tool, event.control);
    // The user goes on writing where the selection was.
    m_window->focusControl(m_text);
    return Handler::Consumed;
}

int RtfControl::toolOf(int control) const
{
    for (int tool = RtfTool::ButtonFind; tool <= RtfTool::FontBkColor; ++tool) {
        if (tool != RtfTool::Alignment && ToolControl(tool) == control) {
            return tool;
        }
    }
    // The alignment group raises its events on the radio the user chose.
    const int group = ToolControl(RtfTool::Alignment);
    const rt::Control* chosen = m_window->control(control);
    if (group != 0 && (control == group || (chosen != nullptr && chosen->parent == group))) {
        return RtfTool::Alignment;
    }
    return 0;
}

namespace {

// What a drop list shows as chosen: its entry, or nothing.
std::optional<rt::ListEntry> chosenEntry(rt::Window& window, int number)
{
    rt::Control* list = window.control(number);
    if (list == nullptr || !list->list) {
        return std::nullopt;
    }
    const int row = list->list->selected(*list);
    const std::vector<rt::ListEntry> entries = list->list->entries(*list);
    if (row < 1 || row > static_cast<int>(entries.size())) {
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(row - 1)];
}

int chosenRow(rt::Window& window, int number)
{
    rt::Control* list = window.control(number);
    return list != nullptr && list->list ? list->list->selected(*list) : 0;
}

bool isChecked(rt::Window& window, int number)
{
    const rt::Control* check = window.control(number);
    return check != nullptr && check->checked != 0;
}

} // namespace

void RtfControl::perform(int tool, int control)
{
    const rt::RichSelection selection = rt::RichTextSelection(*m_window, m_text);
    rt::RichCommand command;
    switch (tool) {
    case RtfTool::ButtonFind:
        find();
        return;
    case RtfTool::ButtonFindAndReplace:
        findAndReplace();
        return;
    case RtfTool::ButtonCut:
        command.action = rt::RichAction::Cut;
        break;
    case RtfTool::ButtonCopy:
        command.action = rt::RichAction::Copy;
        break;
    case RtfTool::ButtonPaste:
        command.action = rt::RichAction::Paste;
        break;
    case RtfTool::ButtonUndo:
        command.action = rt::RichAction::Undo;
        break;
    case RtfTool::ButtonRedo:
        command.action = rt::RichAction::Redo;
        break;
    case RtfTool::ButtonTabs: {
        std::optional<std::vector<int>> stops = RunTabStopsDialog(selection.tabStops);
        if (!stops) {
            return;
        }
        command.action = rt::RichAction::TabStops;
        command.tabStops = std::move(*stops);
        break;
    }
    case RtfTool::ButtonPara: {
        std::optional<ParagraphIndents> indents =
            RunParagraphDialog({selection.leftIndent, selection.firstLineIndent, selection.rightIndent});
        if (!indents) {
            return;
        }
        command.action = rt::RichAction::Indents;
        command.leftIndent = indents->left;
        command.firstLineIndent = indents->firstLine;
        command.rightIndent = indents->right;
        break;
    }
    case RtfTool::Alignment: {
        const rt::Control* group = m_window->control(ToolControl(RtfTool::Alignment));
        const rt::Control* radio = m_window->control(control);
        command.action = rt::RichAction::Alignment;
        command.number = radio != nullptr && radio->type() == rt::ControlType::RADIO ? radio->value
                         : group != nullptr                                          ? group->value
                                                                                     : 0;
        break;
    }
    case RtfTool::AlignmentJust:
        command.action = rt::RichAction::Alignment;
        command.number = rt::RICHALIGN::Justify;
        break;
    case RtfTool::Bullets: {
        command.action = rt::RichAction::Bullet;
        command.number = rt::RICHBULLET::None;
        if (isChecked(*m_window, control)) {
            const std::optional<rt::ListEntry> style = chosenEntry(*m_window, ToolControl(RtfTool::BulletStyle));
            const int number = style ? std::atoi(style->value.c_str()) : 0;
            command.number = number > 0 ? number : rt::RICHBULLET::Bullet;
        }
        break;
    }
    case RtfTool::BulletStyle: {
        const std::optional<rt::ListEntry> style = chosenEntry(*m_window, control);
        command.action = rt::RichAction::Bullet;
        command.number = style ? std::atoi(style->value.c_str()) : 0;
        if (command.number <= 0) {
            return;
        }
        break;
    }
    case RtfTool::FontName: {
        const std::optional<rt::ListEntry> name = chosenEntry(*m_window, control);
        if (!name || name->text.empty()) {
            return;
        }
        command.action = rt::RichAction::FontName;
        command.text = name->text;
        break;
    }
    case RtfTool::FontSize: {
        const std::optional<rt::ListEntry> size = chosenEntry(*m_window, control);
        command.size = size ? std::atof(size->text.c_str()) : 0;
        if (command.size <= 0) {
            return;
        }
        command.action = rt::RichAction::FontSize;
        break;
    }
    case RtfTool::FontScript: {
        const int row = chosenRow(*m_window, control);
        if (row < 1 || row > static_cast<int>(std::size(Charsets))) {
            return;
        }
        command.action = rt::RichAction::Charset;
        command.number = Charsets[row - 1].number;
        break;
    }
    case RtfTool::Bold:
    case RtfTool::Italic:
    case RtfTool::Underline:
        command.action = tool == RtfTool::Bold     ? rt::RichAction::Bold
                         : tool == RtfTool::Italic ? rt::RichAction::Italic
                                                   : rt::RichAction::Underline;
        command.number = isChecked(*m_window, control) ? 1 : 0;
        break;
    case RtfTool::FontColor:
    case RtfTool::FontBkColor: {
        const std::optional<rt::ListEntry> entry = chosenEntry(*m_window, control);
        if (!entry) {
            return;
        }
        const std::optional<rt::RichColor> color = rt::toolColor(entry->icon);
        command.action = tool == RtfTool::FontColor ? rt::RichAction::FontColor : rt::RichAction::Highlight;
        command.color = rt::PackedColor(color);
        break;
    }
    default:
        return;
    }
    rt::RichTextCommand(*m_window, m_text, command);
}

void RtfControl::showSelection(const rt::RichSelection& selection)
{
    rt::Window& window = *m_window;
    auto setChecked = [&](int tool, bool on) {
        if (rt::Control* check = window.control(ToolControl(tool));
            check != nullptr && check->checked != (on ? 1 : 0)) {
            check->checked = on ? 1 : 0;
            window.markChanged();
        }
    };
    auto setDisabled = [&](int tool, bool off) {
        if (rt::Control* control = window.control(ToolControl(tool)); control != nullptr && control->disabled != off) {
            control->disabled = off;
            window.markChanged();
        }
    };
    // Selects the first entry that `matches`, or none.
    auto showEntry = [&](int tool, const auto& matches) {
        rt::Control* list = window.control(ToolControl(tool));
        if (list == nullptr || !list->list) {
            return;
        }
        const std::vector<rt::ListEntry> entries = list->list->entries(*list);
        int row = 0;
        for (std::size_t i = 0; i < entries.size() && row == 0; ++i) {
            if (matches(entries[i], static_cast<int>(i) + 1)) {
                row = static_cast<int>(i) + 1;
            }
        }
        if (list->list->select(*list, row)) {
            window.markChanged();
        }
    };

    if (rt::Control* group = window.control(ToolControl(RtfTool::Alignment));
        group != nullptr && group->value != selection.alignment) {
        group->value = selection.alignment;
        window.markChanged();
    }
    setChecked(RtfTool::Bullets, selection.bullet != rt::RICHBULLET::None);
    if (selection.bullet != rt::RICHBULLET::None) {
        showEntry(RtfTool::BulletStyle,
                  [&](const rt::ListEntry& entry, int) { return std::atoi(entry.value.c_str()) == selection.bullet; });
    }
    // A body may name a face the desktop lacks: the desktop shows it in its closest face, and the list shows
    // the name the body keeps.
    const auto sameName = [&](const std::string& name) { return rt::UPPER(name) == rt::UPPER(selection.fontName); };
    if (listable(selection.fontName) && std::none_of(m_families.begin(), m_families.end(), sameName) &&
        std::none_of(m_storedNames.begin(), m_storedNames.end(), sameName)) {
        m_storedNames.push_back(selection.fontName);
        fillFontNames();
    }
    showEntry(RtfTool::FontName, [&](const rt::ListEntry& entry, int) { return sameName(entry.text); });
    showEntry(RtfTool::FontSize,
              [&](const rt::ListEntry& entry, int) { return rt::CLIP(entry.text) == sizeText(selection.sizePoints); });
    showEntry(RtfTool::FontScript, [&](const rt::ListEntry&, int row) {
        return row <= static_cast<int>(std::size(Charsets)) && Charsets[row - 1].number == selection.charset;
    });
    setChecked(RtfTool::Bold, selection.bold);
    setChecked(RtfTool::Italic, selection.italic);
    setChecked(RtfTool::Underline, selection.underline);
    showEntry(RtfTool::FontColor,
              [&](const rt::ListEntry& entry, int) { return entry.icon == colorIcon(selection.color); });
    showEntry(RtfTool::FontBkColor,
              [&](const rt::ListEntry& entry, int) { return entry.icon == colorIcon(selection.highlight); });
    const bool empty = selection.start == selection.end;
    setDisabled(RtfTool::ButtonCut, empty);
    setDisabled(RtfTool::ButtonCopy, empty);
    setDisabled(RtfTool::ButtonUndo, !selection.canUndo);
    setDisabled(RtfTool::ButtonRedo, !selection.canRedo);
}

namespace {

rt::RichCommand searchCommand(rt::RichAction action, const FindOptions& options)
{
    rt::RichCommand command;
    command.action = action;
    command.text = options.text;
    command.matchCase = options.matchCase;
    command.wholeWord = options.wholeWord;
    command.backwards = options.backwards;
    return command;
}

} // namespace

void RtfControl::searchForSelection()
{
    // A selected word or phrase is what the user most likely wants to find; the dialog's entry holds one line.
    const std::string selected = rt::RichTextSelection(*m_window, m_text).selectedText;
    if (!selected.empty() && selected.size() < 256 && selected.find('\n') == std::string::npos) {
        m_find.text = selected;
    }
}

bool RtfControl::findNext(const FindOptions& options)
{
    return rt::RichTextCommand(*m_window, m_text, searchCommand(rt::RichAction::Find, options)).done;
}

void RtfControl::find()
{
    searchForSelection();
    RunFindDialog(m_find, [this](const FindOptions& options) { return findNext(options); });
}

void RtfControl::findAndReplace()
{
    searchForSelection();
    ReplaceActions actions;
    actions.findNext = [this](const FindOptions& options) { return findNext(options); };
    actions.replace = [this](const FindOptions& options, const std::string& replacement) {
        rt::RichCommand command = searchCommand(rt::RichAction::Replace, options);
        command.replacement = replacement;
        return rt::RichTextCommand(*m_window, m_text, command).done;
    };
    actions.replaceAll = [this](const FindOptions& options, const std::string& replacement) {
        rt::RichCommand command = searchCommand(rt::RichAction::ReplaceAll, options);
        command.replacement = replacement;
        return rt::RichTextCommand(*m_window, m_text, command).count;
    };
    m_find.backwards = false;
    RunReplaceDialog(m_find, m_replacement, actions);
}

std::unique_ptr<RtfControl> RtfControlConstruct()
{
    return std::make_unique<RtfControl>();
}

void RtfControlDestruct(std::unique_ptr<RtfControl>& editor)
{
    editor.reset();
}

void RtfMapToolControl(RtfControl& editor, int tool, int control)
{
    editor.MapTool(tool, control);
}

} // namespace cl
