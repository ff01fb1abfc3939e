// View positions: the values of a record's order terms as a short text from which reading can resume.
#pragma once

#include "RecordValues.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::viewposition {

// Positions fit a STRING(1024), and survive its blank fill: they never end with a blank.
inline constexpr std::size_t capacity = 1024;

struct Term {
    int field; // file field number
    bool descending;
};

// "V1|<field><sign>,...|" then one value per term: "i<number>;", "t<bytes>;" with control bytes, '%', ';'
// and '|' escaped as %XX, or "k;" for a value too long to keep, which is then looked up through the
// record's primary key. Values are given up longest first until the text fits; the values of `kept`
// terms never are. Empty when even that does not fit.
std::string encode(const std::vector<Term>& terms, const std::vector<FieldValue>& values,
                   const std::vector<bool>& kept);

// The values of a position made for exactly these terms (trailing blanks ignored); a value left out by
// the encoding is nullopt. False when the text is no such position.
bool decode(std::string_view text, const std::vector<Term>& terms, const std::vector<ColumnKind>& kinds,
            std::vector<std::optional<FieldValue>>& values);

} // namespace rt::viewposition
