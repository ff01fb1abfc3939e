// Views: orders built from the view's own fields, range limits, the record filter and keyset reading.
#include "View.h"

#include "DataSql.h"
#include "SqlStatement.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rt {

namespace {

using detail::recordProgrammerError;

constexpr std::size_t firstBatchRows = 32;
constexpr std::size_t largestBatchRows = 1024;
// Memo bodies can make rows large; a batch stops growing at this many bytes.
constexpr std::size_t batchBytes = 4 * 1024 * 1024;
// With a row test, most rows may be passed over: one statement steps through this many before the view
// notes where it stopped and reads on with the next.
constexpr std::size_t testedRowsPerStatement = 4096;

// Texts as numbers, to guess where a value lies between two others: the bytes after the part that both
// share, in capitals as the collation first compares them and padded with blanks as it pads, read as a
// fraction.
constexpr std::size_t fractionBytes = 6;
// Texts of a text order read at evenly spread records: the guess interpolates between neighbours among
// them, so that texts crowded into a few values per byte still spread over the whole line.
constexpr std::int64_t textSamples = 64;
// Halvings of the way between the points that find the text at a share: far finer than one record.
constexpr int mostShareSteps = 40;

std::size_t sharedPrefix(std::string_view a, std::string_view b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    return at;
}

double textFraction(std::string_view text, std::size_t from)
{
    double fraction = 0;
    double scale = 1;
    for (std::size_t i = from; i < from + fractionBytes; ++i) {
        scale /= 256;
        fraction += static_cast<unsigned char>(i < text.size() ? text[i] : ' ') * scale;
    }
    return fraction;
}

bool lessText(const std::string& a, const std::string& b)
{
    return compareBlankPadded(a, b) < 0;
}

// Where a text (in capitals) lies along sorted points, from 0 at the first to 1 at the last: a text equal
// to some of them lies amid them, one between two neighbours as far along as its bytes say.
double textAlong(const std::vector<std::string>& points, const std::string& text)
{
    const auto lower = std::lower_bound(points.begin(), points.end(), text, lessText);
    const auto upper = std::upper_bound(lower, points.end(), text, lessText);
    const auto last = static_cast<double>(points.size() - 1);
    if (lower != upper) {
        return static_cast<double>((lower - points.begin()) + (upper - points.begin() - 1)) / 2 / last;
    }
    if (lower == points.begin()) {
        return 0;
    }
    if (lower == points.end()) {
        return 1;
    }
    const auto at = static_cast<std::size_t>(lower - points.begin() - 1);
    const std::string& before = points[at];
    const std::string& after = points[at + 1];
    const std::size_t prefix = sharedPrefix(before, after);
    const double low = textFraction(before, prefix);
    const double high = textFraction(after, prefix);
    const double part = high > low ? std::clamp((textFraction(text, prefix) - low) / (high - low), 0.0, 1.0) : 0.5;
    return (static_cast<double>(at) + part) / last;
}

// A text that lies `along` the points, as textAlong reads texts: the first point's bytes the two
// neighbours share, then the interpolated fraction's bytes as they are.
std::string textAt(const std::vector<std::string>& points, double along)
{
    const double scaled = along * static_cast<double>(points.size() - 1);
    const auto at = std::min(static_cast<std::size_t>(std::max(scaled, 0.0)), points.size() - 2);
    const std::string& before = points[at];
    const std::string& after = points[at + 1];
    if (scaled <= static_cast<double>(at)) {
        return before; // whole, where its bytes would be cut short
    }
    const std::size_t prefix = sharedPrefix(before, after);
    const double low = textFraction(before, prefix);
    double fraction =
        low + std::clamp(scaled - static_cast<double>(at), 0.0, 1.0) * (textFraction(after, prefix) - low);
    std::string text = before.substr(0, prefix);
    for (std::size_t i = 0; i < fractionBytes; ++i) {
        fraction *= 256;
        const double byte = std::clamp(std::floor(fraction), 0.0, 255.0);
        fraction -= byte;
        text += static_cast<char>(static_cast<unsigned char>(byte));
    }
    return text;
}

} // namespace

