// Pagination of report bands into a page model.
#include "ReportEngine.h"

#include "BodyText.h"
#include "TextLayout.h"

#include <algorithm>
#include <utility>

namespace rt {

namespace {

const SimpleTextMeasure simpleMeasure;

const ReportBand* findBand(const std::vector<ReportBand>& bands, int number)
{
    auto found =
        std::find_if(bands.begin(), bands.end(), [number](const ReportBand& band) { return band.number == number; });
    return found == bands.end() ? nullptr : &*found;
}

struct GrowingBox {
    const ReportTextBox* box = nullptr;
    std::vector<TextLine> lines;
    int growth = 0;
    int shiftAtTop = 0;
};

// How far a point of the band moves down: as far as the bottom of the lowest text box above it moved.
int shiftAt(const std::vector<GrowingBox>& boxes, int y)
{
    int shift = 0;
    for (const GrowingBox& grown : boxes) {
        if (grown.box->rect.y + grown.box->rect.height <= y) {
            shift = std::max(shift, grown.shiftAtTop + grown.growth);
        }
    }
    return shift;
}

} // namespace

ReportEngine::ReportEngine(ReportDefinition definition) : ReportEngine(std::move(definition), simpleMeasure) {}

ReportEngine::ReportEngine(ReportDefinition definition, const TextMeasure& measure)
    : definition_(std::move(definition)), measure_(measure)
{
}

ReportEngine::ReportEngine(ReportDefinition definition, const Typesetter& typesetter)
    : definition_(std::move(definition)), measure_(typesetter), typesetter_(&typesetter)
{
}

bool ReportEngine::PrintBand(int band, const ReportValues& values)
{
    if (const ReportBand* found = findBand(definition_.details, band)) {
        printFlowing(*found, values);
        return true;
    }
    if (!definition_.breakGroup) {
        return false;
    }
    const BreakGroup& group = *definition_.breakGroup;
    const ReportBand* found = findBand(group.details, band);
    if (found == nullptr) {
        return false;
    }
    std::string value(values.text(group.field));
    if (breakValue_ != value) {
        if (breakValue_ && group.footer) {
            printFlowing(*group.footer, groupValues_);
        }
        if (group.header) {
            printFlowing(*group.header, values);
        }
        breakValue_ = std::move(value);
    }
    groupValues_ = values;
    printFlowing(*found, values);
    return true;
}

PageModel ReportEngine::Finish()
{
    if (breakValue_ && definition_.breakGroup->footer) {
        printFlowing(*definition_.breakGroup->footer, groupValues_);
    }
    if (pageOpen_) {
        closePage();
    }
    PageModel finished = std::move(model_);
    model_ = {};
    breakValue_.reset();
    groupValues_ = {};
    lastValues_ = {};
    return finished;
}

ReportEngine::LaidBand ReportEngine::layOut(const ReportBand& band, const ReportValues& values) const
{
    std::vector<GrowingBox> boxes;
    for (const BandItem& item : band.items) {
        if (const auto* box = std::get_if<ReportTextBox>(&item)) {
            GrowingBox grown{box, {}};
            if (const RichDocument* body = values.body(box->field)) {
                grown.lines = typesetter_ != nullptr
                                  ? typesetter_->setBody(*body, box->rect.width)
                                  : layoutText(ReportTextOf(*body), box->rect.width, definition_.font, measure_);
            } else {
                grown.lines = layoutText(values.richText(box->field), box->rect.width, definition_.font, measure_);
            }
            int textHeight = 0;
            for (const TextLine& line : grown.lines) {
                textHeight += line.height;
            }
            grown.growth = std::max(0, textHeight - box->rect.height);
            boxes.push_back(std::move(grown));
        }
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const GrowingBox& a, const GrowingBox& b) { return a.box->rect.y < b.box->rect.y; });
    for (GrowingBox& grown : boxes) {
        grown.shiftAtTop = shiftAt(boxes, grown.box->rect.y);
    }

    LaidBand laid;
    auto add = [&](PageItem item, bool fixed) {
        item.band = band.number;
        item.rect.x += band.x;
        item.rect.y += band.y;
        laid.height = std::max(laid.height, item.rect.y + item.rect.height);
        laid.items.push_back(LaidItem{std::move(item), fixed});
    };
    for (const BandItem& item : band.items) {
        if (const auto* string = std::get_if<ReportString>(&item)) {
            std::string text = string->field.empty() ? string->text : string->picture.show(values.text(string->field));
            if (text.empty()) {
                continue;
            }
            const ReportFont& font = string->font ? *string->font : definition_.font;
            int width = string->rect.width ? *string->rect.width : measure_.textWidth(text, font);
            int height = string->rect.height ? *string->rect.height : measure_.lineHeight(font);
            int y = string->rect.y + shiftAt(boxes, string->rect.y);
            add(PageItem{PageItem::Kind::Text, {string->rect.x, y, width, height}, std::move(text), font, 0, 0}, true);
        } else if (const auto* box = std::get_if<ReportBox>(&item)) {
            int top = box->rect.y + shiftAt(boxes, box->rect.y);
            int bottom = box->rect.y + box->rect.height + shiftAt(boxes, box->rect.y + box->rect.height);
            PageItem drawn{
                PageItem::Kind::Box, {box->rect.x, top, box->rect.width, bottom - top}, {}, {}, box->lineWidth, 0};
            add(std::move(drawn), false);
        }
    }
    for (const GrowingBox& grown : boxes) {
        int lineTop = grown.box->rect.y + grown.shiftAtTop;
        for (const TextLine& line : grown.lines) {
            laid.breaks.push_back(band.y + lineTop);
            for (PageItem piece : line.items) {
                piece.rect.x += grown.box->rect.x;
                piece.rect.y += lineTop;
                add(std::move(piece), false);
            }
            lineTop += line.height;
        }
    }
    laid.height = std::max(laid.height, band.y + band.height + shiftAt(boxes, band.height));
    std::sort(laid.breaks.begin(), laid.breaks.end());
    return laid;
}

