// The memo's limit: a body whose RTF does not fit is refused with a message, never cut.
#include "platform/rtf/MemoLimit.h"

#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoLimit, fitsUpToTheLimitAndNotOneByteMore)
{
    EXPECT_TRUE(rt::FitsMemo(std::string(64000, 'x')));
    EXPECT_FALSE(rt::FitsMemo(std::string(64001, 'x')));
    EXPECT_TRUE(rt::FitsMemo(std::string(10, 'x'), 10));
    EXPECT_FALSE(rt::FitsMemo(std::string(11, 'x'), 10));
}

TEST(MemoLimit, formattingCanPushTextThatFitsOverTheLimit)
{
    rt::RichParagraph paragraph;
    for (int i = 0; i < 5000; ++i) {
        rt::RichRun run{rt::RichCharFormat{}, "abcdefghij"};
        run.format.bold = i % 2 == 1;
        paragraph.runs.push_back(run);
    }
    const std::string rtf = rt::WriteRtf(rt::RichDocument{{paragraph}});

    EXPECT_FALSE(rt::FitsMemo(rtf)) << rtf.size() << " bytes for 50,000 characters";
}

TEST(MemoLimit, messageSaysHowMuchIsNeededAndWhatFits)
{
    EXPECT_EQ(rt::MemoTooLongMessage(70312),
              "The item's text is too long to be saved: it needs 70,312 bytes and an item "
              "holds at most 64,000. Shorten the text or remove formatting.");
    struct Row {
        std::size_t needed;
        const char* shown;
    };
    const Row rows[] = {{999, "needs 999 bytes"}, {1000, "needs 1,000 bytes"}, {1234567, "needs 1,234,567 bytes"}};
    for (const Row& row : rows) {
        EXPECT_NE(rt::MemoTooLongMessage(row.needed, 500).find(row.shown), std::string::npos) << row.needed;
    }
}

} // namespace
