// The declaration of a data file and the checks that keep its names usable as SQL identifiers.
#include "FileDeclaration.h"

#include "platform/runtime/Text.h"
#include "platform/runtime/Utf8.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace rt {

namespace {

using detail::recordProgrammerError;

// Table and column names are quoted wherever they appear, but keeping them to identifier characters
// also keeps them readable in foreign tools.
bool isIdentifier(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0) {
        return false;
    }
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

std::string columnNameOf(std::string_view declared)
{
    const std::size_t colon = declared.rfind(':');
    return std::string(colon == std::string_view::npos ? declared : declared.substr(colon + 1));
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Long || type == FieldType::Short || type == FieldType::Byte || type == FieldType::ULong;
}

} // namespace

std::string FileDeclaration::fieldName(int number) const
{
    if (number >= 1 && number <= layout_.fieldCount()) {
        return layout_.field(number).name;
    }
    if (memo_ && number == memoField()) {
        return memo_->name;
    }
    if (memoText_ && number == memoTextField()) {
        return memoText_->name;
    }
    return {};
}

int FileDeclaration::fieldNumber(std::string_view name) const
{
    const int inRecord = layout_.numberOf(name);
    if (inRecord != 0) {
        return inRecord;
    }
    name = trimBlanks(name);
    if (memo_ && !name.empty() && UPPER(name) == UPPER(memo_->name)) {
        return memoField();
    }
    if (memoText_ && !name.empty() && UPPER(name) == UPPER(memoText_->name)) {
        return memoTextField();
    }
    return 0;
}

std::string FileDeclaration::memoTextOf(std::string_view memoBody) const
{
    if (!memoText_ || !memo_) {
        return {};
    }
    // A body written by another tool may be longer than the memo or end in zero bytes; the text follows
    // the body that the program would read.
    std::string_view body = memoBody.substr(0, std::min(memoBody.size(), memo_->size));
    while (!body.empty() && body.back() == '\0') {
        body.remove_suffix(1);
    }
    std::string text = memoText_->derive(body);
    text.resize(utf8CutLength(std::string_view(text).substr(0, text.find('\0')), memo_->size - 1));
    return text;
}

const KeyDeclaration& FileDeclaration::key(int number) const
{
    if (number < 1 || number > static_cast<int>(keys_.size())) {
        recordProgrammerError("key " + std::to_string(number) + " asked of the data file " + label_ + ", which has " +
                              std::to_string(keys_.size()) + " keys");
    }
    return keys_[static_cast<std::size_t>(number - 1)];
}

