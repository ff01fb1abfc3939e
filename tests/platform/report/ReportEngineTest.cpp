// The report engine on the item report's layout: bands through their pictures, pagination, break groups,
// page bands on every page, and bodies that grow and continue over pages.
#include "platform/report/ReportEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rt::BandItem;
using rt::ItemRect;
using rt::PageItem;
using rt::PageModel;
using rt::ReportBand;
using rt::ReportDefinition;
using rt::ReportEngine;
using rt::ReportFont;
using rt::ReportPage;
using rt::ReportRect;
using rt::ReportString;
using rt::ReportText;
using rt::ReportValues;

constexpr int detailBand = 3;
constexpr int areaTop = 850;
constexpr int areaBottom = 850 + 10333;
constexpr int detailHeight = 1823;
constexpr int groupFooterHeight = 313;

ReportFont boldFont()
{
    ReportFont font;
    font.bold = true;
    return font;
}

ReportString label(int x, int y, std::optional<int> width, std::optional<int> height, std::string text)
{
    return ReportString{ItemRect{x, y, width, height}, std::move(text), {}, {}, boldFont()};
}

ReportString field(int x, int y, int width, int height, std::string name, std::string_view picture)
{
    return ReportString{ItemRect{x, y, width, height}, {}, std::move(name), *rt::Picture::parse(picture), {}};
}

// The item report: four labelled lines and the rich-text body below them, in a break group on the body.
ReportDefinition itemReport()
{
    ReportDefinition report;
    report.name = "REPORT";
    report.title = "Varida Report";
    report.printingArea = ReportRect{250, areaTop, 7750, 10333};
    report.pageHeader = ReportBand{1, "?HEADER", 250, 250, 7750, 302, {label(0, 20, 7750, 220, "")}};
    ReportBand detail{detailBand, "?DETAIL", 0, 0, 7750, detailHeight, {}};
    detail.items = {
        label(10, 63, 1010, 167, "ID"),
        field(1625, 63, 1365, 167, "ZOR:ID", "s8"),
        label(10, 344, 1063, 167, "Keywords"),
        field(1625, 313, 2813, 167, "ZOR:KEYWORDS", "s100"),
        field(1625, 604, 5677, 167, "ZOR:SUBJECT", "s100"),
        label(10, 625, 1031, 167, "Subject"),
        rt::ReportTextBox{ReportRect{21, 1031, 7604, 719}, "ZOR:ITEM"},
        field(1625, 823, 5667, 167, "ZOR:ITEMFILENAME", "s99"),
        label(10, 833, std::nullopt, std::nullopt, "File Location:"),
    };
    report.breakGroup =
        rt::BreakGroup{"ITEMTEXT", std::nullopt, {detail}, ReportBand{0, "", 0, 0, {}, groupFooterHeight, {}}};
    report.pageFooter = ReportBand{13, "?FOOTER", 250, 11188, 7750, 406, {}};
    report.pageForm = ReportBand{14, "?FORM", 250, 250, 7750, 11188, {}};
    return report;
}

ReportText plainText(const std::string& text)
{
    return ReportText{{rt::ReportParagraph{rt::ReportAlignment::Left, {{text, {}}}}}};
}

ReportValues item(const std::string& id, const std::string& body, const std::string& keywords = "keys",
                  const std::string& subject = "subject", const std::string& file = "/home/a/notes.txt")
{
    ReportValues values;
    values.texts = {{"ITEMTEXT", body},
                    {"ZOR:ID", id},
                    {"ZOR:KEYWORDS", keywords},
                    {"ZOR:SUBJECT", subject},
                    {"ZOR:ITEMFILENAME", file}};
    values.richTexts = {{"ZOR:ITEM", plainText(body)}};
    return values;
}

const PageItem* findText(const ReportPage& page, std::string_view text)
{
    auto found = std::find_if(page.items.begin(), page.items.end(), [&](const PageItem& item) {
        return item.kind == PageItem::Kind::Text && item.text == text;
    });
    return found == page.items.end() ? nullptr : &*found;
}

std::vector<std::string> textsOf(const ReportPage& page)
{
    std::vector<std::string> texts;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Text) {
            texts.push_back(item.text);
        }
    }
    return texts;
}

