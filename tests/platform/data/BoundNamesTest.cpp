// Tests of the per-thread table of names bound for expressions.
#include "platform/data/BoundNames.h"

#include "DataTestFile.h"
#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace data_test;

TEST(BoundNamesTest, boundNames_areFoundWithoutRegardToCaseOnTheirThreadOnly)
{
    rt::DataFile file(itemFile());
    rt::BindName("ZOR:SUBJECT", file.field(subjectField));
    rt::BindName("ZOR:Item", file.field(memoField));

    itemOf(file).subject = "bound";
    EXPECT_EQ(rt::BoundName(" zor:subject ").text(), "bound");
    const rt::FieldRef memo = rt::BoundName("ZOR:ITEM");
    EXPECT_EQ(memo.bytes().data(), file.memo().data());
    EXPECT_EQ(memo.bytes().size(), memoSize);
    EXPECT_FALSE(rt::BoundName("ZOR:NOTBOUND").valid());

    rt::BindName("ZOR:SUBJECT", file.field(keywordsField));
    itemOf(file).keywords = "rebound";
    EXPECT_EQ(rt::CLIP(rt::BoundName("ZOR:SUBJECT").text()), "rebound");

    bool seenElsewhere = true;
    std::thread([&] { seenElsewhere = rt::BoundName("ZOR:SUBJECT").valid(); }).join();
    EXPECT_FALSE(seenElsewhere);
}

} // namespace
