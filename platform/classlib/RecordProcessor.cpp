// The record processor: reading a report's range and showing how far it has come.
#include "RecordProcessor.h"

#include "FileRelations.h"
#include "StepScale.h"
#include "platform/data/View.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/WindowFunctions.h"

#include <string>

namespace cl {

void RecordProcessor::Setup(rt::View& view, FileRelations& relations, int percentControl, rt::FieldRef valueField,
                            StepScale& scale, rt::FieldRef progress)
{
    Init(view);
    RELATIONS = &relations;
    PERCENTCONTROL = percentControl;
    VALUEFIELD = valueField;
    STEPS = &scale;
    PROGRESS = progress;
    RECORDSPROCESSED = 0;
}

int RecordProcessor::AddKeyOrder(int key)
{
    const int order = ViewController::AddKeyOrder(key);
    if (CURRENTORDER == 0 && applyOrder(m_orders.front())) {
        CURRENTORDER = 1;
    }
    return order;
}

RecordProcessor::OpenResult RecordProcessor::Open()
{
    if (VIEW == nullptr) {
        return OpenResult::NoRecords;
    }
    if (RELATIONS != nullptr && RELATIONS->ME != nullptr && RELATIONS->ME->UseFile() != 0) {
        return OpenResult::FileError;
    }
    // The last record gives the upper end of the progress; reading it first leaves the range as it was, because
    // every record in the range carries the range's values.
    m_readFailed = false;
    VIEW->reset();
    if (!VIEW->previous()) {
        return failedRead() ? OpenResult::FileError : OpenResult::NoRecords;
    }
    m_lastValue = VALUEFIELD.valid() ? VALUEFIELD.integer() : 0;
    m_limitsSet = false;
    RECORDSPROCESSED = 0;
    VIEW->reset();
    return OpenResult::Ready;
}

bool RecordProcessor::Next()
{
    if (VIEW == nullptr) {
        return false;
    }
    if (!VIEW->next()) {
        failedRead();
        return false;
    }
    if (!m_limitsSet && STEPS != nullptr) {
        STEPS->SetLimits(VALUEFIELD.valid() ? VALUEFIELD.integer() : 0, m_lastValue);
        m_limitsSet = true;
    }
    return true;
}

bool RecordProcessor::failedRead()
{
    const int code = rt::LastErrorCode();
    if (code == rt::EntryNotFoundError || code == rt::NoError) {
        return false;
    }
    m_readFailed = true;
    if (RELATIONS != nullptr && RELATIONS->ME != nullptr && RELATIONS->ME->ERRORS != nullptr) {
        const std::string detail = rt::PushErrorText();
        RELATIONS->ME->ERRORS->ReportFileError(FileError::ReadFailed, RELATIONS->ME->FILENAMEVALUE, code, detail);
    }
    return true;
}

int RecordProcessor::ProcessRecord()
{
    ++RECORDSPROCESSED;
    if (STEPS == nullptr || !VALUEFIELD.valid()) {
        return CarryOn;
    }
    const int percent = STEPS->Percent(VALUEFIELD.integer());
    if (PROGRESS.valid()) {
        PROGRESS.setInteger(percent);
        rt::RedisplayControls();
    }
    if (PERCENTCONTROL != 0) {
        rt::SetProperty(PERCENTCONTROL, PROP::Text, std::to_string(percent) + "% Complete");
    }
    return CarryOn;
}

} // namespace cl
