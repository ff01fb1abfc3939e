// Case folding uses the C library's Unicode tables (the C.UTF-8 locale), read once into a table of the
// letters whose upper-case form keeps the encoded length.
#include "Utf8.h"

#include <locale.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The letters of the Basic Multilingual Plane, where nearly all text lies, are looked up by number; the
// rest by hash.
struct UpperTable {
    std::vector<char16_t> basic; // by code point below 0x10000: its upper-case form, or 0 when it has none
    std::unordered_map<char32_t, char32_t> supplementary;

    char32_t find(char32_t cp) const
    {
        if (cp < basic.size()) {
            return basic[cp];
        }
        const auto found = supplementary.find(cp);
        return found == supplementary.end() ? 0 : found->second;
    }
};

const UpperTable& upperTable()
{
    static UpperTable table;
    static std::once_flag built;
    std::call_once(built, [] {
        table.basic.assign(0x10000, 0);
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
                if (cp < 0x10000) {
                    table.basic[cp] = static_cast<char16_t>(upper);
                } else {
                    table.supplementary.emplace(cp, upper);
                }
            }
        }
        freelocale(utf8);
    });
    return table;
}

// Upper-cases a run of bytes of 0x80 and above; a sequence never reaches beyond the run, since every byte
// after a lead byte is 0x80 or above.
void upperNonAscii(unsigned char* data, std::size_t size, const UpperTable& table)
{
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t length = sequenceLength(data + pos, size - pos);
        if (length == 0) {
            ++pos;
            continue;
        }
        if (const char32_t upper = table.find(decode(data + pos, length)); upper != 0) {
            encode(upper, data + pos, length);
        }
        pos += length;
    }
}

// Folds 16 ASCII bytes at a time while no byte of the block is 0x80 or above.
std::size_t upperAsciiBlocks(unsigned char* data, std::size_t size)
{
    std::size_t pos = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; pos + 16 <= size; pos += 16) {
        auto* at = reinterpret_cast<__m128i*>(data + pos);
        const __m128i block = _mm_loadu_si128(at);
        if (_mm_movemask_epi8(block) != 0) {
            break;
        }
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(block, beforeA), _mm_cmplt_epi8(block, afterZ));
        _mm_storeu_si128(at, _mm_xor_si128(block, _mm_and_si128(lower, caseBit)));
    }
#else
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    for (; pos + 8 <= size; pos += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + pos, sizeof word);
        if ((word & highs) != 0) {
            break;
        }
        // Every byte is below 0x80, so the sums stay inside their bytes.
        const std::uint64_t fromA = word + ones * (0x80 - 'a');
        const std::uint64_t beyondZ = word + ones * (0x80 - 'z' - 1);
        const std::uint64_t lower = fromA & ~beyondZ & highs;
        word ^= lower >> 2;
        std::memcpy(data + pos, &word, sizeof word);
    }
#endif
    return pos;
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
        pos += upperAsciiBlocks(data + pos, size - pos);
        if (pos >= size) {
            break;
        }
        const unsigned char byte = data[pos];
        if (byte < 0x80) {
            if (byte >= 'a' && byte <= 'z') {
                data[pos] = static_cast<unsigned char>(byte - ('a' - 'A'));
            }
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < size && data[end] >= 0x80) {
            ++end;
        }
        if (table == nullptr) {
            table = &upperTable();
        }
        upperNonAscii(data + pos, end - pos, *table);
        pos = end;
    }
}

namespace {

// How common a byte is in text, low for common ones: the search looks for the needle's rarest byte first.
int rarity(unsigned char byte)
{
    static constexpr std::string_view byFrequency = " ETAOINSHRDLCUMWFGYPBVKJXQZ";
    const std::size_t rank = byFrequency.find(static_cast<char>(byte));
    return rank == std::string_view::npos ? 100 : static_cast<int>(rank);
}

bool equalsUpper(const unsigned char* text, std::string_view upperNeedle)
{
    for (std::size_t i = 0; i < upperNeedle.size(); ++i) {
        unsigned char byte = text[i];
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<unsigned char>(byte - ('a' - 'A'));
        }
        if (byte != static_cast<unsigned char>(upperNeedle[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t findAsciiUpper(std::string_view text, std::string_view upperNeedle)
{
    if (upperNeedle.empty() || upperNeedle.size() > text.size()) {
        return upperNeedle.empty() ? 0 : std::string_view::npos;
    }
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < upperNeedle.size(); ++i) {
        if (rarity(static_cast<unsigned char>(upperNeedle[i])) >
            rarity(static_cast<unsigned char>(upperNeedle[anchor]))) {
            anchor = i;
        }
    }
    const auto upper = static_cast<unsigned char>(upperNeedle[anchor]);
    const unsigned char lower = upper >= 'A' && upper <= 'Z' ? static_cast<unsigned char>(upper + ('a' - 'A')) : upper;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    // Candidates: places where the anchor byte, in either case, lies where the needle puts it.
    const std::size_t first = anchor;
    const std::size_t last = text.size() - upperNeedle.size() + anchor; // the last place the anchor can lie
    std::size_t pos = first;
#if defined(__SSE2__)
    const __m128i upperBytes = _mm_set1_epi8(static_cast<char>(upper));
    const __m128i lowerBytes = _mm_set1_epi8(static_cast<char>(lower));
    for (; pos + 16 <= last + 1; pos += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, upperBytes), _mm_cmpeq_epi8(block, lowerBytes))));
        while (hits != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(hits));
            hits &= hits - 1;
            const std::size_t start = pos + bit - anchor;
            if (equalsUpper(data + start, upperNeedle)) {
                return start;
            }
        }
    }
#endif
    for (; pos <= last; ++pos) {
        if ((data[pos] == upper || data[pos] == lower) && equalsUpper(data + pos - anchor, upperNeedle)) {
            return pos - anchor;
        }
    }
    return std::string_view::npos;
}

void utf8UpperInPlace(std::string& text)
{
    utf8UpperInPlace(text.data(), text.size());
}

} // namespace rt
