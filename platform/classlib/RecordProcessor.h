// The class library's record processor: reads a report's view record by record and keeps its progress.
#pragma once

#include "ViewController.h"
#include "platform/runtime/RecordLayout.h"

#include <cstdint>

namespace rt {
class ReportEngine;
class View;
} // namespace rt

namespace cl {

class FileRelations;
class StepScale;

// Reading goes through the view's first order; a range limit set on it holds for the whole run. The
// progress runs from the value field of the first record to that of the last one in the range.
class RecordProcessor : public ViewController {
public:
    // What ProcessRecord answers.
    static constexpr int CarryOn = 0;
    static constexpr int StopReading = 1; // the record counts; reading ends after it

    // `percentControl` shows "N% Complete"; `progress` (a number field) takes N; `valueField` is the
    // record's key value that `scale` turns into N.
    void Setup(rt::View& view, FileRelations& relations, int percentControl, rt::FieldRef valueField, StepScale& scale,
               rt::FieldRef progress);

    // The first order goes into effect at once, so that a range can be limited on it before reading.
    int AddKeyOrder(int key) override;
    using ViewController::AddKeyOrder;

    // What Open answers.
    enum class OpenResult { Ready, NoRecords, FileError };
    // Opens the file and starts reading from the first record of the range. A file that cannot be opened
    // or read has reported its error already.
    OpenResult Open();
    // Reads the next record into the file's buffers; false after the last one, and when a record cannot be
    // read, which is reported and makes ReadFailed true.
    bool Next();
    bool ReadFailed() const { return m_readFailed; }
    // Called once for each record read; the library's own shows the progress and answers CarryOn.
    virtual int ProcessRecord();

    FileRelations* RELATIONS = nullptr;
    int PERCENTCONTROL = 0;
    rt::FieldRef VALUEFIELD;
    StepScale* STEPS = nullptr;
    rt::FieldRef PROGRESS;
    // The report being printed while the run reads; null outside it.
    rt::ReportEngine* REPORT = nullptr;
    int RECORDSPROCESSED = 0;

private:
    // True when the view stopped for another reason than the end of the records, which it then reports.
    bool failedRead();

    std::int64_t m_lastValue = 0;
    bool m_limitsSet = false;
    bool m_readFailed = false;
};

} // namespace cl
