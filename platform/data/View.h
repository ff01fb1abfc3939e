// A view of a data file: some of its fields, an order, an optional range and record filter, and reading
// forward and backward in pages that resume from positions.
#pragma once

#include "CandidateSet.h"
#include "DataFile.h"
#include "ViewPosition.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// What a record filter answers for the record just read into the file's buffers.
enum RecordFilterResult : int {
    RecordAccepted = 0,   // the read returns this record
    RecordOutOfRange = 1, // the read ends here
    RecordFiltered = 2,   // the read goes on past it; so does any other answer
};
using RecordFilter = std::function<int()>;

class SqlStatement;

// A row as the table holds it, before the view builds the file's buffers from it: the fields that a row
// test reads. Its texts last until the view reads on.
class StoredRow {
public:
    // A text or memo field's stored bytes (STRING without its blank fill, CSTRING up to its terminator).
    std::string_view text(int field) const;
    std::int64_t integer(int field) const;

private:
    friend class View;
    friend class ParallelScan;
    StoredRow(const SqlStatement& statement, const std::vector<int>& columnOfField)
        : statement_(statement), columnOfField_(columnOfField)
    {
    }
    int column(int field) const;
    const SqlStatement& statement_;
    const std::vector<int>& columnOfField_; // by field number: the statement's column, or -1
};

// A cheap first look at rows that the record filter would skip anyway: the view passes over a row that
// `passes` refuses without loading it into the file's buffers; rows it lets through still go to the filter,
// which has the last word. `stamp` changes whenever `passes` may answer differently (the settings it reads
// changed); rows read ahead under another stamp are read again.
// The view reads only `fields` (file field numbers) to look at a row, and reads the whole record only for
// rows that pass; a field the test reads must be among them. Without `fields` the test reads any field;
// when `fields` answers nothing, the test has nothing to refuse under the current settings and rows go
// straight to the filter.
// `candidates`, asked before each statement, may narrow the read further: when it answers a set, rows whose
// rowid the set lacks are passed over before any of their columns is read; `passes` and the filter still
// look at the rest. Null reads every row.
struct RowTest {
    std::function<bool(const StoredRow&)> passes;
    std::function<std::string()> stamp;
    std::function<std::optional<std::vector<int>>()> fields;
    std::function<std::shared_ptr<const CandidateSet>()> candidates;
};

// Records are read into the file's buffers whole, so a record read through a view can be changed and written
// back through the file: the record and the memo text at once, and the memo's body too when the memo is one
// of the view's fields; otherwise the file reads the body when it is first asked for (DataFile::memo). A view reads in
// small batches that resume from the last record's order values, never skipping over or holding the whole file, and it
// reads afresh after its own file copy writes; records that other connections write show up in the next batch.
//
// Reading sets the thread's last error like the file's operations: EntryNotFoundError (30) when no further
// record is there in that direction or the filter ended the read, the buffers then as they were before the
// call; InvalidOrderError (75) and InvalidFieldError (76) for orders and limits the view cannot take;
// InvalidPositionError (85) for a position made for another order.
class View {
public:
    // `fields` are file field numbers (the memo numbered after the record's fields); none means every
    // field of the file. A number the file does not have is a programmer error.
    explicit View(DataFile& file, std::vector<int> fields = {});

    DataFile& file() const { return file_; }
    const std::vector<int>& fields() const { return fields_; }

    // Orders. The primary key's components follow every order, so that no two records tie. Setting an
    // order removes the range limit and starts reading afresh.
    void setKeyOrder(int key);
    // Terms joined by ","; each, blanks around it ignored, an optional "+" or "-" and the declared name of
    // one of the view's fields, matched without regard to case. An all-blank text orders by the primary
    // key alone. A text the view cannot take changes nothing.
    bool setOrder(std::string_view orderText);

    // Keeps reading to the records whose order terms, up to and including the one on `field`, equal the
    // record buffer's values. The values are taken now and again at every reset. 0 removes the limit.
    bool limitToCurrentValue(int field);
    void setFilter(RecordFilter filter) { filter_ = std::move(filter); }
    // An empty test lets every row through to the filter.
    void setRowTest(RowTest test);

    // Whether the last failed read came to the end of the records in its direction, rather than being ended
    // by the filter or an error.
    bool reachedEnd() const { return reachedEnd_; }
    // Whether the row test looked at the record just read, and passed it, under the settings that its stamp
    // showed when the read began; for the filter, which need not judge again what the test judged the same
    // way. False for records read without the test.
    bool rowTestPassed() const { return rowTestPassed_; }