std::string numberedWord(int n)
{
    std::string digits = std::to_string(n);
    return "w" + std::string(4 - digits.size(), '0') + digits;
}

std::string numberedWords(int count)
{
    std::string words;
    for (int n = 1; n <= count; ++n) {
        words += (n > 1 ? " " : "") + numberedWord(n);
    }
    return words;
}

TEST(ReportEngine, oneItemPrintsItsDetailBandThroughThePictures)
{
    ReportEngine engine(itemReport());
    std::string keywords(120, 'k');
    ASSERT_TRUE(engine.PrintBand(detailBand, item("123456789", "The body.", keywords, "A subject", "/tmp/x.doc")));
    PageModel model = engine.Finish();

    ASSERT_EQ(model.pages.size(), 1u);
    const ReportPage& page = model.pages[0];
    // The header's title is empty and the footer and form have no items: only the band is on the page.
    EXPECT_EQ(textsOf(page), (std::vector<std::string>{"ID", "12345678", "Keywords", std::string(100, 'k'), "A subject",
                                                       "Subject", "/tmp/x.doc", "File Location:", "The body."}));

    const PageItem* id = findText(page, "12345678");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->rect, (ReportRect{250 + 1625, areaTop + 63, 1365, 167}));
    EXPECT_EQ(id->band, detailBand);
    EXPECT_FALSE(id->font.bold);

    const PageItem* idLabel = findText(page, "ID");
    ASSERT_NE(idLabel, nullptr);
    EXPECT_TRUE(idLabel->font.bold);
    EXPECT_EQ(idLabel->font.name, "MS Sans Serif");
    EXPECT_EQ(idLabel->font.points, 8);

    // A string without a size gets the size of its text.
    const PageItem* fileLabel = findText(page, "File Location:");
    ASSERT_NE(fileLabel, nullptr);
    EXPECT_EQ(fileLabel->rect, (ReportRect{250 + 10, areaTop + 833, 14 * 56, 133}));

    const PageItem* body = findText(page, "The body.");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->rect.x, 250 + 21);
    EXPECT_EQ(body->rect.y, areaTop + 1031);
}

TEST(ReportEngine, itemsFollowEachOtherAndOneThatDoesNotFitStartsTheNextPageWhole)
{
    ReportEngine engine(itemReport());
    for (int n = 1; n <= 5; ++n) {
        engine.PrintBand(detailBand, item(std::to_string(n), "Body of item " + std::to_string(n)));
    }
    PageModel model = engine.Finish();

    // Each item is its own break value, so its group footer follows it. The fifth would end below the
    // printing area; it moves to the next page whole, even though its body could be cut before its line.
    struct Row {
        std::string id;
        std::size_t page;
        int top;
    };
    const int itemStep = detailHeight + groupFooterHeight;
    const Row rows[] = {
        {"1", 0, areaTop},
        {"2", 0, areaTop + itemStep},
        {"3", 0, areaTop + 2 * itemStep},
        {"4", 0, areaTop + 3 * itemStep},
        {"5", 1, areaTop},
    };
    ASSERT_EQ(model.pages.size(), 2u);
    for (const Row& row : rows) {
        const PageItem* id = findText(model.pages[row.page], row.id);
        ASSERT_NE(id, nullptr) << row.id;
        EXPECT_EQ(id->rect.y, row.top + 63) << row.id;
        const PageItem* body = findText(model.pages[row.page], "Body of item " + row.id);
        ASSERT_NE(body, nullptr) << row.id;
        EXPECT_EQ(body->rect.y, row.top + 1031) << row.id;
    }
}

