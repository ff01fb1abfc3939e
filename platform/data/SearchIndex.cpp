// Documents and queries of the trigram search index.
#include "SearchIndex.h"

#include <algorithm>
#include <cstddef>

namespace rt::searchindex {

namespace {

// The length of the valid UTF-8 character at `pos`, or 0: a zero byte, a stray continuation byte, an
// overlong form, a surrogate, a code point beyond U+10FFFF, or U+FFFE and U+FFFF (which the index would read
// as U+FFFD) are not characters here. Only the bytes of the character itself decide, so a text's characters
// are found alike wherever it stands.
std::size_t characterLength(std::string_view text, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(pos);
    if (lead == 0) {
        return 0;
    }
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = at(pos + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) {
        return 0;
    }
    return length;
}

} // namespace

std::string document(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = characterLength(text, pos);
        if (length == 0 || (length == 1 && text[pos] == separator)) {
            if (result.empty() || result.back() != separator) {
                result.push_back(separator);
            }
            ++pos;
            continue;
        }
        result.append(text.substr(pos, length));
        pos += length;
    }
    return result;
}

namespace {

// Every run of three characters in order, repeats kept; none when the index cannot answer for the text.
std::optional<std::vector<std::string>> runsInOrder(std::string_view text)
{
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = characterLength(text, pos);
        if (length == 0 || (length == 1 && text[pos] == separator)) {
            return std::nullopt;
        }
        starts.push_back(pos);
        pos += length;
    }
    if (starts.size() < 3) {
        return std::nullopt;
    }
    starts.push_back(text.size());
    std::vector<std::string> runs;
    for (std::size_t i = 0; i + 3 < starts.size(); ++i) {
        runs.emplace_back(text.substr(starts[i], starts[i + 3] - starts[i]));
    }
    return runs;
}

std::vector<std::string> distinct(std::vector<std::string> runs)
{
    std::vector<std::string> kept;
    for (std::string& run : runs) {
        if (std::find(kept.begin(), kept.end(), run) == kept.end()) {
            kept.push_back(std::move(run));
        }
    }
    return kept;
}

} // namespace

std::optional<std::vector<std::string>> trigrams(std::string_view text)
{
    auto runs = runsInOrder(text);
    if (!runs) {
        return std::nullopt;
    }
    return distinct(std::move(*runs));
}

std::optional<std::vector<std::string>> coveringTrigrams(std::string_view text)
{
    auto runs = runsInOrder(text);
    if (!runs) {
        return std::nullopt;
    }
    std::vector<std::string> spread;
    for (std::size_t i = 0; i < runs->size(); ++i) {
        if (i % 3 == 0 || i + 1 == runs->size()) {
            spread.push_back(std::move((*runs)[i]));
        }
    }
    return distinct(std::move(spread));
}

std::string matchQuery(const std::vector<std::string>& runs)
{
    std::string query;
    for (const std::string& run : runs) {
        query += query.empty() ? "\"" : " AND \"";
        for (const char c : run) {
            query += c;
            if (c == '"') {
                query += '"';
            }
        }
        query += '"';
    }
    return query;
}

} // namespace rt::searchindex
