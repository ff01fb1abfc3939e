// Whether the desktop has a program for a link, and the look that follows from it.
#include "Zephlink.h"
#include "ZephlinkSupport.h"
#include "platform/win32/DesktopShell.h"

#include <array>

namespace hyperlink {

using namespace detail;
using rt::ControlType;

namespace {

constexpr const char* OpenCommand = "\\shell\\open\\command";
constexpr const char* SystemDrive = "%SystemDrive%";
constexpr std::size_t ProgramSize = 255;
constexpr long QueryBufferSize = 200;

bool isWebAddress(std::string_view text)
{
    return text.starts_with("www.") || text.starts_with("http://");
}

// One registry read into a text of 256 bytes.
long readValue(const std::string& subKey, std::string& into)
{
    std::array<char, 256> buffer{};
    long size = QueryBufferSize;
    const long result = win32::RegQueryValueA(win32::HKEY_CLASSES_ROOT, subKey.c_str(), buffer.data(), &size);
    into = buffer.data();
    return result;
}

} // namespace

void Zephlink::RecheckItems(int control)
{
    if (!ITEMQ) {
        return;
    }
    if (control == 0) {
        const std::size_t count = ITEMQ->size();
        for (std::size_t i = 0; i < count && i < ITEMQ->size(); ++i) {
            m_item = (*ITEMQ)[i];
            checkItem(i);
        }
        return;
    }
    // An entry keeps what the user is typing in it: shown again, it would be checked, and opened, as the
    // text it held before.
    if (typeOf(control) != type(ControlType::ENTRY) || property(control, PROP::Touched) == 0) {
        rt::RedisplayControls(control, control);
    }
    const auto position = findItem(control);
    if (position) {
        m_item = (*ITEMQ)[*position];
        checkItem(*position);
    }
}

void Zephlink::checkItem(std::size_t position)
{
    ZLMODTEMPTYPE = typeOf(m_item.CONTROL);
    const int kind = ZLMODTEMPTYPE;
    if (kind == type(ControlType::MenuItemKind) || kind == type(ControlType::BUTTON) ||
        kind == type(ControlType::LIST) || kind == type(ControlType::COMBO) || kind == type(ControlType::TEXT)) {
        return;
    }
    if (kind == type(ControlType::ENTRY)) {
        m_item.URL = cut(rt::GetProperty(m_item.CONTROL, PROP::ScreenText), 4096);
    }
    regCheckItem(position);
}

void Zephlink::regCheckItem(std::size_t position)
{
    if (CHECKURLS != 0 && ZLMODTEMPTYPE != type(ControlType::LIST)) {
        m_item.ACTIVE = FindProgram(m_item.URL);
        if (m_item.ACTIVE == 0) {
            WriteDebug("Failed Reg Check on: " + m_item.URL);
        }
        putItem(position);
    }
    SetControlProperties(m_item.CONTROL);
}

std::uint8_t Zephlink::FindProgram(std::string_view linkText)
{
    std::string text = rt::CLIP(linkText);
    if (isWebAddress(text)) {
        if (!isBlank(HYPERBROWSER)) {
            OPENPROGRAM = HYPERBROWSER;
            return 1;
        }
        text = ".htm";
    } else if (isMailAddress(text)) {
        if (isBlank(HYPEREMAIL)) {
            findMailProgram();
            if (isBlank(HYPEREMAIL)) {
                return 0;
            }
        }
        OPENPROGRAM = HYPEREMAIL;
        return 1;
    }
    if (text.empty()) {
        return 0;
    }

    const std::size_t dot = text.rfind('.');
    const std::string extension = dot == std::string::npos ? text : text.substr(dot + 1);
    const std::array<std::string, 3> candidates = {
        rt::CLIP(extension + "file" + OpenCommand),
        rt::CLIP(extension + "_auto_file" + OpenCommand),
        dot == std::string::npos ? std::string() : rt::CLIP(text.substr(dot)),
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const long result = queryRegistryKey(candidates[i]);
        if (hasSwitch("/ZLdbgReg")) {
            WriteDebug("Tried(" + number(static_cast<int>(i) + 1) + "): " + candidates[i] +
                       "\r\nReturned:" + number(result));
        }
        if (result != win32::ERROR_SUCCESS) {
            continue;
        }
        if (i < 2) {
            return 1;
        }
        const std::string typeKey = rt::CLIP(OPENPROGRAM) + OpenCommand;
        const long typeResult = queryRegistryKey(typeKey);
        if (typeResult == win32::ERROR_SUCCESS && text == ".htm") {
            HYPERBROWSER = OPENPROGRAM;
        }
        if (hasSwitch("/ZLdbgReg")) {
            WriteDebug("Tried(3+): " + typeKey + "\r\nReturned:" + number(typeResult));
        }
        return typeResult == win32::ERROR_SUCCESS ? 1 : 0;
    }
    return 0;
}

long Zephlink::queryRegistryKey(const std::string& subKey)
{
    REGQUERYHANDLE = win32::HKEY_CLASSES_ROOT;
    REGSUBKEYNAME = cut(subKey, 4095);
    REGBUFFERSIZE = QueryBufferSize;
    const long result = readValue(REGSUBKEYNAME, OPENPROGRAM);
    if (result != win32::ERROR_SUCCESS && hasSwitch("/ZLdbg")) {
        WriteDebug("RegQueryValue: " + number(result) + "\r\n RegSubkeyName: " + REGSUBKEYNAME +
                   "\r\n self.OpenProgram: " + OPENPROGRAM);
    }
    return result;
}

void Zephlink::findMailProgram()
{
    HYPEREMAIL.clear();
    REGQUERYHANDLE = win32::HKEY_CLASSES_ROOT;
    REGSUBKEYNAME = std::string("mailto") + OpenCommand;
    REGBUFFERSIZE = QueryBufferSize;
    // A failed query means there is no mail program, whatever the buffer holds.
    if (readValue(REGSUBKEYNAME, HYPEREMAIL) != win32::ERROR_SUCCESS) {
        HYPEREMAIL.clear();
    }
    if (isBlank(HYPEREMAIL)) {
        if (hasSwitch("/ZLdbg")) {
            WriteDebug("No Email program found");
        }
        return;
    }
    if (!replaceSystemDrive() && hasSwitch("/ZLdbg")) {
        WriteDebug("Could not get the %SystemDrive%");
    }
}

void Zephlink::findBrowser()
{
    HYPERBROWSER.clear();
    HYPEREMAIL.clear();
    REGQUERYHANDLE = win32::HKEY_CLASSES_ROOT;
    REGBUFFERSIZE = QueryBufferSize;
    REGSUBKEYNAME = ".htm";
    readValue(REGSUBKEYNAME, HYPERBROWSER);
    REGSUBKEYNAME = rt::CLIP(HYPERBROWSER) + OpenCommand;
    HYPERBROWSER.clear();
    if (readValue(REGSUBKEYNAME, HYPERBROWSER) != win32::ERROR_SUCCESS) {
        HYPERBROWSER.clear();
        WriteDebug("No Browser found in the registry.");
    }
    REGSUBKEYNAME = std::string("mailto") + OpenCommand;
    if (readValue(REGSUBKEYNAME, HYPEREMAIL) != win32::ERROR_SUCCESS) {
        HYPEREMAIL.clear();
    }
    if (isBlank(HYPEREMAIL)) {
        WriteDebug("No Email program found");
        return;
    }
    replaceSystemDrive();
}

bool Zephlink::replaceSystemDrive()
{
    const std::size_t token = HYPEREMAIL.find(SystemDrive);
    if (token == std::string::npos) {
        return true;
    }
    std::string folder(PSZBUFFER, '\0');
    const unsigned length = win32::GetWindowsDirectoryA(folder.data(), PSZBUFFER);
    PSZPATH = length != 0 && length < PSZBUFFER ? std::string(folder.c_str()) : std::string();
    if (length == 0) {
        return false;
    }
    const std::size_t colon = PSZPATH.find(':');
    if (colon == std::string::npos) {
        return true;
    }
    const std::string drive = PSZPATH.substr(0, colon + 1);
    HYPEREMAIL = cut(HYPEREMAIL.substr(0, token) + drive + HYPEREMAIL.substr(token + 13), ProgramSize);
    return true;
}

} // namespace hyperlink
