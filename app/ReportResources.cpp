// The reports' progress window "PROGRESSWINDOW" and the item report "REPORT".
#include "ResourceHelpers.h"
#include "WindowResources.h"
#include "platform/report/ReportDefinition.h"

namespace app {

namespace {

using rt::ControlType;

rt::WindowDefinition progressWindow(std::string resourceKey)
{
    rt::WindowDefinition window;
    window.resourceKey = std::move(resourceKey);
    window.name = "PROGRESSWINDOW";
    window.caption = "Report Varida";
    window.at = rt::Rect{-1, -1, 142, 59};
    window.font = rt::FontDefinition{"MS Sans Serif", 8, 400};

    auto cancel = Item(4, "?PROGRESS:CANCEL", ControlType::BUTTON, "Cancel", rt::Rect{46, 42, 49, 15});
    cancel.tip = "Cancel Report";
    cancel.icon = "WACANCEL.ICO";
    window.controls = {
        PercentBar(1, "?PROGRESS:THERMOMETER", rt::Rect{15, 15, 111, 12}),
        Item(2, "?PROGRESS:USERSTRING", ControlType::STRING, {}, rt::Rect{0, 3, 141, 10}),
        Item(3, "?PROGRESS:PCTTEXT", ControlType::STRING, {}, rt::Rect{0, 30, 141, 10}),
        cancel,
    };
    return window;
}

rt::ReportFont boldFont()
{
    rt::ReportFont font;
    font.bold = true;
    return font;
}

rt::ReportString label(std::string text, rt::ItemRect rect)
{
    rt::ReportString item;
    item.rect = rect;
    item.text = std::move(text);
    item.font = boldFont();
    return item;
}

rt::ReportString field(std::string name, std::string_view picture, rt::ItemRect rect)
{
    rt::ReportString item;
    item.rect = rect;
    item.field = std::move(name);
    item.picture = rt::Picture::parse(picture).value();
    return item;
}

rt::ReportBand band(int number, std::string name, int x, int y, std::optional<int> width, int height)
{
    rt::ReportBand result;
    result.number = number;
    result.label = std::move(name);
    result.x = x;
    result.y = y;
    result.width = width;
    result.height = height;
    return result;
}

} // namespace

void AddReportWindows()
{
    rt::AddWindowDefinition(progressWindow("varida$varida003"));
    rt::AddWindowDefinition(progressWindow("varida$varida006"));
}

rt::ReportDefinition ItemReportDefinition()
{
    rt::ReportDefinition report;
    report.name = "REPORT";
    report.title = "Varida Report";
    report.font = rt::ReportFont{};
    report.printingArea = rt::ReportRect{250, 850, 7750, 10333};

    rt::ReportBand header = band(1, "?HEADER", 250, 250, 7750, 302);
    rt::ReportString title;
    title.rect = rt::ItemRect{0, 20, 7750, 220};
    title.font = boldFont();
    header.items.emplace_back(title);
    report.pageHeader = header;

    rt::ReportBand detail = band(3, "?DETAIL", 0, 0, 7750, 1823);
    rt::ReportTextBox body;
    body.rect = rt::ReportRect{21, 1031, 7604, 719};
    body.field = "ZOR:ITEM";
    detail.items = {
        label("ID", {10, 63, 1010, 167}),
        field("ZOR:ID", "s8", {1625, 63, 1365, 167}),
        label("Keywords", {10, 344, 1063, 167}),
        field("ZOR:KEYWORDS", "s100", {1625, 313, 2813, 167}),
        field("ZOR:SUBJECT", "s100", {1625, 604, 5677, 167}),
        label("Subject", {10, 625, 1031, 167}),
        body,
        field("ZOR:ITEMFILENAME", "s99", {1625, 823, 5667, 167}),
        label("File Location:", {10, 833, std::nullopt, std::nullopt}),
    };

    rt::BreakGroup group;
    group.field = "ZOR:ITEM";
    group.details.push_back(detail);
    group.footer = band(0, {}, 0, 0, std::nullopt, 313);
    report.breakGroup = group;

    report.pageFooter = band(13, "?FOOTER", 250, 11188, 7750, 406);
    report.pageForm = band(14, "?FORM", 250, 250, 7750, 11188);
    return report;
}

} // namespace app
