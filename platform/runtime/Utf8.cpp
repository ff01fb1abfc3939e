// Case folding uses the C library's Unicode tables (the C.UTF-8 locale), read once into a table of the
// letters whose upper-case form keeps the encoded length.
#include "Utf8.h"

#include <locale.h>

#include <clocale>
#include <cwctype>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

// Length of the well-formed UTF-8 sequence starting at data[0], or 0 when there is none.
std::size_t sequenceLength(const unsigned char* data, std::size_t available)
{
    unsigned char lead = data[0];
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (length > available) {
        return 0;
    }
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((data[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (data[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

char32_t decode(const unsigned char* data, std::size_t length)
{
    if (length == 1) {
        return data[0];
    }
    char32_t cp = data[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        cp = (cp << 6) | (data[i] & 0x3F);
    }
    return cp;
}

std::size_t encodedLength(char32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

void encode(char32_t cp, unsigned char* out, std::size_t length)
{
    if (length == 1) {
        out[0] = static_cast<unsigned char>(cp);
        return;
    }
    static constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = static_cast<unsigned char>(leads[length] | cp);
}

using UpperTable = std::unordered_map<char32_t, char32_t>;

const UpperTable& upperTable()
{
    static UpperTable table;
    static std::once_flag built;
    std::call_once(built, [] {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8 == static_cast<locale_t>(nullptr)) {
            return; // Without Unicode tables only ASCII is folded.
        }
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                continue;
            }
            auto wide = static_cast<wint_t>(cp);
            if (!iswlower_l(wide, utf8)) {
                continue;
            }
            auto upper = static_cast<char32_t>(towupper_l(wide, utf8));
            if (upper != cp && encodedLength(upper) == encodedLength(cp)) {
                table.emplace(cp, upper);
            }
        }
        freelocale(utf8);
    });
    return table;
}

} // namespace

std::size_t utf8CutLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text.size();
    }
    auto* data = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t pos = 0;
    while (pos < maxBytes) {
        std::size_t length = sequenceLength(data + pos, text.size() - pos);
        if (length == 0) {
            length = 1;
        }
        if (pos + length > maxBytes) {
            break;
        }
        pos += length;
    }
    return pos;
}

void utf8UpperInPlace(char* text, std::size_t size)
{
    auto* data = reinterpret_cast<unsigned char*>(text);
    const UpperTable* table = nullptr;
    std::size_t pos = 0;
    while (pos < size) {
        unsigned char byte = data[pos];
        if (byte < 0x80) {
            if (byte >= 'a' && byte <= 'z') {
                data[pos] = static_cast<unsigned char>(byte - ('a' - 'A'));
            }
            ++pos;
            continue;
        }
        std::size_t length = sequenceLength(data + pos, size - pos);
        if (length == 0) {
            ++pos;
            continue;
        }
        if (table == nullptr) {
            table = &upperTable();
        }
        auto found = table->find(decode(data + pos, length));
        if (found != table->end()) {
            encode(found->second, data + pos, length);
        }
        pos += length;
    }
}

void utf8UpperInPlace(std::string& text)
{
    utf8UpperInPlace(text.data(), text.size());
}

} // namespace rt
