#include "Text.h"

#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace rt {

namespace {

bool isBlank(char c)
{
    return c == ' ';
}

unsigned char foldedAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string CLIP(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(0, end));
}

std::size_t LEN(std::string_view text)
{
    return text.size();
}

std::string LEFT(std::string_view text, std::size_t count)
{
    return std::string(text.substr(0, utf8CutLength(text, count)));
}

std::string SUB(std::string_view text, std::int64_t start, std::int64_t length)
{
    if (length <= 0) {
        return {};
    }
    std::int64_t first = std::max<std::int64_t>(start, 1);
    std::int64_t last = start + length; // one past the end, from 1
    auto size = static_cast<std::int64_t>(text.size());
    if (first > size || last <= first) {
        return {};
    }
    last = std::min(last, size + 1);
    std::string_view rest = text.substr(static_cast<std::size_t>(first - 1));
    return std::string(rest.substr(0, utf8CutLength(rest, static_cast<std::size_t>(last - first))));
}

bool NUMERIC(std::string_view text)
{
    return parseNumber(text).has_value();
}

std::string UPPER(std::string_view text)
{
    std::string upper(text);
    utf8UpperInPlace(upper);
    return upper;
}

std::size_t INSTRING(std::string_view needle, std::string_view text, std::int64_t step, std::int64_t start)
{
    if (needle.empty() || step < 1 || start < 1 || needle.size() > text.size()) {
        return 0;
    }
    const std::size_t lastStart = text.size() - needle.size(); // from 0
    auto pos = static_cast<std::size_t>(start - 1);
    if (step == 1) {
        // The library search uses a skip table on long texts, which keeps searches of large haystacks fast.
        std::size_t found = text.find(needle, pos);
        return found == std::string_view::npos ? 0 : found + 1;
    }
    for (; pos <= lastStart; pos += static_cast<std::size_t>(step)) {
        if (std::memcmp(text.data() + pos, needle.data(), needle.size()) == 0) {
            return pos + 1;
        }
    }
    return 0;
}

int compareBlankPadded(std::string_view a, std::string_view b)
{
    const std::size_t length = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}

int collateTexts(std::string_view a, std::string_view b)
{
    const std::size_t length = std::max(a.size(), b.size());
    bool asciiOnly = true;
    for (std::size_t i = 0; i < length && asciiOnly; ++i) {
        auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca >= 0x80 || cb >= 0x80) {
            asciiOnly = false;
            break;
        }
        ca = foldedAscii(ca);
        cb = foldedAscii(cb);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (!asciiOnly) {
        int folded = compareBlankPadded(UPPER(a), UPPER(b));
        if (folded != 0) {
            return folded;
        }
    }
    return compareBlankPadded(a, b);
}

bool textIsTrue(std::string_view text)
{
    return !trimBlanks(text).empty();
}

std::optional<double> parseNumber(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t pos = 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t digits = 0;
    std::size_t digitsStart = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
            ++digits;
        }
    }
    if (digits == 0 || pos != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    std::string_view unsignedPart = text.substr(digitsStart);
    auto result = std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), value);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::int64_t textToInteger(std::string_view text)
{
    std::string_view trimmed = trimBlanks(text);
    std::int64_t exact = 0;
    auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), exact);
    if (result.ec == std::errc() && result.ptr == trimmed.data() + trimmed.size()) {
        return exact;
    }
    double value = textToReal(text);
    if (value >= 9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2233720368547758e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(std::trunc(value));
}

double textToReal(std::string_view text)
{
    return parseNumber(text).value_or(0.0);
}

std::string numberToText(std::int64_t value)
{
    return std::to_string(value);
}

std::string numberToText(double value)
{
    if (std::isnan(value) || std::isinf(value)) {
        return "0";
    }
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, result.ptr);
}

} // namespace rt
