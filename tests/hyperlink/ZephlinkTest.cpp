// The link class on a headless window, against a private desktop whose programs only record their launches.
#include "hyperlink/Zephlink.h"

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/WindowDefinition.h"
#include "platform/win32/DesktopShell.h"
#include "tests/support/ControlDefinitions.h"
#include "tests/support/RuntimeHarness.h"
#include "tests/support/XdgDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using hyperlink::LinkItem;
using hyperlink::Zephlink;
using testing_support::RuntimeHarness;

[[maybe_unused]] testing::Environment* const desktopFirst =
    testing::AddGlobalTestEnvironment(new testing_support::XdgDesktopEnvironment);

enum { List = 1, Label = 5, Group = 6, GroupLabel = 7, LinkEntry = 10, OtherEntry = 11 };

void defineWindow()
{
    // The links find their controls by number, so the controls need no labels.
    auto control = [](int number, rt::ControlType type, rt::Rect at, std::string text = {}) {
        return testing_support::control(number, type, {}, at, std::move(text));
    };
    rt::WindowDefinition window;
    window.resourceKey = "test$links";
    window.name = "WINDOW";
    window.at = rt::Rect{-1, -1, 240, 160};
    auto list = control(List, rt::ControlType::LIST, {10, 80, 200, 60});
    list.format = "40L(2)|M~Name~@s20@#1#40L(2)|M~Size~@s20@#2#60L(2)|M~File~@s40@#3#";
    auto inGroup = control(GroupLabel, rt::ControlType::STRING, {110, 15, 50, 10}, "In group");
    inGroup.parent = Group;
    window.controls = {list,
                       control(Label, rt::ControlType::STRING, {10, 10, 60, 10}, "Home page"),
                       control(Group, rt::ControlType::GROUP, {100, 5, 80, 30}),
                       inGroup,
                       control(LinkEntry, rt::ControlType::ENTRY, {10, 30, 120, 10}),
                       control(OtherEntry, rt::ControlType::ENTRY, {10, 50, 120, 10})};
    rt::AddWindowDefinition(window);
}

// Pixel centre of a control placed in dialog units.
int px(int x)
{
    return x * 6 / 4;
}
int py(int y)
{
    return y * 13 / 8;
}

class ZephlinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        defineWindow();
        rt::setCommandLine(std::vector<std::string>{});
        desktop.clearLaunches();
        win32::clearLaunches();
    }

    // Starts the window with every event handed to the link object once it is set up.
    void start()
    {
        harness =
            std::make_unique<RuntimeHarness>("test$links", "WINDOW", std::vector<rt::Binding>{}, [this](rt::Window&) {
                if (link.INITED != 0) {
                    link.TakeEvent();
                }
                return Handler::CarryOn;
            });
    }

    template <typename Work> auto run(Work work) { return harness->onWindowThread(work); }

    std::string read(int control, int property, std::optional<int> index = std::nullopt)
    {
        return run([=] { return rt::GetProperty(control, property, index); });
    }
    int readNumber(int control, int property, std::optional<int> index = std::nullopt)
    {
        return static_cast<int>(rt::textToInteger(read(control, property, index)));
    }

    fs::path makeFile(const std::string& relative)
    {
        const fs::path path = desktop.root() / "files" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "notes\n";
        return path;
    }

    // The item form's set-up of its file-name entry.
    void setUpEntryLink(const std::string& text)
    {
        harness->send(rt::TextInput{LinkEntry, text});
        run([&] {
            link.Setup(EVENT::Timer);
            link.CHECKURLS = 1;
            link.AddItem(LinkEntry, std::nullopt, 0, std::nullopt, 1, 1);
            link.RecheckItems(0);
        });
    }

    void click(int x, int y)
    {
        harness->send(rt::MouseInput{rt::MouseInput::Kind::Press, KEY::MouseLeft, x, y});
        harness->send(rt::MouseInput{rt::MouseInput::Kind::Release, KEY::MouseLeft, x, y});
    }

    testing_support::XdgDesktop& desktop = testing_support::XdgDesktop::shared();
    Zephlink link;
    std::unique_ptr<RuntimeHarness> harness;
};

