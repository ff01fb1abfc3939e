// Fixed-width text fields: STRING(n) holds exactly n bytes filled with blanks, CSTRING(n) at most n - 1
// bytes, a zero terminator and zero bytes behind it. Both cut long values at a UTF-8 character boundary.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace rt {

void assignFixedText(std::span<char> field, std::string_view value);
std::string_view fixedTextValue(std::span<const char> field);

// The value ends at its first zero byte, if it has one.
void assignZeroTerminatedText(std::span<char> field, std::string_view value);
std::string_view zeroTerminatedTextValue(std::span<const char> field);

// The length of a memo's body: its bytes without the zero fill behind them.
std::size_t memoBodyLength(std::span<const std::byte> memo);

// STRING(N) as a record member: standard layout, exactly N bytes.
template <std::size_t N> struct String {
    static_assert(N > 0);
    char bytes[N];

    String() { assign({}); }
    String(std::string_view value) { assign(value); }
    String& operator=(std::string_view value)
    {
        assign(value);
        return *this;
    }
    void assign(std::string_view value) { assignFixedText(bytes, value); }
    std::string_view view() const { return fixedTextValue(bytes); }
    std::string str() const { return std::string(view()); }
    static constexpr std::size_t capacity() { return N; }
};

// CSTRING(N) as a record member: standard layout, exactly N bytes.
template <std::size_t N> struct CString {
    static_assert(N > 0);
    char bytes[N];

    CString() { assign({}); }
    CString(std::string_view value) { assign(value); }
    CString& operator=(std::string_view value)
    {
        assign(value);
        return *this;
    }
    void assign(std::string_view value) { assignZeroTerminatedText(bytes, value); }
    std::string_view view() const { return zeroTerminatedTextValue(bytes); }
    std::string str() const { return std::string(view()); }
    static constexpr std::size_t capacity() { return N; }
};

} // namespace rt
