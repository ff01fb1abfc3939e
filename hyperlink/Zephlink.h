// The link class: controls and list columns of a window whose text opens with the program the desktop has
// registered for it. A procedure derives from it, adds its link items after Setup, and hands it every event
// of its window through TakeEvent.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hyperlink {

// One link item: a control whose text is a link, or one column of a list box.
struct LinkItem {
    std::int32_t CONTROL = 0;
    std::string URL; // blank: the control's own text is the link
    std::int32_t NORMAL = 0;
    std::int32_t BRIGHT = 0;
    std::int32_t INACTIVECOLOR = 0;
    std::int32_t STYLE = 0;
    std::int32_t COLUMN = 0;
    std::uint8_t UNDERLINE = 0;
    std::int32_t USEEVENT = 0;
    std::int32_t WORKING = 0; // hover flag, or the hovered row of a list item
    std::uint8_t HANDCURSOR = 0;
    std::int32_t NORMALSTYLE = 0;
    std::int32_t BRIGHTSTYLE = 0;
    std::uint8_t ACTIVE = 1;
    std::int32_t USESTDACTION = 0;
};

// A list column as it was recorded by TrackColumns.
struct ColumnTrack {
    std::int32_t CONTROL = 0;
    std::string OLDFORMATCOL;
    std::int32_t COLUMNNO = 0;
};

// Column moves: entry i moves the column old[i] to new[i]; an old column of 0 is no entry.
using ColumnTable = std::array<std::int32_t, 64>;

inline constexpr int OverlayOffset = 2800;
inline constexpr const char* HandCursor = "~hand2.cur";

class Zephlink {
public:
    Zephlink() = default;
    virtual ~Zephlink() = default;
    Zephlink(const Zephlink&) = delete;
    Zephlink& operator=(const Zephlink&) = delete;

    // For a list the text is the link column ("3") and `styleOrFlags` a list style (negative: hand cursor
    // over the column); for other controls the text is the link and bit 0 of the flags underlines it, the
    // rest (shifted right by one) is the event that opens it. A key code on an entry becomes its alert key.
    virtual void AddItem(int control, std::optional<std::string> urlOrColumn = {}, std::optional<int> normal = {},
                         std::optional<int> bright = {}, std::optional<int> styleOrFlags = {}, int keyCode = 0);
    // Once, after the window is open and before any item is added; the tracking event is the event on which
    // the mouse is followed (none: no hover tracking).
    virtual void Setup(std::optional<int> trackingEvent = {});
    virtual void TrackMouse();
    // 0: every item; otherwise the item of that control.
    virtual void RecheckItems(int control);
    // Opens URLTORUN. Maximum length of a mail link: -1 from the system version, above 0 that limit, else none.
    virtual void RunURL(int control, int maximumLength);
    // Paints the hovered cell of a list's link column; nothing here.
    virtual void SetListCellStyle(int list, int column, int row, int style);
    // Every event of the window; never consumes it.
    virtual void TakeEvent();
    virtual std::string GetListURL(int control, std::string_view address, std::optional<std::string> name = {},
                                   std::optional<std::string> secondName = {});
    virtual void SetURL(int control, std::optional<std::string> url = {});
    // Mode 0: an HTML anchor; 1: in double quotes; else bare. Adds "mailto:" or "http://" when missing.
    virtual std::string MakeLink(int mode, std::string_view url, std::string_view text);
    // Keeps a list's items on their columns after the columns moved; 0 when every move found its item, else 2.
    virtual int TakeColumnChange(int list, const ColumnTable* oldColumns = nullptr,
                                 const ColumnTable* newColumns = nullptr);
    // Applies the look of the item in the record buffer to its control.
    virtual void SetControlProperties(int control, std::optional<int> create = {});
    // Flags: 0 update, bit 0 append, bit 1 empty the tracker first.
    virtual void TrackColumns(int list, int flags = 0);
    virtual void AddTextItem(int control, std::optional<std::string> url = {}, std::optional<int> normal = {},
                             std::optional<int> bright = {}, std::optional<int> normalStyle = {},
                             std::optional<int> brightStyle = {});
    // 1 when the desktop has a program for the link text.
    virtual std::uint8_t FindProgram(std::string_view linkText);
    // 1 when the control has an item.
    virtual std::uint8_t SetActive(int control, std::uint8_t active);
    virtual void WriteDebug(std::string_view text);
    virtual std::string TextBetween(std::string_view text, std::string_view delimiter);
    virtual void ShowError(int code, std::string_view text, std::string_view caption);

    // A text holds a mail address when it has "@" and no "/" or "\": a path through a folder named with
    // an "@" stays a path.
    static bool isMailAddress(std::string_view text);

    std::unique_ptr<std::vector<LinkItem>> ITEMQ;
    std::string HYPERBROWSER;
    std::string HYPEREMAIL;
    std::int32_t HANDCURSOR = 0;
    std::string LISTURL;
    std::uint8_t INITED = 0;
    std::string URLTORUN;
    std::unique_ptr<std::vector<ColumnTrack>> TRACKERQ;
    std::string OPENPROGRAM;
    std::uint8_t CHECKURLS = 0;
    std::uint8_t ENCODEEMAILS = 0;
    std::int32_t LASTFIELDSELECTED = 0;
    std::intptr_t REGQUERYHANDLE = 0;
    std::string REGSUBKEYNAME;
    std::int32_t REGBUFFERSIZE = 0;
    std::string PSZVALUE;
    std::string PSZPATH;
    std::uint32_t PSZBUFFER = 4096;
    std::int32_t ZLMODTEMPTYPE = 0;

protected:
    // The record buffer of ITEMQ: look-ups read into it, writes store it back.
    LinkItem m_item;

private:
    std::optional<std::size_t> findItem(int control) const;
    std::optional<std::size_t> findItem(int control, int column) const;
    void insertItem(const LinkItem& item);
    void putItem(std::size_t position);

    void takeItemEvent(std::size_t position, int eventControl, int event);
    void takeControlItems(int eventControl, int event);
    void runItemLink();
    void checkItem(std::size_t position);
    void regCheckItem(std::size_t position);
    long queryRegistryKey(const std::string& subKey);
    void findMailProgram();
    void findBrowser();
    bool replaceSystemDrive(); // false when the Windows directory could not be read
    int getCommandLimit();
    void reportShellError(std::intptr_t result, const std::string& command);
    void makeEmailURLSafe();
    std::string formatMailbox(std::string_view address, const std::optional<std::string>& name,
                              const std::optional<std::string>& secondName);
    void detectColumnChange(int list, ColumnTable& oldColumns, ColumnTable& newColumns, std::string& report);
    int applyColumnChange(int list, ColumnTable& oldColumns, const ColumnTable& newColumns, std::string& report);
    void renumberItemColumns(int list, int temporary, int newColumn);
};

} // namespace hyperlink