int StoredRow::column(int field) const
{
    const int column = field >= 0 && static_cast<std::size_t>(field) < columnOfField_.size()
                           ? columnOfField_[static_cast<std::size_t>(field)]
                           : -1;
    if (column < 0) {
        recordProgrammerError("a row test read field " + std::to_string(field) + ", which it did not ask for");
    }
    return column;
}

std::string_view StoredRow::text(int field) const
{
    return statement_.textAt(column(field));
}

std::int64_t StoredRow::integer(int field) const
{
    return statement_.integerAt(column(field));
}

View::View(DataFile& file, std::vector<int> fields)
    : file_(file), fields_(std::move(fields)), batchSize_(firstBatchRows)
{
    const FileDeclaration& declaration = file_.declaration();
    if (fields_.empty()) {
        for (int number = 1; number <= declaration.fieldCount(); ++number) {
            fields_.push_back(number);
        }
    }
    for (const int number : fields_) {
        if (number < 1 || number > declaration.fieldCount()) {
            recordProgrammerError("a view of the data file " + declaration.label() + " names field " +
                                  std::to_string(number) + ", which the file does not have");
        }
    }
    readsMemo_ = declaration.memoField() != 0 &&
                 std::find(fields_.begin(), fields_.end(), declaration.memoField()) != fields_.end();
    setKeyOrder(declaration.primaryKey());
}

void View::setTerms(std::vector<viewposition::Term> terms)
{
    const FileDeclaration& declaration = file_.declaration();
    const auto& identity = declaration.key(declaration.primaryKey()).components;
    for (const KeyComponent& component : identity) {
        const bool present = std::any_of(terms.begin(), terms.end(),
                                         [&](const viewposition::Term& term) { return term.field == component.field; });
        if (!present) {
            terms.push_back({component.field, component.descending});
        }
    }
    identityTerm_.clear();
    for (const viewposition::Term& term : terms) {
        identityTerm_.push_back(std::any_of(identity.begin(), identity.end(), [&](const KeyComponent& component) {
            return component.field == term.field;
        }));
    }
    terms_ = std::move(terms);
    rangeTerms_ = 0;
    reset();
}

void View::setKeyOrder(int key)
{
    std::vector<viewposition::Term> terms;
    for (const KeyComponent& component : file_.declaration().key(key).components) {
        terms.push_back({component.field, component.descending});
    }
    setTerms(std::move(terms));
}