TEST_F(ZephlinkTest, addItem_numbersListStylesAndReadsFlags)
{
    start();
    const auto items = run([&] {
        link.Setup();
        link.AddItem(List, "1", 0x0000FF);   // style left out, colour given: 2
        link.AddItem(List, "2");             // highest + 2: 4
        link.AddItem(List, "3", 0, 0, 10);   // asked for more: 10
        link.AddItem(List, "4", 0, 0, 3);    // highest + 2: 12
        link.AddItem(List, "5", -1, -1, -2); // -1 leaves the colours 0
        link.AddItem(OtherEntry, std::string(), 5, -1, 31);
        return *link.ITEMQ;
    });
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].STYLE, 2);
    EXPECT_EQ(items[1].STYLE, 4);
    EXPECT_EQ(items[2].STYLE, 10);
    EXPECT_EQ(items[3].STYLE, 12);
    EXPECT_EQ(items[4].STYLE, 14);
    EXPECT_EQ(items[4].HANDCURSOR, 1);
    EXPECT_EQ(items[4].NORMAL, 0);
    EXPECT_EQ(items[4].COLUMN, 5);
    EXPECT_EQ(items[5].UNDERLINE, 1);
    EXPECT_EQ(items[5].USEEVENT, 15);
    EXPECT_EQ(items[5].NORMAL, 5);
    EXPECT_EQ(items[5].BRIGHT, -1);
    EXPECT_EQ(link.HANDCURSOR, 0);
    // The first link column's look: underlined style 2 in its colour, used by column 1; no hover style.
    EXPECT_EQ(readNumber(List, PROP::StyleFontStyle, 2), FONT::Underline);
    EXPECT_EQ(readNumber(List, PROP::StyleTextColor, 2), 0x0000FF);
    EXPECT_EQ(readNumber(List, PROP::ColumnStyle, 1), 2);
    EXPECT_EQ(readNumber(OtherEntry, PROP::FontColor), 5);
}

TEST_F(ZephlinkTest, entryLink_looksLikeALinkOnlyWhileAProgramIsRegistered)
{
    start();
    run([] { rt::SetProperty(LinkEntry, PROP::FontColor, "255"); });
    setUpEntryLink(makeFile("notes.txt").string());
    auto expectLink = [&](bool live) {
        EXPECT_EQ(readNumber(LinkEntry, PROP::FontColor), live ? 0 : 255);
        EXPECT_EQ(readNumber(LinkEntry, PROP::FontStyle) & FONT::Underline, live ? FONT::Underline : 0);
        EXPECT_EQ(read(LinkEntry, PROP::Cursor), live ? "~hand2.cur" : "");
        EXPECT_EQ(readNumber(LinkEntry, PROP::Alrt, 1), live ? KEY::MouseLeft : 0);
    };
    expectLink(true);
    EXPECT_EQ(run([&] { return link.ITEMQ->at(0).USEEVENT; }), EVENT::AlertKey);

    harness->send(rt::TextInput{LinkEntry, "report.orphan"});
    run([&] { link.RecheckItems(LinkEntry); });
    expectLink(false);
    harness->send(rt::TextInput{LinkEntry, "other.txt"});
    run([&] { link.RecheckItems(LinkEntry); });
    expectLink(true);
    harness->send(rt::TextInput{LinkEntry, ""});
    run([&] { link.RecheckItems(LinkEntry); });
    expectLink(false);
}

TEST_F(ZephlinkTest, entryClick_firstOnlyFocusesThenOpensWithTheRegisteredProgram)
{
    start();
    const fs::path file = makeFile("notes.txt");
    setUpEntryLink(file.string());
    run([] { rt::FocusControl(OtherEntry); });

    click(px(30), py(33));
    EXPECT_EQ(run([] { return rt::CurrentWindow()->focus(); }), LinkEntry);
    EXPECT_TRUE(desktop.launches().empty());

    click(px(30), py(33));
    EXPECT_EQ(desktop.waitForLaunches(1), std::vector<std::string>{"text-viewer " + file.string()});
    EXPECT_TRUE(harness->backend.messages().empty());
}

