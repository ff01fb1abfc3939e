// Lays a report's bands out on pages: page form, header and footer on every page, break groups, and text
// boxes that grow with their text and continue on the next page.
#pragma once

#include "PageModel.h"
#include "ReportDefinition.h"
#include "ReportValues.h"
#include "TextMeasure.h"
#include "Typesetter.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

class ReportEngine {
public:
    // `measure` must outlive the engine; without one the engine uses SimpleTextMeasure.
    explicit ReportEngine(ReportDefinition definition);
    ReportEngine(ReportDefinition definition, const TextMeasure& measure);
    // Bodies are set by `typesetter`, which also measures every other text; it must outlive the engine.
    ReportEngine(ReportDefinition definition, const Typesetter& typesetter);

    // Prints the band of that number below what is already on the page, starting a new page when it does
    // not fit. A band in the break group first closes the previous value's group (its footer) and opens
    // the new one (its header) when the break value changed. A band taller than a page breaks between
    // lines of its text boxes. False, printing nothing, when the number is not a band that the report
    // prints this way (none, or a page header, footer or form).
    bool PrintBand(int band, const ReportValues& values);

    // Closes the open break group and the last page and hands the pages over; the engine then starts an
    // empty report. A report that printed no band has no pages.
    PageModel Finish();

private:
    struct LaidItem {
        PageItem item;
        bool fixed = true; // may not be cut by a page break; only text-box lines and boxes may
    };

    // A band's items relative to its place, with the heights its text boxes grew to.
    struct LaidBand {
        int height = 0;
        std::vector<LaidItem> items;
        std::vector<int> breaks; // the tops of text-box lines: the only places a page may end
    };

    LaidBand layOut(const ReportBand& band, const ReportValues& values) const;
    void printFlowing(const ReportBand& band, const ReportValues& values);
    void printAtPlace(const ReportBand& band, const ReportValues& values);
    std::optional<int> pageBreakWithin(const LaidBand& laid, int available) const;
    void place(LaidBand& laid, int upTo, const ReportValues& values);
    void openPage(const ReportValues& values);
    void closePage();
    int areaBottom() const { return definition_.printingArea.y + definition_.printingArea.height; }

    ReportDefinition definition_;
    const TextMeasure& measure_;
    const Typesetter* typesetter_ = nullptr;
    PageModel model_;
    bool pageOpen_ = false;
    int cursor_ = 0;
    ReportValues lastValues_;
    std::optional<std::string> breakValue_;
    ReportValues groupValues_;
};

} // namespace rt