bool View::setOrder(std::string_view orderText)
{
    const FileDeclaration& declaration = file_.declaration();
    std::vector<viewposition::Term> terms;
    if (!trimBlanks(orderText).empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = orderText.find(',', start);
            const std::string_view term = trimBlanks(
                orderText.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            const bool hasSign = !term.empty() && (term.front() == '+' || term.front() == '-');
            const std::string_view name = trimBlanks(hasSign ? term.substr(1) : term);
            // Only the names of the view's own fields become columns; anything else stops here.
            int field = 0;
            if (!name.empty()) {
                const std::string wanted = UPPER(name);
                for (const int number : fields_) {
                    if (UPPER(declaration.fieldName(number)) == wanted) {
                        field = number;
                        break;
                    }
                }
            }
            if (field == 0) {
                setLastError(InvalidOrderError, "the order term \"" + std::string(term.substr(0, 100)) +
                                                    "\" names no field of the view of " + declaration.label());
                return false;
            }
            terms.push_back({field, hasSign && term.front() == '-'});
            if (comma == std::string_view::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    setTerms(std::move(terms));
    clearLastError();
    return true;
}

bool View::limitToCurrentValue(int field)
{
    if (field == 0) {
        rangeTerms_ = 0;
        reset();
        clearLastError();
        return true;
    }
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        if (terms_[i].field == field) {
            rangeTerms_ = i + 1;
            reset();
            clearLastError();
            return true;
        }
    }
    setLastError(InvalidFieldError, "the view of " + file_.declaration().label() + " is not ordered by the field " +
                                        file_.declaration().fieldName(field) + ", so it cannot be limited to it");
    return false;
}

void View::captureRange()
{
    rangeValues_.clear();
    for (std::size_t i = 0; i < rangeTerms_; ++i) {
        rangeValues_.push_back(file_.bufferValue(terms_[i].field));
    }
}

void View::dropBatch()
{
    batch_.clear();
    batchNext_ = 0;
    batchEnd_ = 0;
    batchSize_ = firstBatchRows;
    batchTail_.reset();
    batchExhausted_ = false;
}

void View::setRowTest(RowTest test)
{
    rowTest_ = std::move(test);
    dropBatch();
}

bool View::rowTestChanged() const
{
    return rowTest_.stamp && rowTest_.stamp() != batchStamp_;
}

void View::reset()
{
    captureRange();
    cursor_ = {};
    lastRead_.clear();
    rowTestPassed_ = false;
    dropBatch();
}

std::vector<FieldValue> View::termValues(const Row& row) const
{
    std::vector<FieldValue> values;
    setTermValues(row, values);
    return values;
}

void View::setTermValues(const Row& row, std::vector<FieldValue>& values) const
{
    values.resize(terms_.size());
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        values[i] = row[static_cast<std::size_t>(terms_[i].field - 1)];
    }
}

Row& View::batchSlot()
{
    if (batchEnd_ == batch_.size()) {
        batch_.emplace_back();
    }
    return batch_[batchEnd_];
}

std::string View::position() const
{
    if (lastRead_.empty()) {
        return {};
    }
    return viewposition::encode(terms_, lastRead_, identityTerm_);
}

bool View::decodePosition(std::string_view position, std::vector<std::optional<FieldValue>>& values)
{
    std::vector<ColumnKind> kinds;
    for (const viewposition::Term& term : terms_) {
        kinds.push_back(file_.declaration().columnOf(term.field).kind);
    }
    bool identityKept = true;
    const bool decoded = viewposition::decode(position, terms_, kinds, values);
    for (std::size_t i = 0; decoded && i < terms_.size(); ++i) {
        identityKept = identityKept && (!identityTerm_[i] || values[i].has_value());
    }
    if (!decoded || !identityKept) {
        setLastError(InvalidPositionError,
                     "the text is no position in the current order of the view of " + file_.declaration().label());
        return false;
    }
    return true;
}

bool View::fetchByIdentity(const std::vector<std::optional<FieldValue>>& values, Row& row, bool& found)
{
    const FileDeclaration& declaration = file_.declaration();
    Row identity;
    for (const KeyComponent& component : declaration.key(declaration.primaryKey()).components) {
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (terms_[i].field == component.field) {
                identity.push_back(*values[i]);
                break;
            }
        }
    }
    SqlStatement statement(file_.connection_, "SELECT " + datasql::columnList(declaration) + " FROM " +
                                                  datasql::quoted(declaration.label()) + " WHERE " +
                                                  file_.identityCondition(1));
    file_.bindIdentity(statement, 1, identity);
    switch (statement.step()) {
    case SqlStatement::Step::HasRow:
        row = recordvalues::read(statement, declaration);
        found = true;
        return true;
    case SqlStatement::Step::Done:
        found = false;
        return true;
    case SqlStatement::Step::Failed:
        break;
    }
    return file_.failed(statement.resultCode(), "cannot read");
}

bool View::resetTo(std::string_view position)
{
    if (!file_.checkOpen()) {
        return false;
    }
    std::vector<std::optional<FieldValue>> values;
    if (!decodePosition(position, values)) {
        return false;
    }
    const bool complete =
        std::all_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
    std::vector<FieldValue> cursorValues;
    if (complete) {
        for (auto& value : values) {
            cursorValues.push_back(std::move(*value));
        }
    } else {
        // A value too long for the position: the record itself still has it.
        Row row;
        bool found = false;
        if (!fetchByIdentity(values, row, found)) {
            return false;
        }
        if (!found) {
            setLastError(EntryNotFoundError, "the record of this position of the view of " +
                                                 file_.declaration().label() + " no longer exists");
            return false;
        }
        cursorValues = termValues(row);
    }
    reset();
    cursor_.positioned = true;
    cursor_.values = std::move(cursorValues);
    clearLastError();
    return true;
}

