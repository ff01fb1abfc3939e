// Settings text: which line a look-up finds, and edits that change one line and keep every other byte.
#include "platform/settings/ProfileText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

const std::string kSample = "top=before any section\n"
                            "[Main]\n"
                            "XPos=10\n"
                            "  width = 20  \n"
                            "; Height=99\n"
                            "Height\n"
                            "Empty=\n"
                            "Quoted=\" padded \"\n"
                            "Half=\"open\n"
                            "Twice=\"\"x\"\"\n"
                            "Sum=a=b\n"
                            "[main]\n"
                            "XPos=99\n"
                            "Other=1\n"
                            "  [ BrowseVarida ]  ; trailing text\n"
                            "Maximize=Yes\n"
                            "xpos=1\n"
                            "XPOS=2\n"
                            "[\xC3\x9C"
                            "ber]\n"
                            "\xC3\xA4=umlaut\n";

TEST(ProfileText, lookUpFindsTheFirstMatchWithoutRegardToCaseOrBlanks)
{
    struct Row {
        std::string section, entry;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"Main", "XPos", "10"},
        {"MAIN", "xpos", "10"},
        {" main ", "  WIDTH\t", "20"},
        {"Main", "Height", std::nullopt},    // a line without "=" is no entry
        {"Main", "; Height", std::nullopt},  // nor is a comment
        {"Main", "Empty", ""},               // present but empty is not missing
        {"Main", "Quoted", " padded "},      // one pair of quotes removed, blanks inside kept
        {"Main", "Half", "\"open"},          // a lone quote stays
        {"Main", "Twice", "\"x\""},          // only one pair is removed
        {"Main", "Sum", "a=b"},              // the first "=" ends the name
        {"Main", "Other", std::nullopt},     // a later section of the same name does not count
        {"Main", "top", std::nullopt},       // lines before the first section belong to none
        {"BrowseVarida", "Maximize", "Yes"}, // header with blanks and text behind "]"
        {"browsevarida", "XPOS", "1"},       // first of several matching entries
        {"\xC3\xBC"
         "BER",
         "\xC3\x84", "umlaut"}, // letters beyond ASCII fold too
        {"Missing", "XPos", std::nullopt},
    };
    const rt::ProfileText text(kSample);
    for (const auto& row : rows) {
        EXPECT_EQ(text.value(row.section, row.entry), row.expected) << "[" << row.section << "] " << row.entry;
    }
}

TEST(ProfileText, editsChangeOneLineAndKeepEveryOtherByte)
{
    struct Row {
        const char* what;
        std::string before;
        std::string section, entry, value;
        std::string after;
    };
    const Row rows[] = {
        {"replaced in place, spelling and blanks before the value kept", "[Main]\n  Width = 20  \nb=2\n", "main",
         "WIDTH", "30", "[Main]\n  Width = 30\nb=2\n"},
        {"added after the section's last non-blank line", "[A]\nx=1\n; note\n\n\n[B]\ny=2\n", "A", "z", "3",
         "[A]\nx=1\n; note\nz=3\n\n\n[B]\ny=2\n"},
        {"added to a section with nothing in it", "[A]\n[B]\n", "a", "z", "3", "[A]\nz=3\n[B]\n"},
        {"added behind a last line without line ending", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n"},
        {"added to the first of two sections of one name", "[A]\nx=1\n[a]\ny=2\n", "A", "y", "9",
         "[A]\nx=1\ny=9\n[a]\ny=2\n"},
        {"an entry before any section is not the section's", "y=1\n[A]\n", "A", "y", "2", "y=1\n[A]\ny=2\n"},
        {"new section after a blank line", "pre\n[A]\nx=1\n", "New", "k", "v", "pre\n[A]\nx=1\n\n[New]\nk=v\n"},
        {"new section when the text already ends blank", "[A]\nx=1\n\n", "New", "k", "v", "[A]\nx=1\n\n[New]\nk=v\n"},
        {"new section behind a last line without line ending", "[A]\nx=1", "New", "k", "v", "[A]\nx=1\n\n[New]\nk=v\n"},
        {"new section in an empty text", "", " New ", " k ", "v", "[New]\nk=v\n"},
        {"CR LF kept when replacing", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", "5", "[A]\r\nx=5\r\ny=2\r\n"},
        {"CR LF used for an added entry", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"CR LF used for an added section", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"a value that reading would change is quoted", "[A]\nx=1\n", "A", "x", " padded ", "[A]\nx=\" padded \"\n"},
        {"a value in quotes of its own is quoted again", "[A]\n", "A", "x", "\"q\"", "[A]\nx=\"\"q\"\"\n"},
        {"garbage, bytes that are not UTF-8 and NUL bytes kept",
         "\xEF\xBB\xBFjunk\x01\n[A]\n\xFF\xFE garbage\n[broken\nbin=\0\xC3(\nx=1\n"s, "A", "x", "2",
         "\xEF\xBB\xBFjunk\x01\n[A]\n\xFF\xFE garbage\n[broken\nbin=\0\xC3(\nx=2\n"s},
    };
    for (const auto& row : rows) {
        rt::ProfileText text(row.before);
        text.setValue(row.section, row.entry, row.value);
        EXPECT_EQ(text.text(), row.after) << row.what;
    }
}

TEST(ProfileText, everyWritableValueReadsBackUnchanged)
{
    const std::string values[] = {
        "",     "plain", " leading",        "trailing\t", "\"quoted\"",        "\"",
        "\"\"", "a=b=c", "; not a comment", "[x]",        "\xC3\xBCn\xC3\xAF", "\xFF\0binary"s,
    };
    for (const auto& value : values) {
        rt::ProfileText text("[A]\nx=old\n");
        text.setValue("A", "x", value);
        EXPECT_EQ(rt::ProfileText(text.text()).value("a", "X"), value) << text.text();
    }
}

TEST(ProfileText, namesAndValuesThatWouldCorruptTheFileAreRefused)
{
    struct Row {
        std::string section, entry, value;
        std::string problem; // part of the message; empty when the write is fine
    };
    const Row rows[] = {
        {"Main", "XPos", "10", ""},
        {"__Dont_Touch_Me__", "Tolvane:OrigWidth", "a,b;c", ""},
        {"a=b", "[x", "v", "begins with \"[\""},
        {"a=b", " ;x", "v", "begins with \";\""},
        {"a[b", "x[y;", "[v]", ""},
        {"a]b", "x", "v", "\"a]b\" cannot be used"},
        {"a\nb", "x", "v", "line break"},
        {"a\rb", "x", "v", "line break"},
        {"Main", "a=b", "v", "\"a=b\" cannot be used"},
        {"Main", "a\nb", "v", "line break"},
        {"Main", "x", "one\ntwo", "value of \"x\""},
        {"Main", "x", "one\rtwo", "line break"},
        {" ", "x", "v", "section name of a settings value cannot be empty"},
        {"Main", "\t", "v", "entry name of a settings value cannot be empty"},
    };
    for (const auto& row : rows) {
        const std::string problem = rt::profileNameProblem(row.section, row.entry, row.value);
        if (row.problem.empty()) {
            EXPECT_EQ(problem, "") << row.section << " / " << row.entry;
        } else {
            EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        }
    }
}

} // namespace
