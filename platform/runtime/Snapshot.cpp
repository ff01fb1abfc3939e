// Copies of open windows for the backend.
#include "Snapshot.h"

#include "ListState.h"
#include "PropertyTable.h"
#include "RuntimeThread.h"

namespace rt {

namespace {

std::vector<std::string> dropEntries(const Control& control)
{
    std::vector<std::string> entries;
    if (control.list) {
        const ListSnapshot rows = control.list->snapshot(control, true);
        for (const auto& row : rows.rows) {
            entries.push_back(row.empty() ? std::string() : row.front());
        }
    }
    return entries;
}

// The icons of a drop list's fixed entries, when its format shows them and it has an icon list.
std::vector<std::string> dropEntryIcons(const Control& control)
{
    std::vector<std::string> icons;
    if (!control.list || control.queue != nullptr || control.iconList.empty()) {
        return icons;
    }
    for (const ListEntry& entry : control.list->entries(control)) {
        const bool known = entry.icon > 0 && static_cast<std::size_t>(entry.icon) < control.iconList.size();
        icons.push_back(known ? control.iconList[static_cast<std::size_t>(entry.icon)] : std::string());
    }
    return icons;
}

} // namespace

std::shared_ptr<const WindowSnapshot> MakeSnapshot(const Window& window)
{
    auto snapshot = std::make_shared<WindowSnapshot>();
    const WindowDefinition& definition = window.definition();
    snapshot->id = window.id();
    snapshot->kind = window.kind();
    snapshot->thread = window.thread();
    if (RuntimeThread* thread = RuntimeThread::current()) {
        snapshot->suspended = thread->activeWindow() != &window;
    }
    snapshot->caption = window.caption;
    snapshot->definitionName = definition.resourceKey + "/" + definition.name;
    snapshot->outer = window.outer;
    snapshot->clientWidth = window.clientWidth();
    snapshot->clientHeight = window.clientHeight();
    snapshot->maximized = window.maximized;
    snapshot->iconized = window.iconized;
    snapshot->resizable = window.resizable;
    snapshot->maximizeBox = window.maximizeBox;
    snapshot->noFrame = definition.noFrame;
    snapshot->takesNoInput = definition.takesNoInput;
    snapshot->minClientWidth = window.minWidth;
    snapshot->minClientHeight = window.minHeight;
    snapshot->icon = window.icon;
    snapshot->helpContext = window.helpContext;
    snapshot->font = definition.font;
    snapshot->statusZones = definition.statusZones;
    snapshot->statusTexts = window.statusTexts;
    snapshot->menus = definition.menus;
    snapshot->drawing = window.drawing;
    snapshot->focus = window.focus();
    snapshot->focusTextSelected = window.focusTextSelected();
    for (const Control* control : window.controlsInOrder()) {
        ControlSnapshot shot;
        shot.number = control->number();
        shot.type = control->type();
        shot.label = control->label;
        shot.parent = control->parent;
        shot.rect = control->rect;
        shot.text = control->text;
        shot.screenText = control->screenText();
        shot.tip = control->tip;
        shot.message = control->message;
        shot.icon = control->icon;
        shot.cursor = control->cursor;
        shot.font = control->font;
        shot.fontStyle = control->fontStyle;
        shot.fontColor = control->fontColor;
        shot.background = control->background;
        shot.hidden = control->hidden;
        shot.visible = IsControlVisible(window, *control);
        shot.disabled = control->disabled;
        shot.readOnly = control->readOnly;
        shot.isDefault = control->isDefault;
        shot.richText = control->richText;
        shot.focused = control->number() == window.focus();
        shot.checked = control->checked;
        shot.value = control->value;
        shot.rangeLow = control->rangeLow;
        shot.rangeHigh = control->rangeHigh;
        shot.bevelInner = control->bevelInner;
        shot.bevelOuter = control->bevelOuter;
        shot.standardAction = control->standardAction;
        if (control->list) {
            if (control->isList()) {
                shot.list = control->list->snapshot(*control, false);
            } else {
                shot.entries = dropEntries(*control);
                shot.entryIcons = dropEntryIcons(*control);
                shot.value = control->list->selected(*control); // the chosen row, from 1; 0 none
            }
        }
        snapshot->controls.push_back(std::move(shot));
    }
    return snapshot;
}

} // namespace rt
