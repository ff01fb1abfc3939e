// The header sorter on a small list of its own: the kept sort column, the initial sort, the pressed look
// and place of the header, and column groups.
#include "header_sort/HeaderSorter.h"

#include "platform/runtime/ListState.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Queue.h"
#include "platform/runtime/Text.h"
#include "platform/settings/ProfileValues.h"
#include "tests/support/RuntimeHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::RuntimeHarness;

constexpr int List = 1;

struct Row {
    rt::String<20> NAME;
    std::int32_t NUMBER;
    rt::String<20> EXTRA;
};

class RecordingSorter : public brwext::HeaderSorter {
public:
    void ApplyOrder(std::string_view orderText) override { orders.push_back(rt::CLIP(orderText)); }
    std::vector<std::string> orders;
};

void defineWindow()
{
    rt::WindowDefinition window;
    window.resourceKey = "test$sorter";
    window.name = "WINDOW";
    window.caption = "Sorter";
    window.at = rt::Rect{-1, -1, 300, 200};
    rt::ControlDefinition list;
    list.number = List;
    list.type = rt::ControlType::LIST;
    list.at = rt::Rect{10, 10, 200, 100};
    list.format = "60L(2)|M~Name~L(2)@s20@#1#40R(2)|M~Number~R(2)@n5@#2#60L(2)|M~Extra~@s20@#3#";
    list.bindsVariable = true;
    window.controls = {list};
    rt::AddWindowDefinition(window);
}

