// Properties of views and data files.
#include "DataProperties.h"

namespace rt {

namespace {

bool inView(const View& view, int index)
{
    return index >= 1 && index <= static_cast<int>(view.fields().size());
}

} // namespace

int GET_PROPERTY(const View& view, ViewFieldCountProperty)
{
    return static_cast<int>(view.fields().size());
}

DataFile* GET_PROPERTY(const View& view, ViewFieldFileProperty, int index)
{
    return inView(view, index) ? &view.file() : nullptr;
}

int GET_PROPERTY(const View& view, ViewFieldNumberProperty, int index)
{
    return inView(view, index) ? view.fields()[static_cast<std::size_t>(index - 1)] : 0;
}

RecordTriple GET_PROPERTY(DataFile& file, FileRecordTripleProperty)
{
    return {file.record(), &file.declaration()};
}

std::string PushGroupFieldName(const RecordTriple& record, int number)
{
    return record.declaration != nullptr ? record.declaration->fieldName(number) : std::string();
}

} // namespace rt
