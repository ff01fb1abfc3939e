// Queues: entries as separate heap blocks, one aligned record buffer, keyed look-ups, ordered inserts, sorts.
#include "Queue.h"

#include "LastError.h"

#include <algorithm>
#include <cstring>

namespace rt {

void Queue::BufferDelete::operator()(std::byte* bytes) const
{
    ::operator delete(bytes, std::align_val_t(bufferAlignment));
}

Queue::Queue(RecordLayout layout)
    : layout_(std::move(layout)),
      buffer_(static_cast<std::byte*>(::operator new(layout_.size(), std::align_val_t(bufferAlignment))))
{
    ClearQueueBuffer();
}

Queue::~Queue() = default;

void Queue::EmptyQueue()
{
    rows_.clear();
    current_ = 0;
    clearLastError();
}

void Queue::ReleaseQueueStorage()
{
    std::vector<Row>().swap(rows_);
    current_ = 0;
    ClearQueueBuffer();
    clearLastError();
}

void Queue::ClearQueueBuffer()
{
    const std::span<std::byte> record = buffer();
    std::fill(record.begin(), record.end(), std::byte{0});
    for (const FieldInfo& field : layout_.fields()) {
        if (field.type == FieldType::String) {
            std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size, std::byte{' '});
        }
    }
}

bool Queue::GetQueueAt(std::int64_t position)
{
    if (position < 1 || position > QueueCount()) {
        setLastError(EntryNotFoundError,
                     "position " + std::to_string(position) + " of " + std::to_string(QueueCount()) + " entries");
        return false;
    }
    current_ = static_cast<std::size_t>(position);
    std::memcpy(buffer_.get(), rows_[current_ - 1].get(), layout_.size());
    clearLastError();
    return true;
}

bool Queue::GetQueueByFields(std::span<const int> keyFields)
{
    Key key;
    return keyFromFields(keyFields, key) && get(key);
}

bool Queue::GetQueueByOrder(std::string_view order)
{
    Key key;
    return keyFromOrder(order, key) && get(key);
}

bool Queue::PutQueueEntry()
{
    if (current_ == 0) {
        setLastError(NoCurrentEntryError);
        return false;
    }
    std::memcpy(rows_[current_ - 1].get(), buffer_.get(), layout_.size());
    clearLastError();
    return true;
}

void Queue::AppendQueueEntry()
{
    rows_.push_back(copyOfBuffer());
    current_ = rows_.size();
    clearLastError();
}

bool Queue::AddQueueByFields(std::span<const int> keyFields)
{
    Key key;
    if (!keyFromFields(keyFields, key)) {
        return false;
    }
    add(key);
    return true;
}

bool Queue::AddQueueByOrder(std::string_view order)
{
    Key key;
    if (!keyFromOrder(order, key)) {
        return false;
    }
    add(key);
    return true;
}

bool Queue::DeleteQueueEntry()
{
    if (current_ == 0) {
        setLastError(NoCurrentEntryError);
        return false;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_ - 1));
    current_ = 0;
    clearLastError();
    return true;
}

bool Queue::SortQueueByFields(std::span<const int> keyFields)
{
    Key key;
    if (!keyFromFields(keyFields, key)) {
        return false;
    }
    sort(key);
    return true;
}

bool Queue::SortQueueByOrder(std::string_view order)
{
    Key key;
    if (!keyFromOrder(order, key)) {
        return false;
    }
    sort(key);
    return true;
}

int Queue::FieldNumberOf(std::string_view name) const
{
    return layout_.numberOf(name);
}

int Queue::FieldNumberOf(const void* address, std::size_t size) const
{
    const auto* bytes = static_cast<const std::byte*>(address);
    const std::byte* begin = buffer_.get();
    // Compare as integers: an address outside the buffer is a normal "no such field", not undefined order.
    const auto at = reinterpret_cast<std::uintptr_t>(bytes);
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    if (at < first || at - first >= layout_.size()) {
        return 0;
    }
    return layout_.numberAt(at - first, size);
}

std::string Queue::PushQueueFieldName(int number) const
{
    if (number < 1 || number > layout_.fieldCount()) {
        return {};
    }
    return layout_.field(number).name;
}

FieldRef Queue::QueueFieldReference(int number)
{
    if (number < 1 || number > layout_.fieldCount()) {
        setLastError(InvalidFieldError, "field " + std::to_string(number) + " of a record with " +
                                            std::to_string(layout_.fieldCount()) + " fields");
        return {};
    }
    return layout_.fieldIn(number, buffer());
}

bool Queue::keyFromFields(std::span<const int> keyFields, Key& key) const
{
    key.clear();
    for (const int number : keyFields) {
        if (number < 1 || number > layout_.fieldCount()) {
            setLastError(InvalidFieldError, "key field " + std::to_string(number) + " of a record with " +
                                                std::to_string(layout_.fieldCount()) + " fields");
            return false;
        }
        key.push_back({&layout_.field(number), false});
    }
    return true;
}

bool Queue::keyFromOrder(std::string_view order, Key& key) const
{
    const ParsedOrder parsed = layout_.parseOrder(order);
    if (!parsed.ok) {
        setLastError(InvalidOrderError, parsed.problem);
        return false;
    }
    key.clear();
    for (const OrderTerm& term : parsed.terms) {
        key.push_back({&layout_.field(term.field), term.descending});
    }
    return true;
}

int Queue::compare(const std::byte* a, const std::byte* b, const Key& key) const
{
    for (const KeyTerm& term : key) {
        const FieldInfo& field = *term.field;
        const int c = collateFieldValues(field.type, {a + field.offset, field.size}, {b + field.offset, field.size});
        if (c != 0) {
            return term.descending ? -c : c;
        }
    }
    return 0;
}

bool Queue::get(const Key& key)
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (compare(rows_[i].get(), buffer_.get(), key) == 0) {
            current_ = i + 1;
            std::memcpy(buffer_.get(), rows_[i].get(), layout_.size());
            clearLastError();
            return true;
        }
    }
    setLastError(EntryNotFoundError);
    return false;
}

void Queue::add(const Key& key)
{
    const std::byte* record = buffer_.get();
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), record, [&](const std::byte* value, const Row& row) {
        return compare(value, row.get(), key) < 0;
    });
    current_ = static_cast<std::size_t>(at - rows_.begin()) + 1;
    rows_.insert(at, copyOfBuffer());
    clearLastError();
}

void Queue::sort(const Key& key)
{
    const std::byte* currentRow = current_ == 0 ? nullptr : rows_[current_ - 1].get();
    if (!key.empty()) {
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const Row& a, const Row& b) { return compare(a.get(), b.get(), key) < 0; });
    }
    if (currentRow != nullptr) {
        const auto it =
            std::find_if(rows_.begin(), rows_.end(), [currentRow](const Row& row) { return row.get() == currentRow; });
        current_ = static_cast<std::size_t>(it - rows_.begin()) + 1;
    }
    clearLastError();
}

Queue::Row Queue::copyOfBuffer() const
{
    Row row = std::make_unique_for_overwrite<std::byte[]>(layout_.size());
    std::memcpy(row.get(), buffer_.get(), layout_.size());
    return row;
}

std::unique_ptr<Queue> NewQueue(const RecordLayout& layout)
{
    return std::make_unique<Queue>(layout);
}

void DisposeQueue(std::unique_ptr<Queue>& queue)
{
    queue.reset();
}

} // namespace rt
