#include "Zephlink.h"

#include "ZephlinkSupport.h"
#include "platform/runtime/Backend.h"
#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Messages.h"
#include "platform/win32/DesktopShell.h"

#include <algorithm>
#include <cstdlib>

namespace hyperlink {

using namespace detail;
using rt::ControlType;

namespace {

constexpr std::size_t LinkTextSize = 4096;
constexpr std::size_t CommandSize = 4095;
constexpr std::size_t DebugLineSize = 1023;
constexpr int AlertSlots = 255;

bool isWebOrMailType(int kind)
{
    return kind == type(ControlType::STRSTRING) || kind == type(ControlType::STRING) ||
           kind == type(ControlType::PROMPT);
}

bool containsNoCase(std::string_view text, std::string_view part)
{
    return rt::INSTRING(rt::UPPER(part), rt::UPPER(text)) != 0;
}

} // namespace

bool Zephlink::isMailAddress(std::string_view text)
{
    return text.find('@') != std::string_view::npos && text.find_first_of("/\\") == std::string_view::npos;
}

// ---- Items ----

std::optional<std::size_t> Zephlink::findItem(int control) const
{
    if (!ITEMQ) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < ITEMQ->size(); ++i) {
        if ((*ITEMQ)[i].CONTROL == control) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> Zephlink::findItem(int control, int column) const
{
    if (!ITEMQ) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < ITEMQ->size(); ++i) {
        if ((*ITEMQ)[i].CONTROL == control && (*ITEMQ)[i].COLUMN == column) {
            return i;
        }
    }
    return std::nullopt;
}

void Zephlink::insertItem(const LinkItem& item)
{
    const auto at = std::upper_bound(ITEMQ->begin(), ITEMQ->end(), item, [](const LinkItem& a, const LinkItem& b) {
        return a.CONTROL != b.CONTROL ? a.CONTROL < b.CONTROL : a.COLUMN < b.COLUMN;
    });
    ITEMQ->insert(at, item);
}

void Zephlink::putItem(std::size_t position)
{
    (*ITEMQ)[position] = m_item;
}

void Zephlink::Setup(std::optional<int> trackingEvent)
{
    ITEMQ = std::make_unique<std::vector<LinkItem>>();
    TRACKERQ = std::make_unique<std::vector<ColumnTrack>>();
    if (trackingEvent) {
        HANDCURSOR = *trackingEvent;
    }
    findBrowser();
    INITED = 1;
    setProperty(0, PROP::Buffer, 1);
}

void Zephlink::AddItem(int control, std::optional<std::string> urlOrColumn, std::optional<int> normal,
                       std::optional<int> bright, std::optional<int> styleOrFlags, int keyCode)
{
    LinkItem item;
    int highestStyle = 0;
    bool hasItems = false;
    for (const LinkItem& other : *ITEMQ) {
        if (other.CONTROL == control) {
            highestStyle = hasItems ? std::max(highestStyle, other.STYLE) : other.STYLE;
            hasItems = true;
        }
    }
    item.STYLE = highestStyle != 0 ? highestStyle + 2 : 0;
    item.INACTIVECOLOR = property(control, PROP::FontColor);
    item.CONTROL = control;
    ZLMODTEMPTYPE = typeOf(control);

    if (ZLMODTEMPTYPE == type(ControlType::LIST)) {
        if (urlOrColumn) {
            item.COLUMN = static_cast<int>(rt::textToInteger(*urlOrColumn));
        }
        if (normal && *normal != -1) {
            item.NORMAL = *normal;
        }
        if (bright && *bright != -1) {
            item.BRIGHT = *bright;
        }
        if (styleOrFlags) {
            const int asked = std::abs(*styleOrFlags);
            if (asked > item.STYLE && asked > 1) {
                item.STYLE = asked;
            } else if (item.STYLE == 0 && item.NORMAL != 0) {
                item.STYLE = 2;
            }
            if (*styleOrFlags < 0) {
                item.HANDCURSOR = 1;
            }
        } else if (item.STYLE == 0 && item.NORMAL != 0) {
            item.STYLE = 2;
        }
    } else {
        if (urlOrColumn) {
            item.URL = cut(*urlOrColumn, LinkTextSize);
        }
        if (normal) {
            item.NORMAL = *normal;
            setProperty(control, PROP::FontColor, *normal);
        } else if (ZLMODTEMPTYPE == type(ControlType::STRSTRING) || ZLMODTEMPTYPE == type(ControlType::STRING)) {
            item.NORMAL = property(control, PROP::FontColor);
        }
        if (bright) {
            item.BRIGHT = *bright;
        }
        if (styleOrFlags) {
            item.UNDERLINE = static_cast<std::uint8_t>(*styleOrFlags & 1);
            item.USEEVENT = *styleOrFlags >> 1;
            if ((*styleOrFlags & 1) != 0) {
                setProperty(control, PROP::FontStyle, property(control, PROP::FontStyle) | FONT::Underline);
            }
        }
        if (keyCode != 0 && ZLMODTEMPTYPE == type(ControlType::ENTRY)) {
            setProperty(control, PROP::Alrt, keyCode);
            item.USESTDACTION = keyCode;
            rt::SetProperty(control, PROP::Cursor, HandCursor);
            item.USEEVENT = EVENT::AlertKey;
        }
    }
    insertItem(item);
    WriteDebug("In AddItem: " + number(control) + " URL: " + rt::CLIP(item.URL) + " Norm: " + number(item.NORMAL) +
               " Brt: " + number(item.BRIGHT) + " InActCol: " + number(item.INACTIVECOLOR) + " Style: " +
               number(item.STYLE) + " Col: " + number(item.COLUMN) + " UnderLine: " + number(item.UNDERLINE) +
               " Event: " + number(item.USEEVENT) + " Cur: " + number(item.HANDCURSOR) +
               " NStl: " + number(item.NORMALSTYLE) + number(item.BRIGHTSTYLE) + " StdA: " + number(item.USESTDACTION));
    m_item = item;
    SetControlProperties(control, 1);
}

void Zephlink::AddTextItem(int control, std::optional<std::string> url, std::optional<int> normal,
                           std::optional<int> bright, std::optional<int> normalStyle, std::optional<int> brightStyle)
{
    LinkItem item;
    item.CONTROL = control;
    ZLMODTEMPTYPE = typeOf(control);
    if (isWebOrMailType(ZLMODTEMPTYPE)) {
        item.URL = url && !isBlank(*url) ? cut(rt::CLIP(*url), LinkTextSize)
                                         : cut(rt::GetProperty(control, PROP::ScreenText), LinkTextSize);
        if (normal) {
            item.NORMAL = *normal;
            setProperty(control, PROP::FontColor, *normal);
        } else {
            item.NORMAL = property(control, PROP::FontColor);
        }
        if (bright) {
            item.BRIGHT = *bright;
        }
        if (normalStyle) {
            item.NORMALSTYLE = *normalStyle;
            setProperty(control, PROP::FontStyle, *normalStyle);
        } else {
            item.NORMALSTYLE = property(control, PROP::FontStyle);
        }
        item.BRIGHTSTYLE = brightStyle.value_or(0);
    }
    insertItem(item);
    m_item = item;
    SetControlProperties(control, 1);
}

std::uint8_t Zephlink::SetActive(int control, std::uint8_t active)
{
    const auto position = findItem(control);
    if (!position) {
        return 0;
    }
    m_item = (*ITEMQ)[*position];
    if (m_item.ACTIVE != active) {
        m_item.ACTIVE = active;
        putItem(*position);
    }
    return 1;
}

// ---- Appearance ----

void Zephlink::SetControlProperties(int control, std::optional<int> create)
{
    const bool creating = create.value_or(0) != 0;
    ZLMODTEMPTYPE = typeOf(control);
    const int kind = ZLMODTEMPTYPE;
    if (kind == type(ControlType::BUTTON) || kind == type(ControlType::MenuItemKind)) {
        return;
    }
    if (kind == type(ControlType::ENTRY) || kind == type(ControlType::COMBO) || kind == type(ControlType::TEXT)) {
        const int key = m_item.USESTDACTION;
        if (m_item.ACTIVE != 0) {
            setProperty(control, PROP::FontColor, m_item.NORMAL);
            if (m_item.UNDERLINE == 1) {
                setProperty(control, PROP::FontStyle, property(control, PROP::FontStyle) | FONT::Underline);
            }
            if (key != 0) {
                rt::SetProperty(control, PROP::Cursor, HandCursor);
                for (int slot = 1; slot <= AlertSlots; ++slot) {
                    if (property(control, PROP::Alrt, slot) == 0) {
                        setProperty(control, PROP::Alrt, key, slot);
                    }
                    if (property(control, PROP::Alrt, slot) == key) {
                        break;
                    }
                }
            }
        } else {
            setProperty(control, PROP::FontColor, m_item.INACTIVECOLOR);
            setProperty(control, PROP::FontStyle, property(control, PROP::FontStyle) & ~FONT::Underline);
            if (key != 0) {
                rt::SetProperty(control, PROP::Cursor, "");
                for (int slot = 1; slot <= AlertSlots; ++slot) {
                    if (property(control, PROP::Alrt, slot) == key) {
                        setProperty(control, PROP::Alrt, 0, slot);
                    }
                    if (property(control, PROP::Alrt, slot) == 0) {
                        break;
                    }
                }
            }
        }
        return;
    }
    if (kind == type(ControlType::REGION)) {
        if (creating) {
            rt::SetProperty(control, PROP::Cursor, HandCursor);
            setProperty(control, PROP::Imm, 1);
        } else if (m_item.ACTIVE == 0) {
            rt::SetProperty(control, PROP::Cursor, "");
            setProperty(control, PROP::Disable, 1);
        } else if (rt::GetProperty(control, PROP::Cursor) != HandCursor) {
            rt::SetProperty(control, PROP::Cursor, HandCursor);
        }
        return;
    }
    if (kind == type(ControlType::LIST)) {
        if (m_item.NORMAL == 0) {
            return;
        }
        setProperty(control, PROP::StyleFontStyle, FONT::Underline, m_item.STYLE);
        setProperty(control, PROP::StyleTextColor, m_item.NORMAL, m_item.STYLE);
        setProperty(control, PROP::ColumnStyle, m_item.STYLE, m_item.COLUMN);
        if (m_item.BRIGHT != 0) {
            setProperty(control, PROP::StyleFontStyle, FONT::Underline, m_item.STYLE + 1);
            setProperty(control, PROP::StyleTextColor, m_item.BRIGHT, m_item.STYLE + 1);
        }
        return;
    }

    // Every other control carries an invisible region over it for the hand cursor and the mouse.
    const int overlay = control + OverlayOffset;
    if (creating) {
        if (isWebOrMailType(kind)) {
            std::stable_sort(ITEMQ->begin(), ITEMQ->end(),
                             [](const LinkItem& a, const LinkItem& b) { return a.CONTROL < b.CONTROL; });
            const auto position = findItem(control);
            if (position) {
                m_item = (*ITEMQ)[*position];
            }
            if (position && m_item.ACTIVE != 0) {
                if (m_item.UNDERLINE == 1) {
                    setProperty(control, PROP::FontStyle, property(control, PROP::FontStyle) | FONT::Underline);
                }
                if (m_item.NORMALSTYLE != 0) {
                    setProperty(control, PROP::FontStyle, m_item.NORMALSTYLE);
                }
            } else {
                setProperty(control, PROP::FontStyle, FONT::Regular);
            }
            WriteDebug("Setting control properties: \r\nError getting from queue: " +
                       number(position ? 0 : rt::EntryNotFoundError) +
                       "\r\nStyle: " + number(property(control, PROP::FontStyle)));
        }
        rt::CreateControl(overlay, ControlType::REGION, property(control, PROP::Parent), rt::Rect{});
        rt::SetProperty(overlay, PROP::Cursor, HandCursor);
        setProperty(overlay, PROP::Imm, 1);
    } else if (m_item.ACTIVE == 0) {
        rt::SetProperty(overlay, PROP::Cursor, "");
        setProperty(overlay, PROP::Disable, 1);
    } else if (rt::GetProperty(overlay, PROP::Cursor) != HandCursor) {
        rt::SetProperty(overlay, PROP::Cursor, HandCursor);
        setProperty(overlay, PROP::Disable, property(control, PROP::Disable));
    }

    const int parent = property(control, PROP::Parent);
    if (property(control, PROP::Disable) != 0) {
        // A disabled control keeps its colours.
    } else if (parent != 0 && property(parent, PROP::Disable) != 0) {
        setProperty(control, PROP::FontColor, property(parent, PROP::FontColor));
    } else if (m_item.ACTIVE == 0) {
        setProperty(control, PROP::FontColor, property(parent, PROP::FontColor));
        setProperty(control, PROP::FontStyle, property(parent, PROP::FontStyle));
    } else if (m_item.WORKING == 1) {
        setProperty(control, PROP::FontColor, m_item.BRIGHT);
        setProperty(control, PROP::FontStyle, m_item.BRIGHTSTYLE);
    } else if (m_item.WORKING == 0) {
        setProperty(control, PROP::FontColor, m_item.NORMAL);
        setProperty(control, PROP::FontStyle, m_item.NORMALSTYLE);
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    rt::GetControlPosition(control, x, y, width, height);
    rt::SetControlPosition(overlay, x, y, width, height);
    setProperty(overlay, PROP::Hide, property(control, PROP::Hide));
}

// ---- Events ----

void Zephlink::TakeEvent()
{
    if (!ITEMQ) {
        return; // not set up: a form that ended before its window opened
    }
    const int event = rt::CurrentEvent();
    int eventControl = rt::EventControl();
    ZLMODTEMPTYPE = typeOf(eventControl);
    const int kind = ZLMODTEMPTYPE;

    auto byControl = [&](int key) {
        const auto position = findItem(key);
        if (position) {
            m_item = (*ITEMQ)[*position];
            takeItemEvent(*position, eventControl, event);
        } else {
            takeControlItems(eventControl, event);
        }
    };

    if (kind == type(ControlType::REGION)) {
        if (eventControl > OverlayOffset) {
            eventControl -= OverlayOffset;
        }
        byControl(eventControl);
    } else if (kind == type(ControlType::MenuItemKind) || kind == type(ControlType::BUTTON) ||
               kind == type(ControlType::ENTRY) || kind == type(ControlType::COMBO) ||
               kind == type(ControlType::TEXT)) {
        byControl(eventControl);
    } else if (kind == type(ControlType::LIST)) {
        if (event == EVENT::Accepted) {
            rt::RedisplayControls();
            RecheckItems(0);
        }
        const int column = property(eventControl, PROP::ReleaseColumn);
        const auto position = findItem(eventControl, column);
        if (hasSwitch("/ZLDebugList")) {
            WriteDebug("UpField: " + number(column) +
                       " error: " + std::string(rt::errorCodeText(position ? 0 : rt::EntryNotFoundError)));
        }
        if (position) {
            m_item = (*ITEMQ)[*position];
            takeItemEvent(*position, eventControl, event);
        }
    } else if (eventControl > OverlayOffset) {
        byControl(eventControl - OverlayOffset);
    }

    if (event == EVENT::Selected) {
        LASTFIELDSELECTED = rt::EventControl();
    }
    if (event == EVENT::Sized) {
        RecheckItems(0);
    }
    TrackMouse();
}

void Zephlink::takeControlItems(int eventControl, int event)
{
    for (std::size_t i = 0; i < ITEMQ->size(); ++i) {
        if ((*ITEMQ)[i].CONTROL == eventControl) {
            m_item = (*ITEMQ)[i];
            takeItemEvent(i, eventControl, event);
        }
    }
}

void Zephlink::takeItemEvent(std::size_t position, int eventControl, int event)
{
    ZLMODTEMPTYPE = typeOf(m_item.CONTROL);
    if (ZLMODTEMPTYPE == type(ControlType::ENTRY) && CHECKURLS == 1 &&
        rt::CLIP(m_item.URL) != rt::CLIP(rt::GetProperty(m_item.CONTROL, PROP::ScreenText))) {
        RecheckItems(m_item.CONTROL);
        m_item = (*ITEMQ)[position];
    }
    WriteDebug("In TakeEvent: Ctrl: " + number(eventControl) + "(" + number(m_item.CONTROL) + ") Event: " +
               number(event) + " UseEvent: " + number(m_item.USEEVENT) + " LastSel: " + number(LASTFIELDSELECTED));
    if (m_item.ACTIVE == 0 || event == 0) {
        return;
    }
    const int kind = typeOf(m_item.CONTROL);
    const bool isList = kind == type(ControlType::LIST);
    switch (event) {
    case EVENT::MouseIn:
    case EVENT::MouseMove:
        if (m_item.BRIGHT > 0 && (kind == type(ControlType::STRSTRING) || kind == type(ControlType::STRING)) &&
            m_item.WORKING == 0 && m_item.NORMAL <= 0) {
            m_item.NORMAL = property(m_item.CONTROL, PROP::FontColor);
            putItem(position);
        }
        if (isList || m_item.WORKING != 0) {
            return;
        }
        m_item.WORKING = 1;
        putItem(position);
        RecheckItems(m_item.CONTROL);
        return;
    case EVENT::MouseOut:
        if (isList) {
            return;
        }
        m_item.WORKING = 0;
        putItem(position);
        RecheckItems(m_item.CONTROL);
        return;
    case EVENT::Accepted:
        if (property(0, PROP::AcceptAll) != 0) {
            return;
        }
        // The second press of a double click accepts the list again; the click before it opened the link.
        if (isList && KEY::base(rt::CurrentKeyCode()) == KEY::MouseLeft2) {
            return;
        }
        if (m_item.USEEVENT == 0 || m_item.USEEVENT == 1) {
            runItemLink();
        }
        return;
    default:
        if (event != m_item.USEEVENT) {
            return;
        }
        // Other alert keys of the control, such as a history key, are not this link's.
        if (event == EVENT::AlertKey && m_item.USESTDACTION != 0 && rt::CurrentKeyCode() != m_item.USESTDACTION) {
            return;
        }
        // The first left click on a link entry that does not have the focus only gives it the focus.
        if (LASTFIELDSELECTED != eventControl && m_item.USESTDACTION == 1) {
            rt::FocusControl(eventControl);
            return;
        }
        runItemLink();
        return;
    }
}

void Zephlink::runItemLink()
{
    const int control = m_item.CONTROL;
    const int kind = typeOf(control);
    std::string linkText;
    if (kind == type(ControlType::ENTRY)) {
        linkText = rt::GetProperty(control, PROP::ScreenText);
    } else if (kind == type(ControlType::LIST)) {
        if (property(control, PROP::ReleaseColumn) == m_item.COLUMN) {
            linkText = GetListURL(control, number(m_item.COLUMN));
        }
    } else if (!isBlank(m_item.URL)) {
        linkText = m_item.URL;
    } else if (kind == type(ControlType::STRSTRING) || kind == type(ControlType::STRING) ||
               kind == type(ControlType::COMBO)) {
        linkText = rt::GetProperty(control, PROP::ScreenText);
    } else {
        linkText = rt::GetProperty(control, PROP::Text);
    }
    URLTORUN = cut(rt::CLIP(linkText), LinkTextSize);
    if (!URLTORUN.empty()) {
        RunURL(control, 0);
    }
}

// ---- Hover tracking ----

void Zephlink::TrackMouse()
{
    if (rt::CurrentEvent() != HANDCURSOR || !ITEMQ) {
        return;
    }
    const int mouseX = rt::EventMouseX();
    const int mouseY = rt::EventMouseY();
    bool handShown = false;
    int listWithPointer = 0;
    const std::size_t count = ITEMQ->size();
    for (std::size_t i = 0; i < count && i < ITEMQ->size(); ++i) {
        m_item = (*ITEMQ)[i];
        ZLMODTEMPTYPE = typeOf(m_item.CONTROL);
        const int kind = ZLMODTEMPTYPE;
        if (kind != type(ControlType::LIST)) {
            if (m_item.WORKING == 0) {
                continue;
            }
            const bool testsItself = kind == type(ControlType::REGION) || kind == type(ControlType::MenuItemKind) ||
                                     kind == type(ControlType::BUTTON) || kind == type(ControlType::ENTRY) ||
                                     kind == type(ControlType::COMBO) || kind == type(ControlType::TEXT);
            const int tested = testsItself ? m_item.CONTROL : m_item.CONTROL + OverlayOffset;
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            rt::GetControlPosition(tested, x, y, width, height);
            const bool inside = x <= mouseX && mouseX <= x + width && y <= mouseY && mouseY <= y + height;
            if (!inside) {
                rt::PostEvent(EVENT::MouseOut, tested);
            }
            continue;
        }
        const int list = m_item.CONTROL;
        const int hoverColumn = property(list, PROP::HoverColumn);
        // Only a cell that shows a link text is a link: not the header, an empty cell or below the last row.
        if (hoverColumn == m_item.COLUMN && property(list, PROP::HoverZone) == 0 && m_item.HANDCURSOR != 0 &&
            !isBlank(rt::GetProperty(list, PROP::HoverText))) {
            if (rt::GetProperty(list, PROP::Cursor) != HandCursor) {
                rt::SetProperty(list, PROP::Cursor, HandCursor);
            }
            handShown = true;
        } else if (!isBlank(rt::GetProperty(list, PROP::Cursor))) {
            listWithPointer = list;
        }
        if (m_item.STYLE == 0) {
            continue;
        }
        const int x = property(list, PROP::Xpos);
        const int width = property(list, PROP::Width);
        const int hoverRow = property(list, PROP::HoverRow);
        if (hoverColumn == m_item.COLUMN && x < mouseX && mouseX < x + width) {
            if (hoverRow != m_item.WORKING) {
                SetListCellStyle(list, m_item.COLUMN, m_item.WORKING, m_item.STYLE);
                m_item.WORKING = hoverRow;
                SetListCellStyle(list, m_item.COLUMN, m_item.WORKING, m_item.STYLE + 1);
                putItem(i);
            }
        } else if (m_item.WORKING != 0) {
            SetListCellStyle(list, m_item.COLUMN, m_item.WORKING, m_item.STYLE);
            m_item.WORKING = 0;
            putItem(i);
        }
    }
    if (!handShown && listWithPointer != 0) {
        rt::SetProperty(listWithPointer, PROP::Cursor, "");
    }
}

void Zephlink::SetListCellStyle(int /*list*/, int /*column*/, int /*row*/, int /*style*/) {}

// ---- Link texts ----

std::string Zephlink::GetListURL(int control, std::string_view address, std::optional<std::string> name,
                                 std::optional<std::string> secondName)
{
    std::string text;
    if (findItem(control)) {
        text = formatMailbox(address, name, secondName);
    }
    LISTURL = cut(text, LinkTextSize);
    return rt::CLIP(LISTURL);
}

std::string Zephlink::formatMailbox(std::string_view address, const std::optional<std::string>& name,
                                    const std::optional<std::string>& secondName)
{
    if (address.find('@') == std::string_view::npos || !name) {
        return std::string(address);
    }
    std::string text = "\"" + rt::CLIP(*name);
    if (secondName && !isBlank(*secondName)) {
        text += (text == "\"" ? "" : " ") + rt::CLIP(*secondName);
    }
    return text + " <" + rt::CLIP(address) + ">\"";
}

void Zephlink::SetURL(int control, std::optional<std::string> url)
{
    if (typeOf(control) == type(ControlType::LIST) || !ITEMQ) {
        return;
    }
    std::stable_sort(ITEMQ->begin(), ITEMQ->end(), [](const LinkItem& a, const LinkItem& b) {
        return a.CONTROL != b.CONTROL ? a.CONTROL < b.CONTROL : a.COLUMN < b.COLUMN;
    });
    const auto position = findItem(control);
    if (!position) {
        return;
    }
    m_item = (*ITEMQ)[*position];
    if (url && !isBlank(*url)) {
        if (rt::CLIP(*url) == rt::CLIP(m_item.URL)) {
            return;
        }
        m_item.URL = cut(*url, LinkTextSize);
    } else {
        if (isBlank(m_item.URL)) {
            return;
        }
        m_item.URL.clear();
    }
    putItem(*position);
    RecheckItems(control);
}

std::string Zephlink::MakeLink(int mode, std::string_view url, std::string_view /*text*/)
{
    std::string opener;
    std::string closer;
    if (mode == 0) {
        if (url.find("<a href=") != std::string_view::npos) {
            return rt::CLIP(url);
        }
        if (url.starts_with('"')) {
            opener = "<a href=";
            closer = ">";
        } else {
            opener = "<a href=\"";
            closer = "\">";
        }
    } else if (mode == 1) {
        opener = "\"";
        closer = "\"";
    }
    std::string body = cut(rt::CLIP(url), DebugLineSize);
    if (url.find('@') != std::string_view::npos) {
        if (url.find("mailto:") == std::string_view::npos) {
            body = cut("mailto:" + body, DebugLineSize);
        }
    } else if (url.find("http://") == std::string_view::npos) {
        body = cut("http://" + body, DebugLineSize);
    }
    return opener + body + closer;
}

std::string Zephlink::TextBetween(std::string_view text, std::string_view delimiter)
{
    const std::size_t first = rt::INSTRING(delimiter, text);
    if (first == 0) {
        return {};
    }
    const std::size_t second = rt::INSTRING(delimiter, text, 1, static_cast<std::int64_t>(first) + 1);
    if (second < first + 2) {
        return {};
    }
    return std::string(text.substr(first, second - first - 1));
}

// ---- Opening links ----

void Zephlink::RunURL(int /*control*/, int maximumLength)
{
    const std::string linkText = rt::CLIP(URLTORUN);
    if (isMailAddress(linkText)) {
        const std::string prefix = containsNoCase(URLTORUN, "mailto:") ? "" : "mailto:";
        if (ENCODEEMAILS != 0) {
            makeEmailURLSafe();
        }
        std::string command = cut(prefix + rt::CLIP(URLTORUN), CommandSize);
        int limit = maximumLength;
        if (limit == -1) {
            limit = getCommandLimit();
        }
        const auto mailCommandLength = static_cast<int>(rt::CLIP(HYPEREMAIL).size());
        if (limit > 0 && static_cast<int>(command.size()) + mailCommandLength > limit) {
            command = cut(command, static_cast<std::size_t>(std::max(0, limit - mailCommandLength)));
        }
        const std::intptr_t result =
            win32::ShellExecuteA(0, nullptr, command.c_str(), nullptr, nullptr, win32::SW_SHOWNORMAL);
        reportShellError(result, command);
        return;
    }
    if (linkText.empty()) {
        return;
    }
    const std::string command = cut(linkText, CommandSize);
    const auto window = static_cast<std::intptr_t>(rt::textToInteger(rt::GetProperty(0, PROP::ClientHandle)));
    const std::intptr_t result =
        win32::ShellExecuteA(window, nullptr, command.c_str(), nullptr, nullptr, win32::SW_SHOWNORMAL);
    reportShellError(result, command);
}

int Zephlink::getCommandLimit()
{
    win32::OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    win32::GetVersionExA(&version);
    if (version.dwPlatformId == win32::VER_PLATFORM_WIN32_WINDOWS &&
        (version.dwMinorVersion == 0 || version.dwMinorVersion == 10)) {
        return 520;
    }
    if (version.dwPlatformId == win32::VER_PLATFORM_WIN32_NT && version.dwMajorVersion <= 4) {
        return 520;
    }
    return -1;
}

void Zephlink::reportShellError(std::intptr_t result, const std::string& command)
{
    if (result > 32) {
        return;
    }
    std::string_view text;
    switch (result) {
    case 32:
        text = "The specified dynamic-link library was not found. File:|";
        break;
    case 31:
        text = "There is no application associated with the given file name extension. File:|";
        break;
    case 30:
        text = "The DDE transaction could not be completed because other DDE transactions were being processed. "
               "File:|";
        break;
    case 29:
        text = "The DDE transaction failed. File:|";
        break;
    case 28:
        text = "The DDE transaction could not be completed because the request timed out. File:|";
        break;
    case 27:
        text = "The file name association is incomplete or invalid. File:|";
        break;
    case 26:
        text = "A sharing violation occurred. File:|";
        break;
    case 8:
        text = "There was not enough memory to complete the operation. File:|";
        break;
    case 5:
        text = "The operating system denied access to the specified file. File:|";
        break;
    case 4:
        text = "The .exe file is invalid (non-Win32\u00AE .exe or error in .exe image). File:|";
        break;
    case 3:
        text = "The specified path was not found. File:|";
        break;
    case 2:
        text = "The specified file was not found. File:|";
        break;
    case 0:
        text = "The Operating system is out of memory/resources. File:|";
        break;
    default:
        text = "Unknown ShellExecute Error occured. File:|";
        break;
    }
    ShowError(static_cast<int>(result), std::string(text) + command, "Shell Execute Error:");
}

void Zephlink::ShowError(int code, std::string_view text, std::string_view caption)
{
    rt::ShowMessage("(" + number(code) + ") " + std::string(text), std::string(caption) + number(code),
                    rt::ICON::Information);
}

void Zephlink::makeEmailURLSafe()
{
    const std::string label = "b4 MakeEmailURLSafe self.URLToRun:\r\n";
    WriteDebug(label + rt::CLIP(URLTORUN));
    auto startsNoCase = [](std::string_view text, std::size_t at, std::string_view word) {
        return at <= text.size() && rt::UPPER(text.substr(at, word.size())) == rt::UPPER(word);
    };
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string& text = URLTORUN;
    // Positions count from 1, as the scan is described: the scan starts behind "&" of "&body=".
    std::size_t position = rt::INSTRING("&BODY=", rt::UPPER(text));
    while (position < rt::CLIP(text).size()) {
        ++position;
        const std::size_t at = position - 1; // index of the current character
        const auto c = static_cast<unsigned char>(text[at]);
        bool encode = c <= 0x20 || c == ';' || c == '<' || c == '>';
        if (c == '%') {
            encode = !(at + 2 < text.size() && isHex(text[at + 1]) && isHex(text[at + 2]));
        } else if (c == '?' || c == '&') {
            encode = !(startsNoCase(text, at + 1, "body") || startsNoCase(text, at + 1, "subject") ||
                       startsNoCase(text, at + 1, "cc") || startsNoCase(text, at + 1, "bcc"));
        }
        if (encode) {
            static constexpr char Digits[] = "0123456789ABCDEF";
            const std::string hex = {'%', Digits[c >> 4], Digits[c & 15]};
            text.replace(at, 1, hex);
            if (text.size() > LinkTextSize) {
                text.resize(LinkTextSize);
            }
            position += 2;
        }
    }
    WriteDebug(label + rt::CLIP(URLTORUN));
}

// ---- Debug output ----

void Zephlink::WriteDebug(std::string_view text)
{
    if (!hasSwitch("/ZLDebug")) {
        return;
    }
    const std::string line = cut("Zephlink: " + rt::CLIP(text), DebugLineSize);
    win32::OutputDebugStringA(line.c_str());
}

} // namespace hyperlink
