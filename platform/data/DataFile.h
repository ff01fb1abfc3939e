// One thread's copy of a data file's control block: its own connection to the file's SQLite database, its
// own record, memo and memo text buffers, and the record last read or added.
#pragma once

#include "FileDeclaration.h"
#include "RecordValues.h"
#include "ShareLock.h"
#include "SqlConnection.h"
#include "platform/runtime/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace rt {

class CandidateSet;

// Access in the low bits, sharing in the high bits: ReadWrite | DenyNone (42h) lets every other opener
// read and write too. SQLite cannot write without reading, so WriteOnly opens for both. Compatibility
// (00h) shares like DenyNone.
namespace OpenMode {
inline constexpr int ReadOnly = 0x00;
inline constexpr int WriteOnly = 0x01;
inline constexpr int ReadWrite = 0x02;
inline constexpr int Compatibility = 0x00;
inline constexpr int DenyAll = 0x10;
inline constexpr int DenyWrite = 0x20;
inline constexpr int DenyRead = 0x30;
inline constexpr int DenyNone = 0x40;
} // namespace OpenMode

// Every operation sets the thread's last error (LastError.h): cleared on success;
// FileNotFoundError (2) when the database does not exist, PathNotFoundError (3) when its folder does not;
// AccessDeniedError (5) for an open refused by another opener's sharing mode, a lock, or the system, and
// for a write through a read-only open; ForeignFileError (88) for a file that is not this program's (another
// program's database, another layout, no database, a folder); NewerFileError (89) for one of a newer schema
// version; DiskFullError (90) when the disk is full; NotWritableError (91) for a writing open of a file, or in
// a folder, that may not be written to. A refused file is left exactly as it was; EntryNotFoundError (30) for a key
// with no record, or a record removed by someone else before it was changed; NoCurrentEntryError (33) for a change or
// delete with no record read; DuplicateKeyError (40) when a unique key would repeat; the driver's own codes for the
// rest. A failed operation leaves the buffers and the current record as they were.
//
// A copy belongs to the thread that opened it; using it from another thread while it is open is a
// programmer error. Threads and processes share the file only through the database and its locks.
class DataFile {
public:
    explicit DataFile(const FileDeclaration& declaration);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const FileDeclaration& declaration() const { return declaration_; }

    // The database; "<label>.sqlite3" in the working directory unless set. Set it while the file is closed.
    const std::string& path() const { return path_; }
    void setPath(std::string path);

