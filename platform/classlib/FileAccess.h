// The class library's file access object: one data file of one thread, opened lazily, with its record
// buffer, its keys (one of them numbered automatically) and the standard reports of its errors.
#pragma once

#include "ErrorReporter.h"
#include "platform/data/DataFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cl {

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Takes the file and the thread's error reporter; sets the defaults OPENMODE 42h, LAZYOPEN 1,
    // CREATE 1, LOCKRECOVER 10 and FILENAMEVALUE (the file's label).
    void Setup(rt::DataFile& file, ErrorReporter& errors);
    // Registers a key by its number in the file declaration with its description for messages; with
    // `autoNumber` the object numbers that key itself and adds the record as soon as an insert is primed.
    void RegisterKey(int key, std::string_view description, bool autoNumber);
    // Binds the record's field names for expressions; called each time the file opens.
    virtual void BindFieldNames();
    virtual void Teardown();

    // Opening. With LAZYOPEN an Open only counts and the file is really opened at its first use
    // (UseFile). A refused open sends "Recover=" & LOCKRECOVER and tries again; a missing file is
    // created when CREATE is 1. Failures are reported through ERRORS. 0 on success.
    int Open();
    int UseFile();
    void Close();
    bool IsOpen() const;

    // Records. Each returns 0 on success and reports its failure (naming FILENAMEVALUE and the key's
    // description) before returning non-zero.
    // Clears the buffers and, with an automatically numbered key, takes the next number and adds the
    // empty record at once.
    int PrimeAutoInc();
    // Adds the record in the buffers (numbering the key first when it is still 0); after priming, writes the
    // buffers into the record that priming added instead.
    int Insert();
    int Update();       // writes the buffers back into the record last read
    int DeleteRecord(); // deletes the record last read
    int Fetch(int key); // reads the record whose key equals the buffer's key fields
    // Saves the buffers (record and memo) so that a later Changed() tells whether the user changed them.
    void SaveState();
    // True as well when nothing was saved, so that an unsaved state never loses the user's changes.
    bool Changed() const;
    // Whether the record last read is still stored as SaveState found it: 0 when it is,
    // rt::RecordChangedError when someone changed it since, rt::EntryNotFoundError when someone removed it,
    // another code when it cannot be read. Reports nothing; the buffers stay as they are. 0 when nothing
    // was saved.
    int CheckSaved();

    rt::DataFile* FILE = nullptr;
    ErrorReporter* ERRORS = nullptr;
    std::string FILENAMEVALUE;
    std::span<std::byte> BUFFER; // the record buffer it reads into and writes from
    int CREATE = 1;
    int LOCKRECOVER = 10;
    int OPENMODE = 0x42;
    int LAZYOPEN = 1;

    struct KeyEntry {
        int key = 0; // number in the file declaration
        std::string description;
        bool autoNumber = false;
    };
    std::vector<KeyEntry> KEYS;

private:
    // The relation object runs this object's changes inside its transactions, and holds back their reports
    // until the transaction is rolled back, so that no message box waits while the file stays locked.
    friend class FileRelations;

    struct HeldReport {
        FileError error;
        int code;
        std::string detail;
        std::string key;
    };

    void requireSetup(std::string_view operation) const;
    int openNow();
    int fail(FileError error, std::string_view keyName = {});
    int failWrite(FileError error);
    void report(FileError error, int code, const std::string& detail, const std::string& keyName);
    void releaseHeldReport();
    std::string keyDescription(int key) const;
    int autoNumberedKey() const;
    rt::FieldRef keyNumberField(int key);
    std::span<std::byte> recordBuffer();
    void bufferToFile();
    void fileToBuffer();
    bool finishPrimed(int key);
    // Removes the record that priming added while it is still as priming left it; one that someone has
    // filled in or put in its place since is left alone.
    int removePrimed();
    // Like CheckSaved, for the record that priming added against what priming stored: 0 as well when nothing
    // is primed.
    int checkPrimed();
    // Reads the primed record by its number into the buffers and compares it with what priming stored.
    rt::DataFile::Stored readPrimed(int key);
    // A comparison's outcome as CheckSaved answers it.
    static int storedResult(rt::DataFile::Stored stored);
    // Adds the buffers as a new record with the next number instead of the primed one, which someone removed.
    int insertAnew();

    int m_openCount = 0;
    bool m_reallyOpen = false;
    std::vector<std::byte> m_savedRecord; // empty until SaveState
    std::vector<std::byte> m_savedMemo;
    // The number of the record that priming added and that neither an insert nor a cancel has finished.
    bool m_primed = false;
    std::int64_t m_primedNumber = 0;
    // The primed record as priming stored it, to tell it from one that someone else wrote since.
    std::vector<std::byte> m_primedRecord;
    std::vector<std::byte> m_primedMemo;
    bool m_holdReports = false;
    std::optional<HeldReport> m_heldReport;
};

} // namespace cl