int FileDeclaration::keyNumber(std::string_view name) const
{
    const std::string wanted = UPPER(trimBlanks(name));
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (UPPER(keys_[i].name) == wanted) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

const ColumnInfo& FileDeclaration::columnOf(int field) const
{
    if (field < 1 || field > fieldCount()) {
        recordProgrammerError("field " + std::to_string(field) + " asked of the data file " + label_ + ", which has " +
                              std::to_string(fieldCount()) + " fields");
    }
    return columns_[static_cast<std::size_t>(field - 1)];
}

FileDeclaration::Builder::Builder(std::string label, RecordLayout layout)
{
    if (!isIdentifier(label)) {
        recordProgrammerError("the data file label \"" + label + "\" is not a plain name");
    }
    declaration_.label_ = std::move(label);
    declaration_.layout_ = std::move(layout);
    for (const FieldInfo& field : declaration_.layout_.fields()) {
        if (field.type == FieldType::Group || field.type == FieldType::Reference) {
            recordProgrammerError("the data file " + declaration_.label_ +
                                  " cannot keep the group or reference field " + field.name +
                                  "; declare the values it holds as fields of their own");
        }
    }
}

FileDeclaration::Builder& FileDeclaration::Builder::key(std::string name, std::vector<KeyComponent> components,
                                                        bool unique, bool primary)
{
    const std::string what = "key " + name + " of the data file " + declaration_.label_;
    if (components.empty()) {
        recordProgrammerError(what + " has no components");
    }
    for (const KeyComponent& component : components) {
        if (component.field < 1 || component.field > declaration_.layout_.fieldCount()) {
            recordProgrammerError(what + " names field " + std::to_string(component.field) +
                                  ", which its record does not have");
        }
    }
    if (primary && declaration_.primaryKey_ != 0) {
        recordProgrammerError(what + " is a second primary key");
    }
    declaration_.keys_.push_back({std::move(name), std::move(components), unique || primary, primary});
    if (primary) {
        declaration_.primaryKey_ = static_cast<int>(declaration_.keys_.size());
    }
    return *this;
}

FileDeclaration::Builder& FileDeclaration::Builder::memo(std::string name, std::size_t size)
{
    if (declaration_.memo_) {
        recordProgrammerError("the data file " + declaration_.label_ + " already has the memo " +
                              declaration_.memo_->name);
    }
    if (size == 0) {
        recordProgrammerError("the memo " + name + " of the data file " + declaration_.label_ + " has no size");
    }
    declaration_.memo_ = MemoDeclaration{std::move(name), size};
    return *this;
}

FileDeclaration::Builder& FileDeclaration::Builder::memoText(std::string name, MemoTextFunction derive)
{
    if (declaration_.memoText_) {
        recordProgrammerError("the data file " + declaration_.label_ + " already has the memo text " +
                              declaration_.memoText_->name);
    }
    if (!derive) {
        recordProgrammerError("the memo text " + name + " of the data file " + declaration_.label_ +
                              " has no function to derive it");
    }
    declaration_.memoText_ = MemoTextDeclaration{std::move(name), std::move(derive)};
    return *this;
}

FileDeclaration::Builder& FileDeclaration::Builder::searchIndex(std::vector<int> fields, SearchDocumentFunction derive)
{
    if (declaration_.searchIndex_) {
        recordProgrammerError("the data file " + declaration_.label_ + " already has a search index");
    }
    if (fields.empty() || !derive) {
        recordProgrammerError("the search index of the data file " + declaration_.label_ +
                              " needs fields and a function to derive its text");
    }
    declaration_.searchIndex_ = SearchIndexDeclaration{std::move(fields), std::move(derive)};
    return *this;
}

FileDeclaration::Builder& FileDeclaration::Builder::schemaVersion(int version, SchemaMigration migration)
{
    if (version < 1) {
        recordProgrammerError("the data file " + declaration_.label_ + " was given schema version " +
                              std::to_string(version) + "; versions start at 1");
    }
    declaration_.schemaVersion_ = version;
    declaration_.migration_ = std::move(migration);
    return *this;
}

FileDeclaration FileDeclaration::Builder::build() const
{
    FileDeclaration result = declaration_;
    if (result.primaryKey_ == 0) {
        recordProgrammerError("the data file " + result.label_ + " has no primary key");
    }
    if (result.memoText_ && !result.memo_) {
        recordProgrammerError("the memo text " + result.memoText_->name + " of the data file " + result.label_ +
                              " has no memo to be derived from");
    }
    result.columns_.clear();
    for (int number = 1; number <= result.fieldCount(); ++number) {
        const std::string declared = result.fieldName(number);
        ColumnInfo column{columnNameOf(declared), number, ColumnKind::Text};
        if (number == result.memoField()) {
            column.kind = ColumnKind::Memo;
        } else if (number != result.memoTextField() && isNumeric(result.layout_.field(number).type)) {
            column.kind = ColumnKind::Integer;
        }
        if (!isIdentifier(column.name)) {
            recordProgrammerError("the field " + declared + " of the data file " + result.label_ +
                                  " has no plain name to keep it under");
        }
        for (const ColumnInfo& other : result.columns_) {
            if (UPPER(other.name) == UPPER(column.name)) {
                recordProgrammerError("the fields " + result.fieldName(other.field) + " and " + declared +
                                      " of the data file " + result.label_ + " would share one column");
            }
        }
        result.columns_.push_back(std::move(column));
    }
    if (result.searchIndex_) {
        for (const int field : result.searchIndex_->fields) {
            if (field < 1 || field > result.fieldCount() || field == result.memoField()) {
                recordProgrammerError("the search index of the data file " + result.label_ + " names field " +
                                      std::to_string(field) + ", which is no text or number field of it");
            }
        }
    }
    return result;
}

namespace {

std::mutex& observerLock()
{
    static std::mutex lock;
    return lock;
}

SchemaUpdateObserver& observerSlot()
{
    static SchemaUpdateObserver observer;
    return observer;
}

SchemaUpdateStopTest& stopTestSlot()
{
    static SchemaUpdateStopTest test;
    return test;
}

} // namespace

void setSchemaUpdateObserver(SchemaUpdateObserver observer)
{
    const std::lock_guard<std::mutex> guard(observerLock());
    observerSlot() = std::move(observer);
}

void reportSchemaUpdate(const SchemaUpdateProgress& progress)
{
    SchemaUpdateObserver observer;
    {
        const std::lock_guard<std::mutex> guard(observerLock());
        observer = observerSlot();
    }
    if (observer) {
        observer(progress);
    }
}

void setSchemaUpdateStopTest(SchemaUpdateStopTest test)
{
    const std::lock_guard<std::mutex> guard(observerLock());
    stopTestSlot() = std::move(test);
}

bool schemaUpdateStopRequested()
{
    SchemaUpdateStopTest test;
    {
        const std::lock_guard<std::mutex> guard(observerLock());
        test = stopTestSlot();
    }
    return test && test();
}

} // namespace rt
