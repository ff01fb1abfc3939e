#include "Control.h"

#include "ListState.h"
#include "Text.h"

#include <algorithm>
#include <cstdint>

namespace rt {

Control::Control(int number, ControlType type) : m_number(number), m_type(type) {}

Control::~Control() = default;

bool Control::hasRows() const
{
    return m_type == ControlType::LIST || m_type == ControlType::COMBO || m_type == ControlType::DROPLIST ||
           m_type == ControlType::DROPCOMBO;
}

bool Control::holdsValue() const
{
    switch (m_type) {
    case ControlType::ENTRY:
    case ControlType::TEXT:
    case ControlType::SPIN:
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
    case ControlType::DROPLIST:
    case ControlType::CHECK:
    case ControlType::OPTION:
        return true;
    default:
        return false;
    }
}

bool Control::canTakeFocus() const
{
    switch (m_type) {
    case ControlType::ENTRY:
    case ControlType::TEXT:
    case ControlType::SPIN:
    case ControlType::COMBO:
    case ControlType::DROPCOMBO:
    case ControlType::DROPLIST:
    case ControlType::CHECK:
    case ControlType::RADIO:
    case ControlType::BUTTON:
    case ControlType::LIST:
    case ControlType::SHEET:
        return true;
    default:
        return false;
    }
}

namespace {

bool isEditable(ControlType type)
{
    return type == ControlType::ENTRY || type == ControlType::TEXT || type == ControlType::SPIN ||
           type == ControlType::COMBO || type == ControlType::DROPCOMBO;
}

} // namespace

std::string Control::screenText() const
{
    if (isEditable(m_type)) {
        if (edited || !variable.valid()) {
            return editText;
        }
        return CLIP(picture.show(variable.text()));
    }
    if (m_type == ControlType::STRSTRING) {
        return picture.show(variable.text());
    }
    return text;
}

void Control::showVariable()
{
    if (!variable.valid()) {
        return;
    }
    if (isEditable(m_type)) {
        // A fixed text's blank fill is no part of what the user edits.
        editText = CLIP(picture.show(variable.text()));
        edited = false;
    } else if (m_type == ControlType::CHECK) {
        checked = variable.integer() != 0 ? 1 : 0;
    } else if (m_type == ControlType::OPTION || m_type == ControlType::PROGRESS) {
        value = static_cast<int>(variable.integer());
    } else if (m_type == ControlType::DROPLIST && list) {
        list->selectValue(*this, variable.text());
    }
}

bool Control::takeValue(std::string& error)
{
    error.clear();
    if (!variable.valid()) {
        edited = false;
        return true;
    }
    if (isEditable(m_type)) {
        if (!edited) {
            return true;
        }
        std::string taken;
        if (!editedValue(taken, error)) {
            return false;
        }
        variable.setText(taken);
        showVariable();
    } else if (m_type == ControlType::CHECK) {
        variable.setInteger(checked);
    } else if (m_type == ControlType::OPTION) {
        variable.setInteger(value);
    } else if (m_type == ControlType::DROPLIST && list) {
        variable.setText(list->selectedValue(*this));
    }
    return true;
}

bool Control::editedValue(std::string& result, std::string& error) const
{
    // What the user typed is never cut short without a word: a text longer than the field holds is
    // refused, and the user shortens it.
    const std::size_t room = textRoom();
    const std::string typed = CLIP(editText);
    if (typed.size() > room) {
        error = "This field holds at most " + std::to_string(room) +
                " bytes of text (a letter beyond A to Z "
                "may take two or more); the text typed has " +
                std::to_string(typed.size()) + ". Shorten it.";
        return false;
    }
    Picture::Taken taken = picture.take(editText);
    if (!taken.ok()) {
        error = taken.error;
        return false;
    }
    result = std::move(taken.value);
    return true;
}

bool Control::holdsRefusedText() const
{
    if (!isEditable(m_type) || !edited || !variable.valid()) {
        return false;
    }
    std::string result;
    std::string error;
    return !editedValue(result, error);
}

std::size_t Control::textRoom() const
{
    std::size_t room = SIZE_MAX;
    if (picture.kind() == Picture::Kind::String) {
        room = picture.width();
    }
    if (variable.type() == FieldType::String) {
        room = std::min(room, variable.bytes().size());
    } else if (variable.type() == FieldType::CString && !variable.bytes().empty()) {
        room = std::min(room, variable.bytes().size() - 1);
    }
    return room;
}

int Control::alert(int slot) const
{
    if (slot < 1 || slot > static_cast<int>(m_alerts.size())) {
        return 0;
    }
    return m_alerts[static_cast<std::size_t>(slot - 1)];
}

void Control::setAlert(int slot, int keyCode)
{
    setAlertSlot(m_alerts, slot, keyCode);
}

bool Control::hasAlert(int keyCode) const
{
    return keyCode != 0 && std::find(m_alerts.begin(), m_alerts.end(), keyCode) != m_alerts.end();
}

void setAlertSlot(std::vector<int>& slots, int slot, int keyCode)
{
    if (slot < 1 || slot > MaxAlertSlots) {
        return;
    }
    // A slot below the number of keys registered is replaced (0 frees it and keeps later slots where they
    // are); a slot at or beyond it appends the key.
    const auto index = static_cast<std::size_t>(slot - 1);
    if (index < slots.size()) {
        slots[index] = keyCode;
    } else if (keyCode != 0 && slots.size() < static_cast<std::size_t>(MaxAlertSlots)) {
        slots.push_back(keyCode);
    }
}

} // namespace rt