TEST_F(ZephlinkTest, inactiveEntry_opensNothingWhenClicked)
{
    start();
    setUpEntryLink(makeFile("report.orphan").string());
    run([] { rt::FocusControl(LinkEntry); });
    click(px(30), py(33));
    click(px(30), py(33));
    harness->settle();
    EXPECT_TRUE(win32::Launches().empty());
    EXPECT_TRUE(harness->backend.messages().empty());
}

TEST_F(ZephlinkTest, runUrl_tellsMailAddressesFromPaths)
{
    start();
    const fs::path atFolder = makeFile("jo@home/notes.txt");
    run([&] {
        link.Setup(EVENT::Timer);
        for (const std::string& text :
             {std::string("jo@example.org"), atFolder.string(), std::string("MAILTO:x@y.org"), std::string("   ")}) {
            link.URLTORUN = text;
            link.RunURL(0, -1);
        }
    });
    EXPECT_THAT(desktop.waitForLaunches(3),
                testing::UnorderedElementsAre("mail-client mailto:jo@example.org", "text-viewer " + atFolder.string(),
                                              "mail-client MAILTO:x@y.org"));
}

TEST_F(ZephlinkTest, failedLaunch_showsTheShellErrorWithItsCodeAndCommand)
{
    start();
    const std::string missing = (desktop.root() / "files/missing.txt").string();
    const std::string orphan = makeFile("report.orphan").string();
    run([&] {
        link.Setup();
        link.URLTORUN = missing;
        link.RunURL(0, 0);
        link.URLTORUN = orphan;
        link.RunURL(0, 0);
    });
    const auto messages = harness->backend.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "(2) The specified file was not found. File:|" + missing);
    EXPECT_EQ(messages[0].caption, "Shell Execute Error:2");
    EXPECT_EQ(messages[0].icon, rt::ICON::Information);
    EXPECT_EQ(messages[1].text,
              "(31) There is no application associated with the given file name extension. File:|" + orphan);
    EXPECT_EQ(messages[1].caption, "Shell Execute Error:31");
}

