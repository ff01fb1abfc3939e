// UTF-8 helpers for the runtime's byte texts: safe cut points and same-length case folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Length of the longest prefix of `text` that is at most `maxBytes` long and does not end inside a
// UTF-8 sequence. Bytes that are not part of a well-formed sequence count as characters of their own,
// so binary data is cut exactly at `maxBytes`.
std::size_t utf8CutLength(std::string_view text, std::size_t maxBytes);

// Upper-cases `text` in place: ASCII a-z and every letter whose upper-case form encodes to the same
// number of UTF-8 bytes. Every other byte is left as it is, so positions never move.
void utf8UpperInPlace(std::string& text);
void utf8UpperInPlace(char* data, std::size_t size);

// Where `upperNeedle`, ASCII only and already upper-cased, first occurs in `text` upper-cased as
// utf8UpperInPlace does it, without folding a copy of the text; npos when nowhere. Other bytes never
// upper-case into ASCII, so only ASCII bytes of the text can take part in a match.
std::size_t findAsciiUpper(std::string_view text, std::string_view upperNeedle);

} // namespace rt