bool View::reget(std::string_view position)
{
    if (!file_.checkOpen()) {
        return false;
    }
    std::vector<std::optional<FieldValue>> values;
    if (!decodePosition(position, values)) {
        return false;
    }
    Row row;
    bool found = false;
    if (!fetchByIdentity(values, row, found)) {
        return false;
    }
    if (!found) {
        setLastError(EntryNotFoundError,
                     "the record of this position of the view of " + file_.declaration().label() + " no longer exists");
        return false;
    }
    file_.loadRow(row, true);
    dropBatch();
    rowTestPassed_ = false;
    cursor_ = {true, termValues(row), false, false};
    lastRead_ = cursor_.values;
    clearLastError();
    return true;
}

const View::TermSpan* View::termSpan()
{
    if (rangeTerms_ >= terms_.size() || !file_.checkOpen()) {
        return nullptr;
    }
    std::vector<bool> kept(rangeValues_.size(), true);
    const std::string key = std::to_string(rangeTerms_) + viewposition::encode(terms_, rangeValues_, kept);
    const std::uint64_t version = file_.dataVersion();
    if (span_.version == version && span_.key == key) {
        return span_.found ? &span_ : nullptr;
    }
    const FileDeclaration& declaration = file_.declaration();
    const ColumnInfo& column = declaration.columnOf(terms_[rangeTerms_].field);
    const std::string expression = datasql::orderExpression(column);
    std::string where;
    for (std::size_t i = 0; i < rangeTerms_; ++i) {
        where += (i == 0 ? " WHERE " : " AND ") + datasql::orderExpression(declaration.columnOf(terms_[i].field)) +
                 " = ?" + std::to_string(i + 1);
    }
    span_ = {version, key, false, {}, {}, {}};
    // One statement for each end, so that an index on the order answers each with a single lookup.
    for (const bool lowest : {true, false}) {
        SqlStatement statement(file_.connection_, "SELECT " + expression + " FROM " +
                                                      datasql::quoted(declaration.label()) + where + " ORDER BY " +
                                                      expression + (lowest ? " ASC" : " DESC") + " LIMIT 1");
        for (std::size_t i = 0; i < rangeTerms_; ++i) {
            recordvalues::bind(statement, static_cast<int>(i + 1), rangeValues_[i],
                               declaration.columnOf(terms_[i].field).kind, true);
        }
        const SqlStatement::Step step = statement.step();
        if (step == SqlStatement::Step::Failed) {
            file_.failed(statement.resultCode(), "cannot read");
            span_.version = 0;
            return nullptr;
        }
        if (step != SqlStatement::Step::HasRow) {
            return nullptr;
        }
        FieldValue value;
        if (column.kind == ColumnKind::Integer) {
            value = statement.integerAt(0);
        } else {
            value = std::string(statement.textAt(0));
        }
        (lowest ? span_.low : span_.high) = std::move(value);
    }
    if (column.kind != ColumnKind::Integer) {
        span_.points = {UPPER(std::get<std::string>(span_.low)), UPPER(std::get<std::string>(span_.high))};
        if (column.kind == ColumnKind::Text && rangeTerms_ == 0) {
            sampleTexts(column, span_.points);
        }
    }
    span_.found = true;
    return &span_;
}