    // Reading starts afresh: next() reads the first record, previous() the last.
    void reset();
    // Reading resumes from a position: next() reads the first record after it, previous() the last record
    // before it. The record of the position need no longer exist.
    bool resetTo(std::string_view position);
    // Reads the record of a position, wherever it now stands in the order; no filter or range applies.
    // Reading then goes on from it.
    bool reget(std::string_view position);
    bool next();
    bool previous();
    // The position of the record last read through the view; empty before the first read and after a
    // reset.
    std::string position() const;

    // Where a position lies in the order, from 0 (the first record) to 1 (the last), judged from its value of
    // the first term the range leaves free: a number between that term's first and last values, a text
    // between the nearest of those values and, without a range, the texts of records at evenly spread row
    // numbers. A guess that costs a few dozen lookups at any size of file, once until the file changes: the
    // filter is not asked. None when the view has no records, the term has one value throughout, or the text
    // is no position of this order.
    std::optional<double> shareOf(std::string_view position);
    // Reading resumes at about `share` of the way through the order, judged the same way: next() reads the
    // first record from there on, previous() the last one before it. False (EntryNotFoundError) when no
    // record lies there.
    bool resetToShare(double share);

    // The most records that one batch held since the view was made.
    std::size_t largestBatch() const { return largestBatch_; }

private:
    struct Cursor {
        bool positioned = false;
        std::vector<FieldValue> values; // one per term
        bool includeForward = false;    // a record exactly at the values counts as the next one
        bool includeBackward = false;   // ... or as the previous one
    };

    bool read(bool forward);
    bool fetch(bool forward);
    // The next row of the batch to fill, keeping the storage of the rows read before.
    Row& batchSlot();
    void setTermValues(const Row& row, std::vector<FieldValue>& values) const;
    bool rowTestChanged() const;
    // Selects every column, or with `columns` those alone; with `candidates`, only rows of the set bound as the
    // parameter after the batch size.
    std::string readStatement(bool forward, const std::string* columns, const CandidateSet* candidates) const;
    std::vector<FieldValue> termValues(const Row& row) const;
    void setTerms(std::vector<viewposition::Term> terms);
    void captureRange();
    void dropBatch();
    bool decodePosition(std::string_view position, std::vector<std::optional<FieldValue>>& values);
    // The lowest and highest value of the first free term, looked up again when the file, the order or the
    // range changed.
    struct TermSpan {
        std::uint64_t version = 0;
        std::string key;
        bool found = false;
        FieldValue low;
        FieldValue high;
        // A text term's values in capitals, as the collation first compares them, in order: the ends and,
        // without a range, the values at evenly spread records between them.
        std::vector<std::string> points;
    };
    const TermSpan* termSpan();
    void sampleTexts(const ColumnInfo& column, std::vector<std::string>& points);
    // Where a value lies between the span's ends, from 0 to 1; none when the ends are equal.
    static std::optional<double> alongSpan(const TermSpan& span, const FieldValue& value);
    bool fetchByIdentity(const std::vector<std::optional<FieldValue>>& values, Row& row, bool& found);

    DataFile& file_;
    std::vector<int> fields_;
    std::vector<viewposition::Term> terms_; // the order's, then the primary key's that it lacks
    std::vector<bool> identityTerm_;        // whether a term is a primary key component
    bool readsMemo_ = false;                // the memo is one of the view's fields, so reads load its body
    std::size_t rangeTerms_ = 0;
    std::vector<FieldValue> rangeValues_;
    RecordFilter filter_;
    RowTest rowTest_;
    std::string batchStamp_; // the row test's stamp when the batch was read
    // Where the last batch stopped reading, when rows the row test refused follow its last row: reading on
    // in the same direction resumes there, so those rows are not looked at again.
    std::optional<std::vector<FieldValue>> batchTail_;
    bool batchExhausted_ = false; // the last fetch reached the end of the records
    bool reachedEnd_ = false;
    // The file's buffers as a read found them, to put back when it returns no record; kept between reads so
    // that saving them allocates nothing.
    DataFile::Saved saved_;
    Cursor cursor_;
    std::vector<FieldValue> lastRead_; // term values of the record last read; empty when none
    // Rows read ahead: batch_[batchNext_] up to batch_[batchEnd_] are still to be returned; the rows beyond
    // keep their storage for the next batch.
    std::vector<Row> batch_;
    std::size_t batchNext_ = 0;
    std::size_t batchEnd_ = 0;
    bool batchTested_ = false; // the row test passed every row of the batch
    bool rowTestPassed_ = false;
    Row identity_; // the primary key of a row being read, kept for its storage
    bool batchForward_ = true;
    std::uint64_t batchChanges_ = 0;
    std::size_t batchSize_;
    std::size_t largestBatch_ = 0;
    TermSpan span_;
};

} // namespace rt
