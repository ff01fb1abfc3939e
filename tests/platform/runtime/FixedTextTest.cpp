// STRING and CSTRING fields: padding, terminators and cuts at character boundaries.
#include "platform/runtime/FixedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

TEST(FixedText, stringFieldIsBlankFilled)
{
    rt::String<6> field("ab");
    EXPECT_EQ(field.view(), "ab    ");
    field = "abcdefgh";
    EXPECT_EQ(field.view(), "abcdef");
    field = "";
    EXPECT_EQ(field.view(), "      ");
    static_assert(sizeof(rt::String<100>) == 100);
}

TEST(FixedText, cstringFieldIsZeroFilledBehindItsTerminator)
{
    rt::CString<6> field;
    std::memset(field.bytes, 'x', sizeof field.bytes);
    field = "ab";
    EXPECT_EQ(field.view(), "ab");
    EXPECT_EQ(std::string(field.bytes, sizeof field.bytes), "ab\0\0\0\0"s);
    field = "abcdefgh";
    EXPECT_EQ(field.view(), "abcde") << "one byte is kept for the terminator";
    EXPECT_EQ(field.bytes[5], '\0');
    field = "a\0bc"s;
    EXPECT_EQ(std::string(field.bytes, sizeof field.bytes), "a\0\0\0\0\0"s) << "a value ends at its zero byte";
    static_assert(sizeof(rt::CString<100>) == 100);
}

TEST(FixedText, cutsNeverSplitACharacter)
{
    // "aaaä": the ä needs bytes 4 and 5.
    const std::string value = "aaa\xC3\xA4";
    rt::String<4> fixed(value);
    EXPECT_EQ(fixed.view(), "aaa ");
    rt::CString<5> zero(value);
    EXPECT_EQ(zero.view(), "aaa");
    rt::CString<6> roomy(value);
    EXPECT_EQ(roomy.view(), value);
}

} // namespace
