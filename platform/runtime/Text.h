// The runtime's text operations on byte strings in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Trailing blanks removed.
std::string CLIP(std::string_view text);

// The text without the blanks (spaces) before and after it.
std::string_view trimBlanks(std::string_view text);

// Length in bytes, trailing blanks included.
std::size_t LEN(std::string_view text);

// The first `count` bytes of the text (fewer when a character would be split, the whole text when it is
// shorter).
std::string LEFT(std::string_view text, std::size_t count);

// `length` bytes starting at position `start` (from 1); what lies outside the text is left out, and a
// cut never splits a character.
std::string SUB(std::string_view text, std::int64_t start, std::int64_t length);

// True when the text, without surrounding blanks, is a decimal number: an optional sign, digits, and
// optionally a point with more digits.
bool NUMERIC(std::string_view text);

// ASCII a-z and every letter whose upper-case form has the same UTF-8 length become upper case; every
// other byte is unchanged.
std::string UPPER(std::string_view text);

// Position (from 1) of the first byte-for-byte occurrence of `needle` in `text` among the positions
// start, start + step, start + 2 * step, ...; 0 when there is none, when the needle is empty, or when
// step or start is below 1.
std::size_t INSTRING(std::string_view needle, std::string_view text, std::int64_t step = 1, std::int64_t start = 1);

// Texts compare after the shorter one is padded with blanks: "abc" equals "abc  ", and a text of blanks
// equals the empty text. Returns <0, 0 or >0.
int compareBlankPadded(std::string_view a, std::string_view b);
inline bool textEquals(std::string_view a, std::string_view b)
{
    return compareBlankPadded(a, b) == 0;
}

// The one collation of orders: blank-padded, without regard to case (`UPPER`), then byte for byte.
int collateTexts(std::string_view a, std::string_view b);

// True when the text is not blank (how a property text reads as a truth value).
bool textIsTrue(std::string_view text);

// Number and text. A text that is not a number (NUMERIC false) converts to 0; a fraction is cut towards
// zero when an integer is wanted, and a value beyond the integer range is clamped to it.
std::optional<double> parseNumber(std::string_view text);
std::int64_t textToInteger(std::string_view text);
double textToReal(std::string_view text);
std::string numberToText(std::int64_t value);
// The shortest decimal text that reads back as the same value; no exponent for ordinary magnitudes.
std::string numberToText(double value);

} // namespace rt
