// The plain-text picture of a window that scenario transcripts print: what a person sees of it.
#include "SnapshotQueries.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Snapshot.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rt {

namespace {

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += " | ";
        }
        text += trimBlanks(parts[i]);
    }
    return text;
}

std::string_view windowKindName(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Frame:
        return "application frame";
    case WindowKind::MdiChild:
        return "MDI child";
    case WindowKind::Window:
        return "window";
    case WindowKind::Report:
        return "report";
    }
    return "window";
}

// Kinds that show no text of their own.
bool showsText(const ControlSnapshot& control)
{
    switch (control.type) {
    case ControlType::LIST:
    case ControlType::REGION:
    case ControlType::SHEET:
    case ControlType::OPTION:
    case ControlType::PROGRESS:
    case ControlType::BOX:
    case ControlType::IMAGE:
    case ControlType::TOOLBAR:
        return false;
    default:
        return true;
    }
}

std::string states(const WindowSnapshot& window, const ControlSnapshot& control)
{
    std::vector<std::string> words;
    if (IsDisabled(window, control)) {
        words.emplace_back("disabled");
    }
    if (control.readOnly) {
        words.emplace_back("read-only");
    }
    if (IsChecked(window, control)) {
        words.emplace_back("checked");
    }
    if (IsChosenTab(window, control)) {
        words.emplace_back("chosen");
    }
    if (control.isDefault) {
        words.emplace_back("default");
    }
    if (control.focused) {
        words.emplace_back("focused");
    }
    // The look that links give a control.
    if (!control.cursor.empty()) {
        words.push_back("cursor " + control.cursor);
    }
    if (control.fontColor != -1) {
        words.push_back("color " + std::to_string(control.fontColor));
    }
    if ((control.fontStyle & FONT::Underline) != 0) {
        words.emplace_back("underline");
    }
    std::string text;
    for (const auto& word : words) {
        text += text.empty() ? " [" : ", ";
        text += word;
    }
    return text.empty() ? text : text + "]";
}

void describeList(std::string& out, const ListSnapshot& list)
{
    out += "    " + std::to_string(list.rowCount) + (list.rowCount == 1 ? " row" : " rows");
    out += list.selectedRow > 0 ? ", row " + std::to_string(list.selectedRow) + " selected\n" : "\n";
    if (list.headerHeight > 0) {
        std::vector<std::string> headers;
        for (const auto& column : list.columns) {
            headers.push_back(column.header);
        }
        out += "    header: " + joined(headers) + "\n";
    }
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const int row = list.firstRow + static_cast<int>(i);
        out += row == list.selectedRow ? "  * " : "    ";
        out += std::to_string(row) + ": " + joined(list.rows[i]) + "\n";
    }
}

} // namespace

std::string DescribeSnapshot(const WindowSnapshot& snapshot)
{
    std::string out = "window \"" + snapshot.caption + "\" (" + std::string(windowKindName(snapshot.kind)) + ") at " +
                      std::to_string(snapshot.outer.x) + "," + std::to_string(snapshot.outer.y) + ", size " +
                      std::to_string(snapshot.outer.width) + "x" + std::to_string(snapshot.outer.height) + ", client " +
                      std::to_string(snapshot.clientWidth) + "x" + std::to_string(snapshot.clientHeight);
    if (snapshot.maximized) {
        out += ", maximized";
    }
    if (snapshot.iconized) {
        out += ", iconized";
    }
    out += "\n";

    // The menu bar in the order the definition gives, with the texts the menus have now.
    std::vector<std::string> menus;
    for (const auto& definition : snapshot.menus) {
        for (const auto& control : snapshot.controls) {
            if (control.number == definition.number && control.type == ControlType::MENU && !control.text.empty() &&
                control.visible && MenuPath(snapshot, control).find('|') == std::string::npos) {
                menus.push_back(MenuPath(snapshot, control));
            }
        }
    }
    if (!menus.empty()) {
        out += "  menu: " + joined(menus) + "\n";
    }

    for (const auto& control : snapshot.controls) {
        if (IsMenuControl(control) || !control.visible) {
            continue;
        }
        out += "  " + std::string(ControlKindName(control.type));
        if (!control.label.empty()) {
            out += " " + control.label;
        }
        out += " (" + std::to_string(control.number) + ")";
        if (showsText(control)) {
            out += " \"" + ShownText(control) + "\"";
        }
        out += " at " + std::to_string(control.rect.x) + "," + std::to_string(control.rect.y) + ", size " +
               std::to_string(control.rect.width) + "x" + std::to_string(control.rect.height);
        if (control.type == ControlType::PROGRESS) {
            out += " " + std::to_string(control.value) + " of " + std::to_string(control.rangeLow) + ".." +
                   std::to_string(control.rangeHigh);
        }
        out += states(snapshot, control) + "\n";
        if (!control.entries.empty()) {
            out += "    entries: " + joined(control.entries) + "\n";
        }
        if (control.list) {
            describeList(out, *control.list);
        }
    }

    if (std::any_of(snapshot.statusTexts.begin(), snapshot.statusTexts.end(),
                    [](const std::string& text) { return !trimBlanks(text).empty(); })) {
        out += "  status: " + joined(snapshot.statusTexts) + "\n";
    }
    return out;
}

} // namespace rt