void View::sampleTexts(const ColumnInfo& column, std::vector<std::string>& points)
{
    // Records at evenly spread row numbers are a fair sample of the texts, each found by one lookup.
    const std::string table = datasql::quoted(file_.declaration().label());
    SqlStatement bounds(file_.connection_, "SELECT min(rowid), max(rowid) FROM " + table);
    if (bounds.step() != SqlStatement::Step::HasRow) {
        return;
    }
    const auto first = static_cast<double>(bounds.integerAt(0));
    const auto last = static_cast<double>(bounds.integerAt(1));
    SqlStatement sample(file_.connection_, "SELECT " + datasql::quoted(column.name) + " FROM " + table +
                                               " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
    std::vector<std::string> texts;
    for (std::int64_t k = 1; k < textSamples; ++k) {
        sample.reset();
        sample.bindInteger(1, static_cast<std::int64_t>(first + (last - first) * static_cast<double>(k) /
                                                                    static_cast<double>(textSamples)));
        if (sample.step() != SqlStatement::Step::HasRow) {
            break;
        }
        texts.push_back(UPPER(sample.textAt(0)));
    }
    std::sort(texts.begin(), texts.end(), lessText);
    points.insert(points.begin() + 1, std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
}

std::optional<double> View::shareOf(std::string_view position)
{
    std::vector<std::optional<FieldValue>> values;
    const TermSpan* span = termSpan();
    if (span == nullptr || !decodePosition(position, values) || !values[rangeTerms_]) {
        return std::nullopt;
    }
    const std::optional<double> along = alongSpan(*span, *values[rangeTerms_]);
    if (!along) {
        return std::nullopt;
    }
    return terms_[rangeTerms_].descending ? 1 - *along : *along;
}

std::optional<double> View::alongSpan(const TermSpan& span, const FieldValue& value)
{
    if (const auto* low = std::get_if<std::int64_t>(&span.low)) {
        const auto high = static_cast<double>(std::get<std::int64_t>(span.high));
        const auto* number = std::get_if<std::int64_t>(&value);
        if (number == nullptr || high <= static_cast<double>(*low)) {
            return std::nullopt;
        }
        return std::clamp(
            (static_cast<double>(*number) - static_cast<double>(*low)) / (high - static_cast<double>(*low)), 0.0, 1.0);
    }
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr || !lessText(span.points.front(), span.points.back())) {
        return std::nullopt;
    }
    return textAlong(span.points, UPPER(*text));
}

bool View::resetToShare(double share)
{
    const TermSpan* span = termSpan();
    if (span == nullptr) {
        setLastError(EntryNotFoundError, "the view of " + file_.declaration().label() + " has no records");
        return false;
    }
    const bool descending = terms_[rangeTerms_].descending;
    const double along = std::clamp(descending ? 1 - share : share, 0.0, 1.0);
    const FileDeclaration& declaration = file_.declaration();
    std::string sql = "SELECT " + datasql::columnList(declaration) + " FROM " + datasql::quoted(declaration.label());
    for (std::size_t i = 0; i <= rangeTerms_; ++i) {
        const std::string expression = datasql::orderExpression(declaration.columnOf(terms_[i].field));
        const char* comparison = i < rangeTerms_ ? " = ?" : (descending ? " <= ?" : " >= ?");
        sql += (i == 0 ? " WHERE " : " AND ") + expression + comparison + std::to_string(i + 1);
    }
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        sql += (i == 0 ? " ORDER BY " : ", ") + datasql::orderExpression(declaration.columnOf(terms_[i].field)) +
               (terms_[i].descending ? " DESC" : " ASC");
    }
    SqlStatement statement(file_.connection_, sql + " LIMIT 1");
    for (std::size_t i = 0; i < rangeTerms_; ++i) {
        recordvalues::bind(statement, static_cast<int>(i + 1), rangeValues_[i],
                           declaration.columnOf(terms_[i].field).kind, true);
    }
    FieldValue target;
    if (const auto* low = std::get_if<std::int64_t>(&span->low)) {
        const auto high = std::get<std::int64_t>(span->high);
        target = *low + static_cast<std::int64_t>(along * (static_cast<double>(high) - static_cast<double>(*low)));
    } else {
        // Capitals fold some of the texts between the points: narrow down, without reading, on the text
        // that shareOf places where the share asks (the first one there going forward, the last one going
        // back), then look that text up once.
        double before = 0;
        double after = 1;
        std::string text = descending ? span->points.front() : span->points.back();
        for (int step = 0; step < mostShareSteps; ++step) {
            const double guess = (before + after) / 2;
            std::string tried = UPPER(textAt(span->points, guess));
            const double at = textAlong(span->points, tried);
            const bool shortOf = descending ? at <= along : at < along;
            (shortOf ? before : after) = guess;
            if (shortOf == descending) {
                text = std::move(tried);
            }
        }
        if (descending) {
            // Past the texts whose capitals equal it but whose own bytes compare after it (small letters),
            // and before any that go on beyond a blank.
            text += " !";
        }
        target = std::move(text);
    }
    // The first record of the order from that value of the term on.
    statement.reset();
    recordvalues::bind(statement, static_cast<int>(rangeTerms_ + 1), target,
                       declaration.columnOf(terms_[rangeTerms_].field).kind, true);
    std::optional<Row> found;
    switch (statement.step()) {
    case SqlStatement::Step::Failed:
        return file_.failed(statement.resultCode(), "cannot read");
    case SqlStatement::Step::HasRow:
        found = recordvalues::read(statement, declaration);
        break;
    case SqlStatement::Step::Done:
        break;
    }
    if (!found) {
        setLastError(EntryNotFoundError, "no record of the view of " + file_.declaration().label() + " lies there");
        return false;
    }
    reset();
    cursor_ = {true, termValues(*found), true, false};
    clearLastError();
    return true;
}

