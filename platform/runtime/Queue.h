// Queues: in-memory tables of fixed-layout records, each entry read into and written from one record buffer.
#pragma once

#include "RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

// Every operation that reads or changes entries sets the thread's last error (LastError.h): cleared on
// success; EntryNotFoundError for a look-up that finds nothing (the buffer then unchanged);
// NoCurrentEntryError for a put or delete with no entry read; InvalidOrderError for an order text that is
// malformed or names an unknown field; InvalidFieldError for a key field number the record does not have.
// A failed operation changes nothing. The accessors and the operations on the buffer alone (QueueCount,
// QueuePosition, FieldNumberOf, PushQueueFieldName, ClearQueueBuffer, a successful QueueFieldReference)
// leave the last error as it is, so a caller can still report the error of the operation before them.
//
// Key field lists and order texts compare with `collateFieldValues`; an empty key (no fields, or an
// all-blank order text) makes every entry equal.
//
// A queue belongs to the thread that uses it; it takes no locks.
class Queue {
public:
    explicit Queue(RecordLayout layout);
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    const RecordLayout& layout() const { return layout_; }

    // The record buffer stays at one address for the queue's life, so controls can be bound to it.
    std::span<std::byte> buffer() { return {buffer_.get(), layout_.size()}; }
    std::span<const std::byte> buffer() const { return {buffer_.get(), layout_.size()}; }

    // The buffer as the struct the layout was declared from.
    template <class T> T& bufferAs()
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>,
                      "a queue record must be a trivially copyable standard-layout struct");
        static_assert(alignof(T) <= bufferAlignment, "a queue record may not be over-aligned");
        if (sizeof(T) != layout_.size()) {
            detail::recordProgrammerError("bufferAs: the struct's size " + std::to_string(sizeof(T)) +
                                          " differs from the layout's size " + std::to_string(layout_.size()));
        }
        return *std::launder(reinterpret_cast<T*>(buffer_.get()));
    }

    // Removes every entry; the buffer keeps its contents.
    void EmptyQueue();
    // Removes every entry and gives their memory back; the buffer is cleared. The queue stays usable.
    void ReleaseQueueStorage();
    // Numbers and references 0, STRING fields blanks, CSTRING fields and the bytes between fields zero.
    void ClearQueueBuffer();

    std::int64_t QueueCount() const { return static_cast<std::int64_t>(rows_.size()); }
    // A read-only view of entry `position` (from 1) that leaves the record buffer alone, for those who
    // show a queue; empty outside 1..count.
    std::span<const std::byte> row(std::int64_t position) const
    {
        if (position < 1 || position > QueueCount()) {
            return {};
        }
        return {rows_[static_cast<std::size_t>(position - 1)].get(), layout_.size()};
    }
    // Position from 1 of the entry last read or added (after a sort, where that entry went); 0 when none.
    std::int64_t QueuePosition() const { return static_cast<std::int64_t>(current_); }

    bool GetQueueAt(std::int64_t position);
    // The first entry whose key fields equal the buffer's.
    bool GetQueueByFields(std::span<const int> keyFields);
    bool GetQueueByFields(std::initializer_list<int> keyFields) { return GetQueueByFields(asSpan(keyFields)); }
    // The first entry whose fields named in the order equal the buffer's; the signs do not matter here.
    bool GetQueueByOrder(std::string_view order);

    // Writes the buffer back into the entry last read or added; it keeps its position.
    bool PutQueueEntry();
    void AppendQueueEntry();
    // Inserts the buffer in the order of the key, after the entries with an equal key. The queue is expected
    // to be in that order already.
    bool AddQueueByFields(std::span<const int> keyFields);
    bool AddQueueByFields(std::initializer_list<int> keyFields) { return AddQueueByFields(asSpan(keyFields)); }
    bool AddQueueByOrder(std::string_view order);
    // Deletes the entry last read or added; afterwards there is no current entry.
    bool DeleteQueueEntry();
    // Stable sorts: entries with equal keys keep their order.
    bool SortQueueByFields(std::span<const int> keyFields);
    bool SortQueueByFields(std::initializer_list<int> keyFields) { return SortQueueByFields(asSpan(keyFields)); }
    bool SortQueueByOrder(std::string_view order);

    // The number of the field with this declared name (case ignored), or of the field at this address and
    // size inside the buffer; 0 when there is none.
    int FieldNumberOf(std::string_view name) const;
    int FieldNumberOf(const void* address, std::size_t size) const;
    // The declared name of field n; empty when the record has no field n.
    std::string PushQueueFieldName(int number) const;
    // Field n of the buffer; a null view and InvalidFieldError when the record has no field n.
    FieldRef QueueFieldReference(int number);

private:
    static constexpr std::size_t bufferAlignment = alignof(std::max_align_t);

    struct BufferDelete {
        void operator()(std::byte* bytes) const;
    };
    struct KeyTerm {
        const FieldInfo* field;
        bool descending;
    };
    using Key = std::vector<KeyTerm>;
    using Row = std::unique_ptr<std::byte[]>;

    static std::span<const int> asSpan(std::initializer_list<int> list) { return {list.begin(), list.size()}; }

    bool keyFromFields(std::span<const int> keyFields, Key& key) const;
    bool keyFromOrder(std::string_view order, Key& key) const;
    int compare(const std::byte* a, const std::byte* b, const Key& key) const;
    bool get(const Key& key);
    void add(const Key& key);
    void sort(const Key& key);
    Row copyOfBuffer() const;

    RecordLayout layout_;
    std::unique_ptr<std::byte, BufferDelete> buffer_;
    std::vector<Row> rows_;   // each row its own block, so inserts move pointers, not records
    std::size_t current_ = 0; // position from 1 of the current entry, 0 when none
};

std::unique_ptr<Queue> NewQueue(const RecordLayout& layout);
// Frees the queue; the pointer becomes null.
void DisposeQueue(std::unique_ptr<Queue>& queue);

} // namespace rt