    // The record buffer stays at one address for the copy's life, so it can be bound to controls.
    std::span<std::byte> record() { return {record_.get(), declaration_.layout().size()}; }
    std::span<const std::byte> record() const { return {record_.get(), declaration_.layout().size()}; }
    template <class T> T& recordAs()
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>,
                      "a data file record must be a trivially copyable standard-layout struct");
        static_assert(alignof(T) <= alignof(std::max_align_t), "a data file record may not be over-aligned");
        if (sizeof(T) != declaration_.layout().size()) {
            detail::recordProgrammerError("recordAs: the struct's size " + std::to_string(sizeof(T)) +
                                          " differs from the record's size of the data file " + declaration_.label());
        }
        return *std::launder(reinterpret_cast<T*>(record_.get()));
    }
    // The memo buffer; empty when the file has no memo. A read through a view that leaves the memo out reads
    // the body here when it is first asked for (or written back), so the buffers hold the whole record for
    // whoever uses them; take the buffer afresh after such a read rather than keeping an earlier span.
    std::span<std::byte> memo();
    std::span<const std::byte> memo() const;
    // File field n of the buffers (the memo as a STRING of its size, the memo text as a CSTRING of the memo's
    // size); a null view when there is no field n. The memo text holds what the last read, add or change
    // kept for the memo; what the program writes into it is never stored, and the driver notes only writes
    // through a reference taken after the last read.
    FieldRef field(int number);
    // The memo text buffer (a CSTRING of the memo's size), to read; empty without a memo text.
    std::span<const std::byte> memoText() const { return memoText_; }
    // Numbers 0, STRING fields blanks, CSTRING fields, the bytes between fields, the memo and its text zero.
    void clearBuffers();

    // Creates the database with the file's empty table when it is missing or an empty database. An existing
    // file of this program is left as it is; any other file is refused and left untouched. The copy stays
    // closed.
    bool create();
    // Opens an existing database; a missing one is not created (FileNotFoundError).
    bool open(int mode = OpenMode::ReadWrite | OpenMode::DenyNone);
    void close();
    bool isOpen() const { return connection_.isOpen(); }

    // Driver commands: "Recover=n" lets the next open wait up to n seconds for a lock or a conflicting
    // sharing mode to go; "QUICKSCAN=on" or "off" says whether reads will scan many records, which gives
    // the connection a larger page cache. Names are matched without regard to case.
    bool send(std::string_view command);
    bool quickScan() const { return quickScan_; }

    // A write transaction that must get the file's write lock within `timeoutSeconds`, or fails with
    // FileLockedError and nothing begun.
    bool begin(int timeoutSeconds);
    bool commit();
    bool rollback();
    bool inTransaction() const { return connection_.inTransaction(); }

    // Reads the first record, in the key's order, whose key components equal the record buffer's.
    bool get(int key);
    // Adds the buffers as a new record, which becomes the current record. Adds and changes derive the memo
    // text from the memo's body in the same statement, and leave it in its buffer.
    bool add();
    // Gives key `key` (one numeric component) the next number and adds the buffers with it, inside one write
    // transaction, so concurrent adders never share a number. The next number is one above both the highest
    // record and the highest number ever given in the file, so the number of a deleted record is never given
    // again.
    bool addNumbered(int key);
    // Writes the buffers over the current record.
    bool put();
    // Deletes the current record; afterwards there is none.
    bool remove();
    bool hasCurrent() const { return !current_.empty(); }
    // Whether the current record, as stored now, would fill the buffers exactly as `record` and `memo` hold it:
    // Same, Changed, Removed (EntryNotFoundError) or Failed (the last error tells why). Reads only: the buffers
    // and the current record stay as they are. Inside a transaction it tells what a change there would replace.
    enum class Stored { Same, Changed, Removed, Failed };
    Stored compareStored(std::span<const std::byte> record, std::span<const std::byte> memo);
    // Changes whenever the records may have changed since it was last asked: another connection committed,
    // this copy wrote or was opened anew. Cheap enough to ask before every search.
    std::uint64_t dataVersion();

    // The records whose search document may hold `text` (in the document's own form: folded as the document
    // was), by rowid. Null, asking the caller to look at every record, when the file has no search index, the
    // index cannot answer for the text (searchindex::coveringTrigrams), more than `most` records would come back, or
    // the index could not be read.
    std::shared_ptr<CandidateSet> searchCandidates(std::string_view text, std::size_t most);
    // The highest rowid in use, 0 for none: about as many records as the file has, found at once.
    std::int64_t highestRowid();
    // The lowest and highest rowid of the records; false when there are none or they cannot be read.
    bool rowidRange(std::int64_t& lowest, std::int64_t& highest);

    // The key that refused the last add or change with DuplicateKeyError; 0 otherwise.
    int duplicateKey() const { return duplicateKey_; }

    // How long writes outside an explicit transaction wait for another connection's write lock.
    static constexpr int lockWaitMilliseconds = 5000;