TEST(ReportEngine, bodyLongerThanAPageIsPrintedWholeAcrossPages)
{
    const int wordCount = 4000; // about 180 lines: three pages
    ReportEngine engine(itemReport());
    engine.PrintBand(detailBand, item("7", numberedWords(wordCount)));
    PageModel model = engine.Finish();

    ASSERT_EQ(model.pages.size(), 3u);
    std::vector<std::string> words;
    for (std::size_t p = 0; p < model.pages.size(); ++p) {
        std::vector<const PageItem*> lines;
        for (const PageItem& pageItem : model.pages[p].items) {
            if (pageItem.kind == PageItem::Kind::Text && pageItem.text.starts_with("w")) {
                lines.push_back(&pageItem);
            }
            // Nothing of the band reaches past the bottom of the printing area.
            EXPECT_LE(pageItem.rect.y + pageItem.rect.height, areaBottom) << "page " << p;
        }
        ASSERT_FALSE(lines.empty()) << "page " << p;
        // The body continues at the top of the printing area, under the page header.
        EXPECT_EQ(lines.front()->rect.y, p == 0 ? areaTop + 1031 : areaTop) << "page " << p;
        for (const PageItem* line : lines) {
            std::string_view rest = line->text;
            while (!rest.empty()) {
                auto gap = rest.find(' ');
                words.emplace_back(rest.substr(0, gap));
                rest.remove_prefix(gap == std::string_view::npos ? rest.size() : gap + 1);
            }
        }
    }
    ASSERT_EQ(words.size(), static_cast<std::size_t>(wordCount));
    for (int n = 1; n <= wordCount; ++n) {
        ASSERT_EQ(words[n - 1], numberedWord(n));
    }
    // The labelled lines print once, on the first page.
    EXPECT_NE(findText(model.pages[0], "ID"), nullptr);
    EXPECT_EQ(findText(model.pages[1], "ID"), nullptr);
}

TEST(ReportEngine, pageFormHeaderAndFooterPrintOnEveryPage)
{
    ReportDefinition report = itemReport();
    report.pageForm->items = {rt::ReportBox{ReportRect{0, 0, 7750, 11188}, 10}};
    report.pageHeader->items = {label(0, 20, 7750, 220, "Varida Report")};
    report.pageFooter->items = {field(0, 100, 3000, 167, "ZOR:ID", "s8")};
    ReportEngine engine(report);
    engine.PrintBand(detailBand, item("1", "short"));
    engine.PrintBand(detailBand, item("2", numberedWords(3000)));
    engine.PrintBand(detailBand, item("3", "short"));
    PageModel model = engine.Finish();

    ASSERT_GE(model.pages.size(), 3u);
    for (std::size_t p = 0; p < model.pages.size(); ++p) {
        const ReportPage& page = model.pages[p];
        ASSERT_FALSE(page.items.empty());
        // The form is drawn first so everything else lies on top of it.
        EXPECT_EQ(page.items.front().kind, PageItem::Kind::Box) << "page " << p;
        EXPECT_EQ(page.items.front().rect, (ReportRect{250, 250, 7750, 11188})) << "page " << p;
        const PageItem* header = findText(page, "Varida Report");
        ASSERT_NE(header, nullptr) << "page " << p;
        EXPECT_EQ(header->rect, (ReportRect{250, 270, 7750, 220}));
        auto footers = std::count_if(page.items.begin(), page.items.end(),
                                     [](const PageItem& pageItem) { return pageItem.band == 13; });
        EXPECT_EQ(footers, 1) << "page " << p;
    }
    // The footer shows the values of the last band on its page.
    const PageItem& lastFooter = model.pages.back().items.back();
    EXPECT_EQ(lastFooter.band, 13);
    EXPECT_EQ(lastFooter.text, "3");
    EXPECT_EQ(lastFooter.rect.y, 11188 + 100);
    const PageItem& firstFooter = model.pages.front().items.back();
    EXPECT_EQ(firstFooter.text, "2");
}

TEST(ReportEngine, breakGroupFooterPrintsWhenTheBreakValueChanges)
{
    ReportDefinition report = itemReport();
    report.breakGroup->header = ReportBand{20, "", 0, 0, {}, 200, {field(0, 0, 3000, 167, "ITEMTEXT", "")}};
    report.breakGroup->footer->items = {field(0, 0, 3000, 167, "ZOR:ID", "")};
    report.breakGroup->footer->number = 21;
    ReportEngine engine(report);
    engine.PrintBand(detailBand, item("1", "same"));
    engine.PrintBand(detailBand, item("2", "same"));
    engine.PrintBand(detailBand, item("3", "other"));
    PageModel model = engine.Finish();

    ASSERT_EQ(model.pages.size(), 1u);
    std::vector<std::string> groupTexts;
    for (const PageItem& pageItem : model.pages[0].items) {
        if (pageItem.band == 20 || pageItem.band == 21) {
            groupTexts.push_back((pageItem.band == 20 ? "header " : "footer ") + pageItem.text);
        }
    }
    // A footer shows the last values of its group, a header the first of the next.
    EXPECT_EQ(groupTexts, (std::vector<std::string>{"header same", "footer 2", "header other", "footer 3"}));

    const PageItem* secondId = findText(model.pages[0], "2");
    ASSERT_NE(secondId, nullptr);
    EXPECT_EQ(secondId->rect.y, areaTop + 200 + detailHeight + 63);
}

