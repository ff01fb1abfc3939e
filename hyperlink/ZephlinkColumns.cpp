// List link items that follow their columns when the list's columns are rearranged.
#include "Zephlink.h"
#include "ZephlinkSupport.h"
#include "platform/runtime/Messages.h"

#include <algorithm>

namespace hyperlink {

using namespace detail;

namespace {

constexpr int RecordedColumns = 1024;
constexpr int FirstTemporaryColumn = 1024;
constexpr std::size_t ReportSize = 1023;
constexpr std::size_t HeaderSize = 255;

std::string headerText(int list, int column)
{
    return cut(rt::GetProperty(list, PROP::ColumnHeaderText, column), HeaderSize);
}

bool columnExists(int list, int column)
{
    return property(list, PROP::ColumnExists, column) != 0;
}

} // namespace

void Zephlink::TrackColumns(int list, int flags)
{
    if (!TRACKERQ) {
        return;
    }
    if ((flags & 2) != 0) {
        TRACKERQ->clear();
    }
    for (int column = 1; column <= RecordedColumns && columnExists(list, column); ++column) {
        ColumnTrack record{list, headerText(list, column), column};
        if ((flags & 3) != 0) {
            TRACKERQ->push_back(record);
            continue;
        }
        const auto found = std::find_if(TRACKERQ->begin(), TRACKERQ->end(), [&](const ColumnTrack& track) {
            return track.CONTROL == list && rt::CLIP(track.OLDFORMATCOL) == rt::CLIP(record.OLDFORMATCOL);
        });
        if (found != TRACKERQ->end()) {
            found->COLUMNNO = column;
        } else {
            TRACKERQ->push_back(record);
        }
    }
}

int Zephlink::TakeColumnChange(int list, const ColumnTable* oldColumns, const ColumnTable* newColumns)
{
    if (!ITEMQ || !TRACKERQ) {
        return 0;
    }
    ColumnTable olds{};
    ColumnTable news{};
    std::string report;
    if (oldColumns != nullptr && newColumns != nullptr) {
        olds = *oldColumns;
        news = *newColumns;
    } else {
        detectColumnChange(list, olds, news, report);
    }
    for (std::size_t i = 0; i < olds.size(); ++i) {
        if (olds[i] != 0 && olds[i] <= 4096 && !findItem(list, olds[i])) {
            olds[i] = 0;
        }
    }
    return applyColumnChange(list, olds, news, report);
}

void Zephlink::detectColumnChange(int list, ColumnTable& oldColumns, ColumnTable& newColumns, std::string& report)
{
    oldColumns.fill(0);
    newColumns.fill(0);
    std::string pairs;
    std::size_t entry = 0;
    for (int column = 1; columnExists(list, column); ++column) {
        const auto record = std::find_if(TRACKERQ->begin(), TRACKERQ->end(), [&](const ColumnTrack& track) {
            return track.CONTROL == list && track.COLUMNNO == column;
        });
        if (record == TRACKERQ->end()) {
            break;
        }
        const std::string header = headerText(list, column);
        if (rt::CLIP(header) == rt::CLIP(record->OLDFORMATCOL)) {
            continue;
        }
        newColumns[entry] = column;
        const auto moved = std::find_if(TRACKERQ->begin(), TRACKERQ->end(), [&](const ColumnTrack& track) {
            return track.CONTROL == list && rt::CLIP(track.OLDFORMATCOL) == rt::CLIP(header);
        });
        if (moved == TRACKERQ->end()) {
            continue;
        }
        oldColumns[entry] = moved->COLUMNNO;
        pairs += number(moved->COLUMNNO) + " to " + number(column) + ";";
        if (++entry >= oldColumns.size()) {
            break;
        }
    }
    report = cut("Which Cols: " + pairs + "\r\nTemp Change: ", ReportSize);
}

int Zephlink::applyColumnChange(int list, ColumnTable& oldColumns, const ColumnTable& newColumns, std::string& report)
{
    std::array<bool, 64> moved{};
    int temporary = FirstTemporaryColumn;
    int firstCount = 0;
    int secondCount = 0;
    for (std::size_t i = 0; i < oldColumns.size(); ++i) {
        if (oldColumns[i] < 1 || oldColumns[i] > 4095) {
            continue;
        }
        const auto position = findItem(list, oldColumns[i]);
        if (position) {
            report += number(oldColumns[i]) + " to " + number(temporary) + ";";
            m_item = (*ITEMQ)[*position];
            m_item.COLUMN = temporary;
            moved[i] = true;
            putItem(*position);
            oldColumns[i] = temporary;
        } else {
            oldColumns[i] = 0;
        }
        ++temporary;
        ++firstCount;
    }
    report += "\r\nPerm Change: ";
    for (std::size_t i = 0; i < oldColumns.size(); ++i) {
        if (!moved[i]) {
            continue;
        }
        report += number(oldColumns[i]) + " to " + number(newColumns[i]) + ";";
        renumberItemColumns(list, oldColumns[i], newColumns[i]);
        ++secondCount;
    }
    report = cut(report, ReportSize);
    for (std::size_t i = 0; i < ITEMQ->size(); ++i) {
        if ((*ITEMQ)[i].CONTROL == list) {
            m_item = (*ITEMQ)[i];
            SetControlProperties(list);
        }
    }
    if (hasSwitch("/XPCheck")) {
        rt::StopWithMessage(report);
    }
    return firstCount == secondCount ? 0 : 2;
}

void Zephlink::renumberItemColumns(int list, int temporary, int newColumn)
{
    const auto position = findItem(list, temporary);
    if (!position || newColumn == 0) {
        return;
    }
    m_item = (*ITEMQ)[*position];
    m_item.COLUMN = newColumn;
    putItem(*position);
    WriteDebug("Color(" + number(m_item.COLUMN) + "): " + number(m_item.BRIGHT) + " " + number(m_item.NORMAL) +
               " Style: " + number(m_item.STYLE));
}

} // namespace hyperlink