private:
    friend class View;

    struct BufferDelete {
        void operator()(std::byte* bytes) const;
    };

    // What a failed read restores.
    struct Saved {
        std::vector<std::byte> record;
        std::vector<std::byte> memo;     // empty when the reads to undo leave the memo alone
        std::vector<std::byte> memoText; // its bytes in use; zero behind them
        Row current;
        Row read;
        bool memoUnread = false;
    };

    bool checkOpen();
    bool checkWritable();
    void checkOwner() const;
    // Sets the error for a failed SQLite call. `reason` is the connection's message taken when the call
    // failed; without it the message is read now, so no other call may have run on the connection since.
    bool failed(int resultCode, std::string_view doing, const std::optional<std::string>& reason = std::nullopt);
    // Refuses a path that is no regular file, and for writing one in a folder or a file that may not be
    // written to.
    bool checkPlace(bool write);
    bool openDatabase(int mode, int waitMilliseconds);
    bool prepareSchema(bool writable);
    // Whether the disk has the room that updating the file from `version` takes; DiskFullError, saying how
    // much it takes, when it has not. Writes nothing.
    bool checkRoomForUpdate(int version);
    // Whether the search index holds a document for every record, so that searches may rely on it; a writing
    // open makes an index that does not anew.
    void checkSearchIndex(bool writable);
    bool rebuildSearchIndex();
    bool usesWriteAheadLog() const;
    void applyQuickScan();
    bool insertBuffers();
    // Binds column n as parameter n and returns the row bound. With `keepUnchanged`, a field whose buffer
    // still holds what the row last read put there is bound as read.
    Row bindBuffers(SqlStatement& statement, bool keepUnchanged) const;
    void keepWritten(Row written);
    bool explainDuplicate(bool excludeCurrent);
    bool withWriteTransaction(bool (DataFile::*work)(int), int argument);
    bool addNumberedInside(int key);
    // The highest number that numbering gave the column, 0 when none is kept (GivenNumbers.cpp); makes the
    // table that keeps them when it is missing, inside the caller's write transaction.
    bool highestGiven(const std::string& column, std::int64_t& highest);
    // Keeps `number` as given for the column when it is higher, inside the caller's write transaction.
    bool noteGiven(const std::string& column, std::int64_t number);
    // At a writing open: a file whose given numbers are not kept yet starts from its highest record. Writes
    // nothing when they are, and leaves it to the first numbered add when the file cannot be written now.
    void keepGivenNumbers();
    std::string identityCondition(int firstParameter) const;
    void bindIdentity(SqlStatement& statement, int firstParameter, const Row& identity) const;
    Row identityOfRow(const Row& row) const;
    Row identityOfBuffers() const;
    FieldValue bufferValue(int field) const;
    // Loads a row into the buffers. `keep`: the row is remembered, so that a change writes the fields the
    // program left alone back as they were read. Without `withMemo` the row holds no body: the memo buffer is
    // left as it is until the body is first asked for.
    void loadRow(const Row& row, bool keep = false, bool withMemo = true);
    // The buffers as they stand, into `saved` (reusing its storage), so that reads that change them can be
    // undone; without `withMemo` the reads to undo leave the memo buffer alone. The row as read moves into
    // `saved`: a read through a view forgets it anyway.
    void saveInto(Saved& saved, bool withMemo);
    void restore(Saved& saved);
    // Reads the body that a read left out into the memo buffer; false when it cannot be read, the buffer then
    // empty and writes of this record refused.
    bool completeMemo();
    // Sets the memo text buffer, zero-filling only the bytes that held text before.
    void setMemoText(std::string_view text);
    // Whether a write may go on: the body that a read left out could be read.
    bool checkMemoReadable();
    std::string describe() const;

    const FileDeclaration& declaration_;
    std::string path_;
    std::unique_ptr<std::byte, BufferDelete> record_;
    std::vector<std::byte> memoStorage_;
    std::span<std::byte> memo_;
    std::vector<std::byte> memoText_; // a CSTRING of the memo's size; empty without a memo text
    // Bytes of the memo text buffer that may hold something other than zero: past them the buffer is zero, so
    // that a read zero-fills and saves only what the texts before it used.
    std::size_t memoTextUsed_ = 0;
    bool memoUnread_ = false;     // the current record's body is not in the memo buffer yet
    bool memoReadFailed_ = false; // it could not be read there: writing the record would lose it
    SqlConnection connection_;
    ShareLock shareLock_;
    bool readOnly_ = false;
    std::thread::id owner_;
    int recoverSeconds_ = 0;
    bool quickScan_ = false;
    bool searchIndexTrusted_ = false;
    Row current_; // the primary key values of the current record; empty when there is none
    // The current record's row as last read or written; empty when it is not known. A text holding a zero
    // byte or trailing blanks, or longer than its field, cannot be rebuilt from the buffers.
    Row read_;
    int duplicateKey_ = 0;
    std::uint64_t changes_ = 0;          // counts this copy's writes, so a view knows when its read-ahead is stale
    std::int64_t otherCommitsSeen_ = -1; // SQLite's data version when last asked
    std::uint64_t otherCommits_ = 0;     // how often it has changed since
};

// The calling thread's copy of the file, made at its first use there and closed when the thread ends.
DataFile& threadCopy(const FileDeclaration& declaration);

} // namespace rt
