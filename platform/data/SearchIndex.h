// The text a file's search index keeps and how a search text is looked up in it: the index splits its
// documents into every run of three characters, so a text of three characters or more can only be held by
// a document that holds each of its runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::searchindex {

// What stands in a document for a zero byte and for every byte that is not part of a valid UTF-8
// character; runs of them become one. A search text holding it is not looked up.
inline constexpr char separator = '\x01';

// The document the index keeps for a derived text: valid UTF-8 only, so that the index splits it into the
// same characters as a search text.
std::string document(std::string_view text);

// The distinct runs of three characters of `text`; none when the index cannot answer for it: fewer than
// three characters, a zero byte, the separator or invalid UTF-8.
std::optional<std::vector<std::string>> trigrams(std::string_view text);

// Fewer runs that still cover every character of `text`: those starting at every third character and the
// last one. A document holding the text holds them; looking up fewer runs costs less, and the few more
// documents they let through are still decided on by the search itself.
std::optional<std::vector<std::string>> coveringTrigrams(std::string_view text);

// The index query that every document holding all `runs` answers: each run a quoted term, a quote inside
// doubled, so that no text can change what the query does.
std::string matchQuery(const std::vector<std::string>& runs);

} // namespace rt::searchindex
