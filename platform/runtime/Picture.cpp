// Display pictures: parsing, showing values and taking typed text back.
#include "Picture.h"

#include "Text.h"
#include "Utf8.h"

#include <algorithm>
#include <utility>

namespace rt {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a run of digits at `pos` as a count no larger than Picture::maxWidth.
std::optional<std::size_t> readCount(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    std::size_t count = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        count = count * 10 + static_cast<std::size_t>(text[pos] - '0');
        if (count > Picture::maxWidth) {
            return std::nullopt;
        }
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    return count;
}

// A number kept as its decimal digits, so rounding and showing are exact for any length of text
// (binary floating point would round 2.675 down and garble long integers).
struct Decimal {
    bool negative = false;
    std::string whole;    // without leading zeros: empty for a zero integer part
    std::string fraction; // as written, trailing zeros included

    bool isZero() const
    {
        return whole.empty() && std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    }
};

// The runtime's number grammar (the one NUMERIC accepts): blanks around, an optional sign, digits, and
// optionally a point with more digits; at least one digit in all.
std::optional<Decimal> readDecimal(std::string_view text)
{
    text = trimBlanks(text);
    Decimal number;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        number.negative = text[pos] == '-';
        ++pos;
    }
    std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    number.whole = text.substr(start, pos - start);
    if (pos < text.size() && text[pos] == '.') {
        start = ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
        }
        number.fraction = text.substr(start, pos - start);
    }
    if (pos != text.size() || (number.whole.empty() && number.fraction.empty())) {
        return std::nullopt;
    }
    number.whole.erase(0, number.whole.find_first_not_of('0'));
    return number;
}

// Rounds half away from zero to at most `decimals` fraction digits; a result of zero has no sign.
Decimal rounded(Decimal number, std::size_t decimals)
{
    if (number.fraction.size() > decimals) {
        const bool up = number.fraction[decimals] >= '5';
        number.fraction.resize(decimals);
        if (up) {
            std::string digits = number.whole + number.fraction;
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') {
                digits[--i] = '0';
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
            } else {
                ++digits[i - 1];
            }
            number.whole = digits.substr(0, digits.size() - decimals);
            number.fraction = digits.substr(digits.size() - decimals);
        }
    }
    if (number.isZero()) {
        number.negative = false;
    }
    return number;
}

} // namespace

std::optional<Picture> Picture::parse(std::string_view text)
{
    Picture picture;
    if (text.empty()) {
        return picture;
    }
    if (text.front() == '@' || text.back() == '@') {
        if (text.size() < 3 || text.front() != '@' || text.back() != '@') {
            return std::nullopt;
        }
        text = text.substr(1, text.size() - 2);
    }
    std::size_t pos = 1;
    switch (lowered(text.front())) {
    case 's':
        picture.kind_ = Kind::String;
        break;
    case 'n':
        picture.kind_ = Kind::Number;
        // Accepted but without effect: a negative value always shows its sign.
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
        }
        break;
    default:
        return std::nullopt;
    }
    std::optional<std::size_t> width = readCount(text, pos);
    if (!width || *width == 0) {
        return std::nullopt;
    }
    picture.width_ = *width;
    if (picture.kind_ == Kind::Number && pos < text.size() && text[pos] == '.') {
        std::optional<std::size_t> decimals = readCount(text, ++pos);
        // With decimals the picture must hold at least "0." and the decimals, or it could show no value.
        if (!decimals || (*decimals > 0 && *decimals + 2 > picture.width_)) {
            return std::nullopt;
        }
        picture.decimals_ = *decimals;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return picture;
}

std::string Picture::show(std::string_view value) const
{
    switch (kind_) {
    case Kind::None:
        return std::string(value);
    case Kind::String:
        return std::string(value.substr(0, utf8CutLength(value, width_)));
    case Kind::Number:
        break;
    }
    const Decimal number = rounded(readDecimal(value).value_or(Decimal{}), decimals_);
    std::string text = number.negative ? "-" : "";
    text += number.whole.empty() ? "0" : number.whole;
    if (decimals_ > 0) {
        text += '.';
        text += number.fraction;
        text.append(decimals_ - number.fraction.size(), '0');
    }
    if (text.size() > width_) {
        return std::string(width_, '#');
    }
    text.insert(0, width_ - text.size(), ' ');
    return text;
}

Picture::Taken Picture::take(std::string_view typed) const
{
    if (kind_ != Kind::Number) {
        return {show(typed), {}};
    }
    const std::string_view trimmed = trimBlanks(typed);
    if (trimmed.empty()) {
        return {"0", {}};
    }
    std::optional<Decimal> read = readDecimal(trimmed);
    if (!read) {
        return {{}, "\"" + std::string(trimmed) + "\" is not a number."};
    }
    Decimal number = rounded(std::move(*read), decimals_);
    number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
    std::string value = number.negative ? "-" : "";
    value += number.whole.empty() ? "0" : number.whole;
    if (!number.fraction.empty()) {
        value += '.';
        value += number.fraction;
    }
    return {std::move(value), {}};
}

} // namespace rt