std::string View::readStatement(bool forward, const std::string* columns, const CandidateSet* candidates) const
{
    const FileDeclaration& declaration = file_.declaration();
    std::vector<std::string> expressions;
    for (const viewposition::Term& term : terms_) {
        expressions.push_back(datasql::orderExpression(declaration.columnOf(term.field)));
    }
    // Parameters: the range values, then the cursor's values, then the batch size.
    std::vector<std::string> conditions;
    for (std::size_t i = 0; i < rangeTerms_; ++i) {
        conditions.push_back(expressions[i] + " = ?" + std::to_string(i + 1));
    }
    if (cursor_.positioned) {
        auto value = [&](std::size_t i) { return "?" + std::to_string(rangeTerms_ + i + 1); };
        // Records after the cursor in the reading direction: equal on the terms before term k and beyond
        // it on term k, for some k. The range terms are equal throughout and need no alternative.
        std::vector<std::string> alternatives;
        std::string equalBefore;
        for (std::size_t k = rangeTerms_; k < terms_.size(); ++k) {
            const bool ascending = terms_[k].descending != forward;
            alternatives.push_back(equalBefore + expressions[k] + (ascending ? " > " : " < ") + value(k));
            equalBefore += expressions[k] + " = " + value(k) + " AND ";
        }
        if (forward ? cursor_.includeForward : cursor_.includeBackward) {
            alternatives.push_back(equalBefore + "1");
        }
        std::string any;
        for (const std::string& alternative : alternatives) {
            any += (any.empty() ? "(" : " OR (") + alternative + ")";
        }
        conditions.push_back("(" + (any.empty() ? std::string("0") : any) + ")");
    }
    const std::size_t limitParameter = rangeTerms_ + (cursor_.positioned ? terms_.size() : 0) + 1;
    if (candidates) {
        conditions.push_back(datasql::candidateCondition(static_cast<int>(limitParameter + 1), *candidates));
    }
    std::string sql = "SELECT " + (columns != nullptr ? *columns : datasql::columnList(declaration)) + " FROM " +
                      datasql::quoted(declaration.label());
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    }
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        sql += (i == 0 ? " ORDER BY " : ", ") + expressions[i] + (terms_[i].descending == forward ? " DESC" : " ASC");
    }
    return sql + " LIMIT ?" + std::to_string(limitParameter);
}