class HeaderSorterTest : public testing::Test {
protected:
    void SetUp() override
    {
        defineWindow();
        rows = rt::NewQueue(rt::RecordLayout::Builder(sizeof(Row))
                                .field("T:NAME", rt::FieldType::String, offsetof(Row, NAME), sizeof(Row::NAME))
                                .field("T:NUMBER", rt::FieldType::Long, offsetof(Row, NUMBER), sizeof(Row::NUMBER))
                                .field("T:EXTRA", rt::FieldType::String, offsetof(Row, EXTRA), sizeof(Row::EXTRA))
                                .build());
        const char* names[] = {"pear", "apple", "fig"};
        for (int i = 0; i < 3; ++i) {
            Row& row = rows->bufferAs<Row>();
            row.NAME = names[i];
            row.NUMBER = 10 * (i + 1);
            row.EXTRA = "x";
            rows->AppendQueueEntry();
        }
        folder = std::filesystem::temp_directory_path() /
                 ("header-sorter-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        settings = (folder / "sort.INI").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::unique_ptr<RuntimeHarness> start()
    {
        return std::make_unique<RuntimeHarness>(
            "test$sorter", "WINDOW", std::vector<rt::Binding>{rows.get()},
            [this](rt::Window&) { return sorter.HandleEvent() != 0 ? Handler::Consumed : Handler::CarryOn; });
    }

    std::vector<std::string> headers(RuntimeHarness& harness)
    {
        return harness.onWindowThread([] {
            std::vector<std::string> texts;
            for (int c = 1; c <= 3; ++c) {
                texts.push_back(rt::GetProperty(List, PROP::ColumnHeaderText, c));
            }
            return texts;
        });
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> texts;
        for (std::int64_t i = 1; i <= rows->QueueCount(); ++i) {
            rows->GetQueueAt(i);
            texts.push_back(rt::CLIP(rows->bufferAs<Row>().NAME.view()));
        }
        return texts;
    }

    std::unique_ptr<rt::Queue> rows;
    RecordingSorter sorter;
    std::filesystem::path folder;
    std::string settings;
};

TEST_F(HeaderSorterTest, initialColumn_sortsAtSetupOrFallsBackToTheFirstColumn)
{
    struct Case {
        int initial;
        std::vector<std::string> headers;
        std::vector<std::string> orders;
    };
    const Case cases[] = {
        {0, {"Name", "Number", "Extra"}, {}},
        {-2, {"Name", "Number[-]", "Extra"}, {"-T:NUMBER"}},
        {7, {"Name[+]", "Number", "Extra"}, {"+T:NAME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        sorter.orders.clear();
        auto harness = start();
        harness->onWindowThread([&] { sorter.Setup(*rows, List, c.initial); });
        EXPECT_EQ(headers(*harness), c.headers);
        EXPECT_EQ(sorter.orders, c.orders);
        harness->onWindowThread([&] {
            sorter.Setup(*rows, List, 3); // set up already: nothing changes
            sorter.Shutdown();
        });
        EXPECT_EQ(headers(*harness), (std::vector<std::string>{"Name", "Number", "Extra"}));
        EXPECT_EQ(sorter.REGIONCONTROL, 0);
    }
}

TEST_F(HeaderSorterTest, keptSortColumn_isReadAndWrittenOnlyWithBothNames)
{
    ASSERT_TRUE(rt::WriteIniValue("Proc", "CurrentSortRow:1", "3", settings));
    auto harness = start();
    harness->onWindowThread([&] { sorter.Setup(*rows, List, 1, settings, "Proc  "); });
    EXPECT_EQ(headers(*harness), (std::vector<std::string>{"Name", "Number", "Extra[+]"}));
    harness->onWindowThread([&] {
        sorter.ClearSort();
        sorter.Setup(*rows, List, 0); // a second set-up changes nothing
        sorter.SORTORDER = 2;
        sorter.PREVSORTORDER = -2;
        sorter.LASTKEYCODE = brwext::HeaderSorter::PlainClick;
        sorter.UpdateSortQueue();
        sorter.ApplySortOrder();
        sorter.Shutdown();
    });
    EXPECT_EQ(rt::GETINI("Proc", "CurrentSortRow:1", "?", settings), "-2");
    EXPECT_THAT(names(), ElementsAre("fig", "apple", "pear")) << "the queue sorted by number, descending";

    brwext::HeaderSorter withoutSection;
    harness->onWindowThread([&] {
        withoutSection.Setup(*rows, List, 1, settings, std::nullopt);
        withoutSection.Shutdown();
    });
    EXPECT_EQ(headers(*harness)[0], "Name") << "the kept 3 was not read";
    EXPECT_EQ(rt::GETINI("Proc", "CurrentSortRow:1", "?", settings), "-2") << "and nothing was written";
    EXPECT_TRUE(rt::textEquals(withoutSection.INIFILENAME.view(), ""));
}

TEST_F(HeaderSorterTest, pressedHeader_isCoveredAndItsTextMoves_untilReleased)
{
    auto harness = start();
    harness->onWindowThread([&] { sorter.Setup(*rows, List, 0); });
    const rt::Rect list = rt::duToPixels({10, 10, 200, 100});
    const std::pair<int, int> nameHeader{list.x + 20, list.y + 5};
    const auto state = [&] { return harness->onWindowThread([this] { return int{sorter.MOUSEREGIONSTATUS}; }); };
    const auto indent = [&] {
        return harness->onWindowThread([] { return rt::GetProperty(List, PROP::HeaderLeftIndent, 1); });
    };
    const auto region = [&] {
        return harness->onWindowThread([this] {
            int x = 0, y = 0, w = 0, h = 0;
            rt::GetControlPosition(sorter.REGIONCONTROL, x, y, w, h);
            return std::vector<int>{x, y, w, h, rt::textIsTrue(rt::GetProperty(sorter.REGIONCONTROL, PROP::Hide))};
        });
    };
    harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, nameHeader.first, nameHeader.second});
    harness->send(rt::MouseInput{rt::MouseInput::Kind::Press, KEY::MouseLeft, nameHeader.first, nameHeader.second});
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(indent(), "3");
    // The header cell in pixels, one to the left, 19 high, then moved by the list's place plus one unit.
    EXPECT_THAT(region(), ElementsAre(10, 11, 60, 12, 0));
    EXPECT_EQ(harness->onWindowThread([this] { return rt::GetProperty(sorter.REGIONCONTROL, PROP::BevelOuter); }),
              "-1");

    harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, list.x + 20, list.y + 60});
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(indent(), "2");
    harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, nameHeader.first, nameHeader.second});
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(indent(), "3");
    harness->send(rt::MouseInput{rt::MouseInput::Kind::Release, KEY::MouseLeft, nameHeader.first, nameHeader.second});
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(indent(), "2");
    EXPECT_EQ(region().back(), 1) << "hidden again";
    EXPECT_THAT(sorter.orders, ElementsAre("+T:NAME"));
    EXPECT_THAT(names(), ElementsAre("apple", "fig", "pear"));
    harness->onWindowThread([&] { sorter.Shutdown(); });
}