void ReportEngine::printAtPlace(const ReportBand& band, const ReportValues& values)
{
    // Page bands have a fixed place and size on the page; they are neither moved nor broken.
    LaidBand laid = layOut(band, values);
    for (LaidItem& laidItem : laid.items) {
        model_.pages.back().items.push_back(std::move(laidItem.item));
    }
}

void ReportEngine::printFlowing(const ReportBand& band, const ReportValues& values)
{
    LaidBand laid = layOut(band, values);
    for (;;) {
        if (!pageOpen_) {
            openPage(values);
        }
        bool pageEmpty = cursor_ == definition_.printingArea.y;
        int available = areaBottom() - cursor_;
        if (laid.height <= available) {
            place(laid, laid.height, values);
            return;
        }
        // A band that fits on a page of its own is kept whole.
        if (!pageEmpty && laid.height <= definition_.printingArea.height) {
            closePage();
            continue;
        }
        std::optional<int> pageBreak = pageBreakWithin(laid, available);
        if (!pageBreak) {
            if (!pageEmpty) {
                closePage();
                continue;
            }
            // Not even an empty page takes a piece that may not be cut: cut at the first line, or not at all.
            auto first = std::find_if(laid.breaks.begin(), laid.breaks.end(), [](int y) { return y > 0; });
            if (first == laid.breaks.end()) {
                place(laid, laid.height, values);
                return;
            }
            pageBreak = *first;
        }
        place(laid, *pageBreak, values);
        closePage();
    }
}

std::optional<int> ReportEngine::pageBreakWithin(const LaidBand& laid, int available) const
{
    for (auto it = laid.breaks.rbegin(); it != laid.breaks.rend(); ++it) {
        int y = *it;
        if (y <= 0 || y > available) {
            continue;
        }
        bool uncut = std::all_of(laid.items.begin(), laid.items.end(), [&](const LaidItem& laidItem) {
            const ReportRect& rect = laidItem.item.rect;
            return !laidItem.fixed || rect.y >= y || rect.y + rect.height <= available;
        });
        if (uncut) {
            return y;
        }
    }
    return std::nullopt;
}

// Puts what lies above `upTo` on the page and keeps the rest, moved up, for the next page; a box that
// crosses the break is drawn in two parts.
void ReportEngine::place(LaidBand& laid, int upTo, const ReportValues& values)
{
    ReportPage& page = model_.pages.back();
    int left = definition_.printingArea.x;
    std::vector<LaidItem> rest;
    for (LaidItem& laidItem : laid.items) {
        PageItem& item = laidItem.item;
        if (item.rect.y >= upTo) {
            item.rect.y -= upTo;
            rest.push_back(std::move(laidItem));
            continue;
        }
        PageItem onPage = item;
        if (item.kind == PageItem::Kind::Box && item.rect.y + item.rect.height > upTo) {
            onPage.rect.height = upTo - item.rect.y;
            PageItem continued = item;
            continued.rect.y = 0;
            continued.rect.height = item.rect.y + item.rect.height - upTo;
            rest.push_back(LaidItem{std::move(continued), false});
        }
        onPage.rect.x += left;
        onPage.rect.y += cursor_;
        page.items.push_back(std::move(onPage));
    }
    laid.items = std::move(rest);
    std::erase_if(laid.breaks, [upTo](int y) { return y < upTo; });
    for (int& y : laid.breaks) {
        y -= upTo;
    }
    laid.height -= upTo;
    cursor_ += upTo;
    lastValues_ = values;
}

void ReportEngine::openPage(const ReportValues& values)
{
    model_.pages.emplace_back();
    pageOpen_ = true;
    cursor_ = definition_.printingArea.y;
    if (definition_.pageForm) {
        printAtPlace(*definition_.pageForm, values);
    }
    if (definition_.pageHeader) {
        printAtPlace(*definition_.pageHeader, values);
    }
}

void ReportEngine::closePage()
{
    if (definition_.pageFooter) {
        printAtPlace(*definition_.pageFooter, lastValues_);
    }
    pageOpen_ = false;
}

} // namespace rt