bool View::fetch(bool forward)
{
    const FileDeclaration& declaration = file_.declaration();
    const int fieldCount = declaration.fieldCount();
    std::optional<std::vector<int>> testFields;
    if (rowTest_.passes) {
        if (rowTest_.fields) {
            testFields = rowTest_.fields();
        } else {
            testFields.emplace();
            for (int field = 1; field <= fieldCount; ++field) {
                testFields->push_back(field);
            }
        }
    }
    const bool tested = testFields.has_value();
    // A read loads the record's fields, the memo text, and the memo's body when the memo is one of the view's
    // fields. A tested read selects the order's terms, the test's fields and the record's fields (small, and
    // stored ahead of the texts), so that a row it passes over costs no more than those; a row it keeps is read
    // from the same statement, and only the texts the statement lacks are looked up by its identity.
    auto loaded = [&](int field) {
        return field <= declaration.layout().fieldCount() || field == declaration.memoTextField() ||
               (readsMemo_ && field == declaration.memoField());
    };
    std::string columns;
    std::vector<int> statementColumn(static_cast<std::size_t>(fieldCount), -1);   // by column, from 0
    std::vector<int> columnOfField(static_cast<std::size_t>(fieldCount) + 1, -1); // what the test may read
    int index = 0;
    auto select = [&](int field) {
        int& column = statementColumn[static_cast<std::size_t>(field - 1)];
        if (column < 0) {
            columns += (columns.empty() ? "" : ",") + datasql::quoted(declaration.columnOf(field).name);
            column = index++;
        }
        return column;
    };
    for (const viewposition::Term& term : terms_) {
        columnOfField[static_cast<std::size_t>(term.field)] = select(term.field);
    }
    if (tested) {
        for (const int field : *testFields) {
            if (field < 1 || field > fieldCount) {
                recordProgrammerError("a row test of the view of " + declaration.label() + " names field " +
                                      std::to_string(field) + ", which the file does not have");
            }
            columnOfField[static_cast<std::size_t>(field)] = select(field);
        }
        for (int field = 1; field <= declaration.layout().fieldCount(); ++field) {
            select(field);
        }
    } else {
        for (int field = 1; field <= fieldCount; ++field) {
            if (loaded(field)) {
                select(field);
            }
        }
    }
    // The texts a kept row still needs, by their identity.
    std::string missing;
    std::vector<int> missingColumn(static_cast<std::size_t>(fieldCount), -1);
    int missingIndex = 0;
    for (int field = 1; field <= fieldCount; ++field) {
        if (loaded(field) && statementColumn[static_cast<std::size_t>(field - 1)] < 0) {
            missing += (missing.empty() ? "" : ",") + datasql::quoted(declaration.columnOf(field).name);
            missingColumn[static_cast<std::size_t>(field - 1)] = missingIndex++;
        }
    }
    // Held until the statement is done with it.
    const std::shared_ptr<const CandidateSet> candidates =
        rowTest_.candidates ? rowTest_.candidates() : std::shared_ptr<const CandidateSet>();
    SqlStatement statement(file_.connection_, readStatement(forward, &columns, candidates.get()));
    int parameter = 1;
    for (std::size_t i = 0; i < rangeTerms_; ++i) {
        recordvalues::bind(statement, parameter++, rangeValues_[i], declaration.columnOf(terms_[i].field).kind, true);
    }
    if (cursor_.positioned) {
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            recordvalues::bind(statement, parameter++, cursor_.values[i], declaration.columnOf(terms_[i].field).kind,
                               true);
        }
    }
    const std::size_t limit = tested ? testedRowsPerStatement : batchSize_;
    statement.bindInteger(parameter, static_cast<std::int64_t>(limit));
    if (candidates) {
        datasql::bindCandidates(statement, parameter + 1, *candidates);
    }
    batchStamp_ = rowTest_.stamp ? rowTest_.stamp() : std::string();
    batchTail_.reset();
    batchExhausted_ = false;
    batchTested_ = tested;
    std::optional<SqlStatement> lookup;
    if (!missing.empty()) {
        lookup.emplace(file_.connection_, "SELECT " + missing + " FROM " + datasql::quoted(declaration.label()) +
                                              " WHERE " + file_.identityCondition(1));
    }
    // The term values of the row the statement stands on: its place in the order.
    auto termValuesHere = [&] {
        std::vector<FieldValue> values;
        for (const viewposition::Term& term : terms_) {
            const int at = statementColumn[static_cast<std::size_t>(term.field - 1)];
            switch (declaration.columnOf(term.field).kind) {
            case ColumnKind::Integer:
                values.emplace_back(statement.integerAt(at));
                break;
            case ColumnKind::Memo: {
                const auto bytes = statement.bytesAt(at);
                values.emplace_back(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                break;
            }
            case ColumnKind::Text:
                values.emplace_back(std::string(statement.textAt(at)));
                break;
            }
        }
        return values;
    };
    const auto& identityComponents = declaration.key(declaration.primaryKey()).components;
    std::size_t bytes = 0;
    std::size_t stepped = 0;
    const StoredRow stored(statement, columnOfField);
    for (;;) {
        const SqlStatement::Step step = statement.step();
        if (step == SqlStatement::Step::Failed) {
            if (batchEnd_ == 0) {
                return file_.failed(statement.resultCode(), "cannot read");
            }
            // The records read before a damaged part of the file are still there; the next batch starts
            // after them and meets the failure itself.
            break;
        }
        if (step == SqlStatement::Step::Done) {
            batchExhausted_ = stepped < limit;
            break;
        }
        ++stepped;
        if (tested && !rowTest_.passes(stored)) {
            if (stepped == limit) {
                // The statement stops here: the next one reads on from this row, not from the last one kept.
                batchTail_ = termValuesHere();
            }
            continue;
        }
        Row& row = batchSlot();
        recordvalues::readInto(row, statement, declaration, statementColumn);
        // Both statements read in one transaction, so the row is there for the lookup.
        if (lookup) {
            identity_.resize(identityComponents.size());
            for (std::size_t i = 0; i < identityComponents.size(); ++i) {
                identity_[i] = row[static_cast<std::size_t>(identityComponents[i].field - 1)];
            }
            lookup->reset();
            file_.bindIdentity(*lookup, 1, identity_);
            const SqlStatement::Step found = lookup->step();
            if (found == SqlStatement::Step::Failed) {
                dropBatch();
                return file_.failed(lookup->resultCode(), "cannot read");
            }
            if (found != SqlStatement::Step::HasRow) {
                continue;
            }
            recordvalues::readInto(row, *lookup, declaration, missingColumn);
        }
        ++batchEnd_;
        bytes += recordvalues::size(row);
        if (bytes >= batchBytes || batchEnd_ >= batchSize_) {
            break;
        }
    }
    batchForward_ = forward;
    batchChanges_ = file_.changes_;
    largestBatch_ = std::max(largestBatch_, batchEnd_);
    batchSize_ = std::min(batchSize_ * 2, largestBatchRows);
    return true;
}