TEST(ReportEngine, textBoxGrowthMovesItemsBelowItAndStretchesFramesAroundIt)
{
    ReportDefinition report;
    report.printingArea = ReportRect{0, 0, 8000, 10000};
    ReportBand band{5, "", 0, 0, {}, 400, {}};
    band.items = {
        rt::ReportBox{ReportRect{0, 0, 600, 200}, 10},
        rt::ReportTextBox{ReportRect{20, 20, 560, 133}, "BODY"},
        ReportString{ItemRect{0, 250, 1000, 133}, "below", {}, {}, {}},
        ReportString{ItemRect{700, 50, 1000, 133}, "beside", {}, {}, {}},
    };
    report.details = {band};
    ReportEngine engine(report);
    ReportValues values;
    values.richTexts = {{"BODY", plainText("aaaa bbbb cccc dddd eeee")}}; // three lines of 133
    engine.PrintBand(5, values);
    engine.PrintBand(5, values);
    PageModel model = engine.Finish();

    ASSERT_EQ(model.pages.size(), 1u);
    const int growth = 3 * 133 - 133;
    const ReportPage& page = model.pages[0];
    EXPECT_EQ(page.items[0].rect, (ReportRect{0, 0, 600, 200 + growth}));
    const PageItem* below = findText(page, "below");
    const PageItem* beside = findText(page, "beside");
    ASSERT_NE(below, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(below->rect.y, 250 + growth);
    EXPECT_EQ(beside->rect.y, 50);
    // The second band starts below the first one's grown height.
    ASSERT_GT(page.items.size(), 6u);
    EXPECT_EQ(page.items[6].kind, PageItem::Kind::Box);
    EXPECT_EQ(page.items[6].rect.y, 400 + growth);
}

TEST(ReportEngine, boxAroundABodyLongerThanAPageIsDrawnInPartsOnEachPage)
{
    ReportDefinition report;
    report.printingArea = ReportRect{0, 1000, 8000, 2000};
    ReportBand band{5, "", 0, 0, {}, 300, {}};
    band.items = {
        rt::ReportBox{ReportRect{0, 0, 8000, 300}, 10},
        rt::ReportTextBox{ReportRect{100, 100, 560, 133}, "BODY"},
    };
    report.details = {band};
    ReportEngine engine(report);
    ReportValues values;
    values.richTexts = {{"BODY", plainText(numberedWords(40))}}; // 40 lines of 133: 5320 high
    engine.PrintBand(5, values);
    PageModel model = engine.Finish();

    ASSERT_EQ(model.pages.size(), 3u);
    int boxHeight = 0;
    int lines = 0;
    for (const ReportPage& page : model.pages) {
        ASSERT_EQ(page.items.front().kind, PageItem::Kind::Box);
        EXPECT_EQ(page.items.front().rect.y, 1000);
        boxHeight += page.items.front().rect.height;
        lines += static_cast<int>(page.items.size()) - 1;
        for (const PageItem& pageItem : page.items) {
            EXPECT_LE(pageItem.rect.y + pageItem.rect.height, 3000);
        }
    }
    EXPECT_EQ(boxHeight, 300 + 40 * 133 - 133);
    EXPECT_EQ(lines, 40);
}

TEST(ReportEngine, reportWithoutBandsHasNoPages)
{
    ReportEngine engine(itemReport());
    EXPECT_TRUE(engine.Finish().pages.empty());
}

TEST(ReportEngine, bandsThatAreNotPrintedByNumberAreRefused)
{
    ReportEngine engine(itemReport());
    for (int band : {0, 1, 13, 14, 99}) {
        EXPECT_FALSE(engine.PrintBand(band, item("1", "body"))) << band;
    }
    EXPECT_TRUE(engine.Finish().pages.empty());
}

TEST(ReportEngine, finishStartsAFreshReport)
{
    ReportEngine engine(itemReport());
    engine.PrintBand(detailBand, item("1", "first"));
    ASSERT_EQ(engine.Finish().pages.size(), 1u);

    engine.PrintBand(detailBand, item("2", "second"));
    PageModel second = engine.Finish();
    ASSERT_EQ(second.pages.size(), 1u);
    EXPECT_EQ(findText(second.pages[0], "first"), nullptr);
    const PageItem* id = findText(second.pages[0], "2");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->rect.y, areaTop + 63);
}

} // namespace