TEST_F(HeaderSorterTest, findRecord_tracesTheSelectionAndKeepsTheSelectedItemAfterAResort)
{
    sorter.FORCEFINDRECORD = 1;
    auto harness = start();
    harness->onWindowThread([&] { sorter.Setup(*rows, List, 1); });
    EXPECT_EQ(rt::CLIP(sorter.FIRSTSORTFIELD.view()), "apple") << "the first row after the initial sort";
    EXPECT_THAT(names(), ElementsAre("apple", "fig", "pear"));
    const rt::Rect list = rt::duToPixels({10, 10, 200, 100});
    const auto click = [&](int x, int y) {
        harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, x, y});
        harness->send(rt::MouseInput{rt::MouseInput::Kind::Press, KEY::MouseLeft, x, y});
        harness->send(rt::MouseInput{rt::MouseInput::Kind::Release, KEY::MouseLeft, x, y});
    };
    const auto traces = [&] {
        std::vector<std::string> texts;
        for (const rt::MessageRequest& message : harness->backend.messages()) {
            texts.push_back(rt::CLIP(message.text));
        }
        return texts;
    };
    click(list.x + 20, list.y + rt::ListState::HeaderRowHeight + rt::ListState::DefaultRowHeight + 4);
    EXPECT_THAT(traces(), ElementsAre("FirstSortField=fig", "FirstSortField=fig")) << "selected, then accepted";

    click(list.x + rt::duToPixelsX(60) + 20, list.y + 5); // the Number header
    EXPECT_THAT(names(), ElementsAre("pear", "apple", "fig"));
    EXPECT_EQ(harness->onWindowThread([] { return rt::ListChoice(List); }), 3) << "fig is still the selected item";
    EXPECT_THAT(traces(), ElementsAre("FirstSortField=fig", "FirstSortField=fig", "FirstSortField=30"));
    harness->onWindowThread([&] { sorter.Shutdown(); });
}

TEST_F(HeaderSorterTest, columnGroupDepth_countsTheGroupsAroundThePressedColumn)
{
    auto harness = start();
    const auto depth = [&](const char* format, int column) {
        return harness->onWindowThread([&] {
            rt::SetProperty(List, PROP::Format, format);
            sorter.SORTORDER = static_cast<std::int16_t>(column);
            return sorter.ColumnGroupDepth();
        });
    };
    harness->onWindowThread([&] { sorter.LISTCONTROL = List; });
    EXPECT_EQ(depth("20L|M~A~@s5@#1#[20L|M~B~@s5@#2#20L|M~C[+]~@s5@#3#]|M~Group~", 1), 0);
    EXPECT_EQ(depth("20L|M~A~@s5@#1#[20L|M~B~@s5@#2#20L|M~C[+]~@s5@#3#]|M~Group~", 2), 1);
    EXPECT_EQ(depth("20L|M~A~@s5@#1#[20L|M~B~@s5@#2#20L|M~C[+]~@s5@#3#]|M~Group~", 3), 1)
        << "a sort mark inside a header leaves the depth alone";
}

} // namespace