bool View::read(bool forward)
{
    if (!file_.checkOpen()) {
        return false;
    }
    reachedEnd_ = false;
    rowTestPassed_ = false;
    if (batchNext_ == batchEnd_) {
        // The end that an earlier read met may have moved: other connections write too.
        batchExhausted_ = false;
    }
    if (batchForward_ != forward || batchChanges_ != file_.changes_ || rowTestChanged()) {
        dropBatch();
    }
    bool saved = false;
    for (;;) {
        if (batchNext_ < batchEnd_ && batchChanges_ != file_.changes_) {
            // The filter wrote through the file: read on from the database, not from the old batch.
            dropBatch();
        }
        // Rows the row test passed over may follow the last row kept: read on beyond them, a statement at a
        // time, until a row is kept or the records end.
        while (batchNext_ == batchEnd_ && !batchExhausted_) {
            // The rows already returned give their storage to the next batch.
            batchNext_ = 0;
            batchEnd_ = 0;
            if (batchTail_) {
                cursor_ = {true, std::move(*batchTail_), false, false};
                batchTail_.reset();
            }
            if (!fetch(forward)) {
                if (saved) {
                    file_.restore(saved_);
                }
                return false;
            }
            if (!batchTail_) {
                break;
            }
        }
        if (batchNext_ == batchEnd_) {
            // Past the end: reading back starts with the record the cursor stands on.
            (forward ? cursor_.includeBackward : cursor_.includeForward) = true;
            (forward ? cursor_.includeForward : cursor_.includeBackward) = false;
            if (saved) {
                file_.restore(saved_);
            }
            reachedEnd_ = true;
            setLastError(EntryNotFoundError, std::string("the view of ") + file_.declaration().label() +
                                                 " has no further record " + (forward ? "forward" : "backward"));
            return false;
        }
        if (!saved) {
            file_.saveInto(saved_, readsMemo_);
            saved = true;
        }
        const Row& row = batch_[batchNext_++];
        file_.loadRow(row, false, readsMemo_);
        cursor_.positioned = true;
        setTermValues(row, cursor_.values);
        cursor_.includeForward = false;
        cursor_.includeBackward = false;
        rowTestPassed_ = batchTested_;
        const int answer = filter_ ? filter_() : RecordAccepted;
        if (answer == RecordAccepted) {
            lastRead_ = cursor_.values;
            clearLastError();
            return true;
        }
        rowTestPassed_ = false;
        if (answer == RecordOutOfRange) {
            file_.restore(saved_);
            setLastError(EntryNotFoundError,
                         "the record filter of the view of " + file_.declaration().label() + " ended the read");
            return false;
        }
    }
}

bool View::next()
{
    return read(true);
}

bool View::previous()
{
    return read(false);
}

} // namespace rt