TEST_F(ZephlinkTest, findProgram_byKindOfLinkText)
{
    start();
    struct Row {
        std::string text;
        int found;
    };
    const std::vector<Row> rows = {
        {"notes.txt", 1},
        {"archive.tar.gz", 1},
        {"report.orphan", 0},
        {"README", 0},
        {"C:\\My.Folder\\readme", 0},
        {"", 0},
        {"www.example.org", 1},
        {"http://example.org/a", 1},
        {"jo@example.org", 1},
        {"/home/jo@work/notes.txt", 1},
        {"/home/jo@work/data.orphan", 0},
        {"C:\\jo@work\\data.orphan", 0},
    };
    const auto answers = run([&] {
        link.Setup();
        std::vector<int> found;
        for (const Row& row : rows) {
            found.push_back(link.FindProgram(row.text));
        }
        return found;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(answers[i], rows[i].found) << rows[i].text;
    }
    EXPECT_THAT(link.HYPERBROWSER, testing::HasSubstr("web-browser"));
    EXPECT_THAT(link.HYPEREMAIL, testing::HasSubstr("mail-client"));
}

// Without a mail program, or with one whose command is too long to read (the query fails as it does not
// fit its buffer, and what it leaves behind must not count), a mail address is no link.
TEST_F(ZephlinkTest, noReadableMailProgram_mailAddressesAreNotLinks)
{
    struct Row {
        const char* change;
        std::function<void(testing_support::XdgDesktop&)> apply;
    };
    const Row rows[] = {
        {"no mail program", [](auto& changed) { changed.removeProgram("varida-mail.desktop"); }},
        {"a mail command of 250 more characters",
         [](auto& changed) { changed.lengthenCommand("varida-mail.desktop", 250); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        testing_support::inChildProcess([&] {
            testing_support::XdgDesktop changed;
            row.apply(changed);
            start();
            const auto found = run([&] {
                link.Setup();
                return link.FindProgram("jo@example.org");
            });
            if (found != 0 || !link.HYPEREMAIL.empty()) {
                std::fprintf(stderr, "found %d, mail command \"%s\"\n", found, link.HYPEREMAIL.c_str());
                return false;
            }
            return true;
        });
    }
}

TEST_F(ZephlinkTest, debugSwitches_writeTheirLinesToStandardError)
{
    start();
    struct Row {
        std::vector<std::string> switches;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    const std::vector<Row> rows = {
        {{"/ZLdbgReg"}, {}, {"Zephlink"}},
        {{"/ZLDebug"},
         {"Zephlink: In AddItem: 10 URL:  Norm: 0 Brt: 0 InActCol: -1 Style: 0 Col: 0 UnderLine: 1 Event: 15 Cur: 0 "
          "NStl: 00 StdA: 1\n",
          "Zephlink: Failed Reg Check on:\n"},
         {"Tried("}},
        {{"/ZLDEBUG", "/ZLdbgReg"},
         {"Zephlink: Tried(1): orphanfile\\shell\\open\\command\r\nReturned:2\n",
          "Zephlink: Tried(3+): application/x-varida-orphan\\shell\\open\\command\r\nReturned:2\n",
          "Zephlink: RegQueryValue: 2\r\n RegSubkeyName: orphanfile\\shell\\open\\command"},
         {}},
    };
    for (const Row& row : rows) {
        rt::setCommandLine(row.switches);
        testing::internal::CaptureStderr();
        run([&] {
            link.Setup(EVENT::Timer);
            link.CHECKURLS = 1;
            link.AddItem(LinkEntry, std::nullopt, 0, std::nullopt, 1, 1);
            link.RecheckItems(0);
            link.FindProgram("data.orphan");
        });
        const std::string written = testing::internal::GetCapturedStderr();
        for (const std::string& line : row.expected) {
            EXPECT_THAT(written, testing::HasSubstr(line)) << row.switches[0];
        }
        for (const std::string& text : row.absent) {
            EXPECT_THAT(written, testing::Not(testing::HasSubstr(text))) << row.switches[0];
        }
    }
    rt::setCommandLine(std::vector<std::string>{"/ZLDebug"});
    testing::internal::CaptureStderr();
    run([&] { link.WriteDebug(std::string(2000, 'x') + "   "); });
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.size(), 1023u + 1u);
    EXPECT_TRUE(line.starts_with("Zephlink: xxx"));
}

TEST_F(ZephlinkTest, mailEncoding_escapesOnlyWhatTheMailProgramCannotTake)
{
    start();
    struct Row {
        std::string link;
        std::string encoded;
    };
    const std::vector<Row> rows = {
        {"jo@x.org?subject=Hi there&body=See you; bye", "jo@x.org?subject=Hi there&body=See%20you%3B%20bye"},
        {"jo@x.org?Subject=Hi there", "jo@x.org?Subject=Hi%20there"},
        {"jo@x.org?body=100%", "jo@x.org?body=100%25"},
        {"jo@x.org?body=%41%4G&x=1\t\xE9", "jo@x.org?body=%41%254G%26x=1%09\xE9"},
        {"jo@x.org&ccx=1", "jo@x.org&ccx=1"},
    };
    const auto results = run([&] {
        link.Setup();
        link.ENCODEEMAILS = 1;
        std::vector<std::string> encoded;
        for (const Row& row : rows) {
            link.URLTORUN = row.link;
            link.RunURL(0, 0);
            encoded.push_back(rt::CLIP(link.URLTORUN));
        }
        return encoded;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(results[i], rows[i].encoded);
    }
}

TEST_F(ZephlinkTest, textLink_hoverBrightensAndTheTimerEndsIt)
{
    start();
    run([&] {
        rt::SetProperty(0, PROP::Timer, "2");
        link.Setup(EVENT::Timer);
        link.AddTextItem(Label, "www.example.org", 0x000080, 0xFF0000, FONT::Regular | FONT::Underline,
                         FONT::Bold | FONT::Underline);
    });
    const int overlay = Label + hyperlink::OverlayOffset;
    EXPECT_EQ(readNumber(overlay, PROP::Type), static_cast<int>(rt::ControlType::REGION));
    EXPECT_EQ(read(overlay, PROP::Cursor), "~hand2.cur");
    EXPECT_EQ(readNumber(overlay, PROP::Width), readNumber(Label, PROP::Width));

    harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, px(20), py(13)});
    EXPECT_EQ(readNumber(Label, PROP::FontColor), 0xFF0000);
    EXPECT_EQ(readNumber(Label, PROP::FontStyle), FONT::Bold | FONT::Underline);

    harness->send(rt::MouseInput{rt::MouseInput::Kind::Leave, 0, 0, 0});
    harness->send(rt::MouseInput{rt::MouseInput::Kind::Move, 0, px(200), py(140)});
    for (int i = 0; i < 100 && readNumber(Label, PROP::FontColor) != 0x000080; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(readNumber(Label, PROP::FontColor), 0x000080);
    EXPECT_EQ(readNumber(Label, PROP::FontStyle), FONT::Regular | FONT::Underline);
}

TEST_F(ZephlinkTest, inactiveTextLink_takesItsParentsLook)
{
    start();
    run([&] {
        rt::SetProperty(Group, PROP::FontColor, "128");
        rt::SetProperty(Group, PROP::FontStyle, "700");
        link.Setup();
        link.CHECKURLS = 1;
        link.AddTextItem(GroupLabel, "report.orphan", 0xFF);
        link.RecheckItems(0);
    });
    EXPECT_EQ(readNumber(GroupLabel, PROP::FontColor), 128);
    EXPECT_EQ(readNumber(GroupLabel, PROP::FontStyle), 700);
    EXPECT_EQ(read(GroupLabel + hyperlink::OverlayOffset, PROP::Cursor), "");
    EXPECT_EQ(readNumber(GroupLabel + hyperlink::OverlayOffset, PROP::Disable), 1);
}

TEST_F(ZephlinkTest, columnChange_keepsListItemsOnTheirColumns)
{
    start();
    const auto result = run([&] {
        link.Setup();
        link.AddItem(List, "1", 0xFF);
        link.AddItem(List, "3", 0xFF00);
        link.TrackColumns(List);
        // File and Name change places.
        rt::SetProperty(List, PROP::Format, "60L(2)|M~File~@s40@#3#40L(2)|M~Size~@s20@#2#40L(2)|M~Name~@s20@#1#");
        return link.TakeColumnChange(List);
    });
    EXPECT_EQ(result, 0);
    const auto items = run([&] { return *link.ITEMQ; });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].COLUMN, 3);
    EXPECT_EQ(items[0].NORMAL, 0xFF);
    EXPECT_EQ(items[1].COLUMN, 1);
    EXPECT_EQ(items[1].NORMAL, 0xFF00);

    // Moves given by the caller: the same old column twice finds its item only once.
    hyperlink::ColumnTable olds{};
    hyperlink::ColumnTable news{};
    olds[0] = 3;
    news[0] = 2;
    olds[1] = 3;
    news[1] = 1;
    EXPECT_EQ(run([&] { return link.TakeColumnChange(List, &olds, &news); }), 2);
    // A move to column 0 parks the item beyond every column.
    olds = {};
    news = {};
    olds[0] = 1;
    EXPECT_EQ(run([&] { return link.TakeColumnChange(List, &olds, &news); }), 0);
    const auto parked = run([&] { return *link.ITEMQ; });
    EXPECT_GE(std::max(parked[0].COLUMN, parked[1].COLUMN), 1024);
}

} // namespace

namespace {

TEST_F(ZephlinkTest, getListUrl_answersTheAddressOrAMailbox)
{
    start();
    const auto texts = run([&] {
        link.Setup();
        link.AddItem(List, "3");
        return std::vector<std::string>{
            link.GetListURL(List, "3"),
            link.GetListURL(List, "jo@x.org", "Jo", "Ray"),
            link.GetListURL(List, "jo@x.org", " ", "Ray"),
            link.GetListURL(List, "jo@x.org", "", ""),
            link.GetListURL(List, "jo.txt", "Jo", "Ray"),
            link.GetListURL(LinkEntry, "3"),
        };
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "\"Jo Ray <jo@x.org>\"", "\"Ray <jo@x.org>\"", "\" <jo@x.org>\"",
                                               "jo.txt", ""}));
}

} // namespace
