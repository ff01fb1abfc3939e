#include "SearchFilter.h"

#include "platform/runtime/FixedText.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace app {

int FilterItem(const SearchSettings& search, const ItemRecord& record, std::span<const std::byte> body)
{
    if (rt::textEquals(search.text, "")) {
        return 0;
    }
    std::string needle = rt::UPPER(search.text);
    if (search.leadSpace) {
        needle.insert(needle.begin(), ' ');
    }
    if (search.addSpace) {
        needle.push_back(' ');
    }
    std::string haystack(reinterpret_cast<const char*>(&record), sizeof(ItemRecord));
    // The identifier's binary bytes would let a letter match an item whose number encodes it; the
    // identifier takes part as four zero bytes.
    std::memset(haystack.data(), 0, sizeof(record.ID));
    if (search.searchMemos) {
        // The zero fill behind the body can hold no part of a match (a search text has no zero byte), so
        // only the body itself is copied and upper-cased.
        haystack.append(reinterpret_cast<const char*>(body.data()), rt::memoBodyLength(body));
    }
    rt::utf8UpperInPlace(haystack);
    return rt::INSTRING(needle, haystack, 1, 1) == 0 ? 2 : 0;
}

ItemMatcher::ItemMatcher(const SearchSettings& search)
    : m_text(search.text), m_leadSpace(search.leadSpace), m_addSpace(search.addSpace),
      m_searchMemos(search.searchMemos), m_everything(rt::textEquals(search.text, ""))
{
    m_needle = rt::UPPER(search.text);
    if (m_leadSpace) {
        m_needle.insert(m_needle.begin(), ' ');
    }
    if (m_addSpace) {
        m_needle.push_back(' ');
    }
    // A needle of ASCII letters and signs is searched for without folding; one with a zero byte (which no
    // search entry holds) could span the record and the body, so it takes the general way.
    m_asciiNeedle = std::all_of(m_needle.begin(), m_needle.end(),
                                [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; });
    m_haystack.reserve(sizeof(ItemRecord) + ItemMemoSize);
}

bool ItemMatcher::preparedFor(const SearchSettings& search) const
{
    return search.text == m_text && search.leadSpace == m_leadSpace && search.addSpace == m_addSpace &&
           search.searchMemos == m_searchMemos;
}

bool ItemMatcher::matches(std::string_view keywords, std::string_view subject, std::string_view fileName,
                          std::string_view bodyText)
{
    if (m_everything) {
        return true;
    }
    // The record as a read rebuilds it, its identifier zero: the same bytes FilterItem searches.
    ItemRecord record;
    record.ID = 0;
    record.KEYWORDS = keywords;
    record.SUBJECT = subject;
    record.ITEMFILENAME = fileName;
    if (m_asciiNeedle) {
        // The record ends in the file name's terminator and the needle holds no zero byte, so no match spans
        // the record and the body: each is searched on its own, without folding a copy.
        const std::string_view image(reinterpret_cast<const char*>(&record), sizeof(ItemRecord));
        if (rt::findAsciiUpper(image, m_needle) != std::string_view::npos) {
            return true;
        }
        if (!m_searchMemos) {
            return false;
        }
        if (bodyText.size() < ItemMemoSize) {
            // The buffer would hold the whole text up to its first zero byte, if it has one. The needle has none,
            // so its first match counts when no zero byte comes before it: most texts hold no match and are
            // never looked through for a zero byte.
            const std::size_t at = rt::findAsciiUpper(bodyText, m_needle);
            return at != std::string_view::npos && std::memchr(bodyText.data(), '\0', at) == nullptr;
        }
    }
    // The memo text buffer holds the text up to a zero byte, cut to fit before its terminator: its length is
    // known here, not searched for.
    std::size_t bodySize = 0;
    if (m_searchMemos) {
        bodyText = bodyText.substr(0, bodyText.find('\0'));
        bodySize = rt::utf8CutLength(bodyText, ItemMemoSize - 1);
    }
    if (m_asciiNeedle) {
        return bodySize > 0 && rt::findAsciiUpper(bodyText.substr(0, bodySize), m_needle) != std::string_view::npos;
    }
    m_haystack.resize(sizeof(ItemRecord) + bodySize);
    std::memcpy(m_haystack.data(), &record, sizeof(ItemRecord));
    if (bodySize > 0) {
        std::memcpy(m_haystack.data() + sizeof(ItemRecord), bodyText.data(), bodySize);
    }
    rt::utf8UpperInPlace(m_haystack);
    return std::string_view(m_haystack).find(m_needle) != std::string_view::npos;
}

} // namespace app
