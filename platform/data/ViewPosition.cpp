// View positions as texts.
#include "ViewPosition.h"

#include <algorithm>
#include <charconv>

namespace rt::viewposition {

namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7f || c == '%' || c == ';' || c == '|';
}

std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            text += '%';
            text += hexDigits[byte >> 4];
            text += hexDigits[byte & 0x0f];
        } else {
            text += c;
        }
    }
    return text;
}

std::string signature(const std::vector<Term>& terms)
{
    std::string text;
    for (const Term& term : terms) {
        text += (text.empty() ? "" : ",") + std::to_string(term.field) + (term.descending ? "-" : "+");
    }
    return text;
}

std::string encodedValue(const FieldValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return "i" + std::to_string(*number) + ";";
    }
    return "t" + escaped(std::get<std::string>(value)) + ";";
}

int hexValue(char c)
{
    const auto at = hexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::string encode(const std::vector<Term>& terms, const std::vector<FieldValue>& values, const std::vector<bool>& kept)
{
    std::vector<std::string> parts;
    std::size_t total = 0;
    for (const FieldValue& value : values) {
        parts.push_back(encodedValue(value));
        total += parts.back().size();
    }
    const std::string head = "V1|" + signature(terms) + "|";
    while (head.size() + total > capacity) {
        std::size_t longest = parts.size();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!kept[i] && parts[i] != "k;" && (longest == parts.size() || parts[i].size() > parts[longest].size())) {
                longest = i;
            }
        }
        if (longest == parts.size()) {
            return {};
        }
        total -= parts[longest].size() - 2;
        parts[longest] = "k;";
    }
    std::string text = head;
    for (const std::string& part : parts) {
        text += part;
    }
    return text;
}

bool decode(std::string_view text, const std::vector<Term>& terms, const std::vector<ColumnKind>& kinds,
            std::vector<std::optional<FieldValue>>& values)
{
    const std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    const std::string head = "V1|" + signature(terms) + "|";
    if (text.substr(0, head.size()) != head) {
        return false;
    }
    text.remove_prefix(head.size());
    values.clear();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const std::size_t semicolon = text.find(';');
        if (text.empty() || semicolon == std::string_view::npos) {
            return false;
        }
        const char tag = text.front();
        const std::string_view body = text.substr(1, semicolon - 1);
        text.remove_prefix(semicolon + 1);
        if (tag == 'k' && body.empty() && kinds[i] != ColumnKind::Integer) {
            values.emplace_back(std::nullopt);
        } else if (tag == 'i' && kinds[i] == ColumnKind::Integer) {
            std::int64_t number = 0;
            const auto [stop, error] = std::from_chars(body.data(), body.data() + body.size(), number);
            if (error != std::errc() || stop != body.data() + body.size() || body.empty()) {
                return false;
            }
            values.emplace_back(number);
        } else if (tag == 't' && kinds[i] != ColumnKind::Integer) {
            std::string bytes;
            for (std::size_t at = 0; at < body.size(); ++at) {
                if (body[at] != '%') {
                    bytes += body[at];
                    continue;
                }
                const bool complete = at + 2 < body.size();
                const int high = complete ? hexValue(body[at + 1]) : -1;
                const int low = complete ? hexValue(body[at + 2]) : -1;
                if (high < 0 || low < 0) {
                    return false;
                }
                bytes += static_cast<char>(high * 16 + low);
                at += 2;
            }
            values.emplace_back(std::move(bytes));
        } else {
            return false;
        }
    }
    return text.empty();
}

} // namespace rt::viewposition