namespace {

// Sets every paragraph as one line of a fixed height, and measures every text as one fixed width.
class LineTypesetter final : public rt::Typesetter {
public:
    static constexpr int LineHeight = 300;
    static constexpr int Width = 1234;

    int textWidth(std::string_view, const ReportFont&) const override { return Width; }
    int lineHeight(const ReportFont&) const override { return 200; }
    std::vector<rt::TextLine> setBody(const rt::RichDocument& body, int width) const override
    {
        widths.push_back(width);
        std::vector<rt::TextLine> lines;
        for (const rt::RichParagraph& paragraph : body.paragraphs) {
            rt::TextLine line;
            line.height = LineHeight;
            PageItem word;
            word.text = paragraph.runs.empty() ? std::string() : paragraph.runs.front().text;
            word.rect = {100, 50, 500, 200};
            line.items.push_back(word);
            lines.push_back(line);
        }
        return lines;
    }

    mutable std::vector<int> widths;
};

rt::RichDocument numberedBody(int paragraphs)
{
    rt::RichDocument body;
    for (int n = 1; n <= paragraphs; ++n) {
        rt::RichParagraph paragraph;
        paragraph.bullet = rt::BulletStyle::Arabic;
        paragraph.runs.push_back({rt::RichCharFormat{}, "entry " + std::to_string(n)});
        body.paragraphs.push_back(paragraph);
    }
    return body;
}

} // namespace

TEST(ReportEngine, bodySetByTheTypesetter_growsItsBoxAndContinuesOnTheNextPage)
{
    LineTypesetter typesetter;
    ReportEngine engine(itemReport(), typesetter);
    ReportValues values = item("1", "body");
    values.bodies["ZOR:ITEM"] = numberedBody(40); // 40 lines of 300: more than the first page holds
    engine.PrintBand(detailBand, values);
    const PageModel model = engine.Finish();

    ASSERT_EQ(typesetter.widths, std::vector<int>{7604}) << "set once, at the text box's width";
    ASSERT_EQ(model.pages.size(), 2U);
    const PageItem* first = findText(model.pages[0], "entry 1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.x, 250 + 21 + 100);
    EXPECT_EQ(first->rect.y, areaTop + 1031 + 50) << "placed within its line, from the box's top";
    const PageItem* second = findText(model.pages[0], "entry 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.y - first->rect.y, LineTypesetter::LineHeight);
    const PageItem* continued = findText(model.pages[1], "entry 40");
    ASSERT_NE(continued, nullptr);
    for (const PageItem& pageItem : model.pages[0].items) {
        EXPECT_LE(pageItem.rect.y + pageItem.rect.height, areaBottom);
    }
    // A label without a width of its own is as wide as the typesetter measures it.
    const PageItem* location = findText(model.pages[0], "File Location:");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->rect.width, LineTypesetter::Width);
}

TEST(ReportEngine, bodyWithoutATypesetter_printsItsListLabels)
{
    ReportEngine engine(itemReport());
    ReportValues values = item("1", "body");
    values.bodies["ZOR:ITEM"] = numberedBody(3);
    engine.PrintBand(detailBand, values);
    const PageModel model = engine.Finish();
    ASSERT_EQ(model.pages.size(), 1U);
    std::string printed;
    for (const std::string& text : textsOf(model.pages[0])) {
        printed += text + "|";
    }
    EXPECT_NE(printed.find("1. entry 1|2. entry 2|3. entry 3|"), std::string::npos) << printed;
}
