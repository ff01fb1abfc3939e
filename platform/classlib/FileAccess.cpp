// The file access object: lazy opening with lock recovery and creation, record operations on the thread's
// copy of a data file, and the standard reports of their failures.
#include "FileAccess.h"

#include "platform/data/BoundNames.h"
#include "platform/runtime/LastError.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace cl {

namespace {

// The driver takes at most six digits of seconds.
constexpr int mostRecoverSeconds = 999999;
constexpr std::chrono::milliseconds createRetryPause(20);

} // namespace

void FileAccess::Setup(rt::DataFile& file, ErrorReporter& errors)
{
    FILE = &file;
    ERRORS = &errors;
    FILENAMEVALUE = file.declaration().label();
    BUFFER = file.record();
    CREATE = 1;
    LOCKRECOVER = 10;
    OPENMODE = 0x42;
    LAZYOPEN = 1;
    KEYS.clear();
    m_openCount = 0;
    m_reallyOpen = false;
    m_savedRecord.clear();
    m_savedMemo.clear();
    m_primed = false;
    m_holdReports = false;
    m_heldReport.reset();
}

void FileAccess::requireSetup(std::string_view operation) const
{
    if (FILE == nullptr) {
        rt::detail::recordProgrammerError("FileAccess::" + std::string(operation) +
                                          " was called before Setup gave the object its file");
    }
}

void FileAccess::RegisterKey(int key, std::string_view description, bool autoNumber)
{
    requireSetup("RegisterKey");
    // Refuses a key the file does not have, here rather than at the first insert.
    const rt::KeyDeclaration& declared = FILE->declaration().key(key);
    if (autoNumber && declared.components.size() != 1) {
        rt::detail::recordProgrammerError("the key " + declared.name + " of the data file " +
                                          FILE->declaration().label() +
                                          " cannot be numbered automatically: it has more than one component");
    }
    KEYS.push_back({key, std::string(description), autoNumber});
}

std::span<std::byte> FileAccess::recordBuffer()
{
    const std::span<std::byte> own = FILE->record();
    if (BUFFER.empty() || BUFFER.data() == own.data()) {
        return own;
    }
    if (BUFFER.size() != own.size()) {
        rt::detail::recordProgrammerError("the BUFFER of the file access object of " + FILE->declaration().label() +
                                          " holds " + std::to_string(BUFFER.size()) + " bytes, not the record's " +
                                          std::to_string(own.size()));
    }
    return BUFFER;
}

void FileAccess::bufferToFile()
{
    const std::span<std::byte> buffer = recordBuffer();
    if (buffer.data() != FILE->record().data()) {
        std::copy(buffer.begin(), buffer.end(), FILE->record().begin());
    }
}

void FileAccess::fileToBuffer()
{
    const std::span<std::byte> buffer = recordBuffer();
    if (buffer.data() != FILE->record().data()) {
        std::copy(FILE->record().begin(), FILE->record().end(), buffer.begin());
    }
}

void FileAccess::BindFieldNames()
{
    requireSetup("BindFieldNames");
    const rt::RecordLayout& layout = FILE->declaration().layout();
    const std::span<std::byte> buffer = recordBuffer();
    for (int number = 1; number <= layout.fieldCount(); ++number) {
        rt::BindName(layout.field(number).name, layout.fieldIn(number, buffer));
    }
}

void FileAccess::Teardown()
{
    if (FILE != nullptr && m_reallyOpen && FILE->isOpen()) {
        FILE->close();
    }
    m_openCount = 0;
    m_reallyOpen = false;
    KEYS.clear();
    m_savedRecord.clear();
    m_savedMemo.clear();
    m_primed = false;
    m_holdReports = false;
    m_heldReport.reset();
}

int FileAccess::Open()
{
    requireSetup("Open");
    ++m_openCount;
    if (LAZYOPEN != 0) {
        return 0;
    }
    const int result = UseFile();
    if (result != 0) {
        --m_openCount;
    }
    return result;
}

int FileAccess::UseFile()
{
    requireSetup("UseFile");
    if (FILE->isOpen()) {
        if (!m_reallyOpen) {
            m_reallyOpen = true;
            BindFieldNames();
        }
        return 0;
    }
    m_reallyOpen = false;
    const int result = openNow();
    if (result != 0) {
        return result;
    }
    m_reallyOpen = true;
    BindFieldNames();
    return 0;
}

// Another opener may be creating the missing file at this very moment: its lock then refuses this create
// for a moment, and the open is tried again until the lock recovery time is over.
int FileAccess::openNow()
{
    const int seconds = std::clamp(LOCKRECOVER, 0, mostRecoverSeconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(seconds, 1));
    bool recovered = false;
    bool created = false;
    for (;;) {
        if (FILE->open(OPENMODE)) {
            return 0;
        }
        const int code = rt::LastErrorCode();
        if (code == rt::AccessDeniedError && !recovered) {
            recovered = true;
            if (!FILE->send("Recover=" + std::to_string(seconds))) {
                return fail(FileError::CommandFailed);
            }
            continue;
        }
        if (code != rt::FileNotFoundError || CREATE != 1 || created) {
            return fail(FileError::OpenFailed);
        }
        if (FILE->create()) {
            created = true;
            continue;
        }
        if (rt::LastErrorCode() != rt::FileLockedError || std::chrono::steady_clock::now() >= deadline) {
            return fail(FileError::CreateFailed);
        }
        std::this_thread::sleep_for(createRetryPause);
    }
}

void FileAccess::Close()
{
    if (FILE == nullptr) {
        return;
    }
    if (m_openCount > 0) {
        --m_openCount;
    }
    if (m_openCount == 0 && m_reallyOpen) {
        // Closing ends a transaction left open, which the database rolls back.
        FILE->close();
        m_reallyOpen = false;
    }
}

bool FileAccess::IsOpen() const
{
    return m_reallyOpen && FILE != nullptr && FILE->isOpen();
}

std::string FileAccess::keyDescription(int key) const
{
    for (const KeyEntry& entry : KEYS) {
        if (entry.key == key) {
            return entry.description;
        }
    }
    const auto& keys = FILE->declaration().keys();
    if (key >= 1 && key <= static_cast<int>(keys.size())) {
        return keys[static_cast<std::size_t>(key - 1)].name;
    }
    return {};
}

int FileAccess::autoNumberedKey() const
{
    for (const KeyEntry& entry : KEYS) {
        if (entry.autoNumber) {
            return entry.key;
        }
    }
    return 0;
}

rt::FieldRef FileAccess::keyNumberField(int key)
{
    return FILE->field(FILE->declaration().key(key).components.front().field);
}

void FileAccess::report(FileError error, int code, const std::string& detail, const std::string& keyName)
{
    if (m_holdReports) {
        if (!m_heldReport) {
            m_heldReport = HeldReport{error, code, detail, keyName};
        }
        return;
    }
    if (ERRORS != nullptr) {
        ERRORS->ReportFileError(error, FILENAMEVALUE, code, detail, keyName);
    }
}

void FileAccess::releaseHeldReport()
{
    m_holdReports = false;
    if (m_heldReport) {
        const HeldReport held = std::move(*m_heldReport);
        m_heldReport.reset();
        report(held.error, held.code, held.detail, held.key);
    }
}

int FileAccess::fail(FileError error, std::string_view keyName)
{
    const int code = rt::LastErrorCode() != rt::NoError ? rt::LastErrorCode() : static_cast<int>(rt::DataFileError);
    // The user ended the program while the work ran: that is no fault to tell about, and a message would keep
    // the program from ending.
    if (code != rt::StoppedError) {
        report(error, code, rt::PushErrorText(), std::string(keyName));
    }
    return code;
}

int FileAccess::failWrite(FileError error)
{
    if (rt::LastErrorCode() == rt::DuplicateKeyError) {
        return fail(FileError::DuplicateKey, keyDescription(FILE->duplicateKey()));
    }
    return fail(error);
}

int FileAccess::PrimeAutoInc()
{
    requireSetup("PrimeAutoInc");
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    m_primed = false;
    FILE->clearBuffers();
    const int key = autoNumberedKey();
    if (key != 0) {
        if (!FILE->addNumbered(key)) {
            fileToBuffer();
            return fail(FileError::NumberingFailed, keyDescription(key));
        }
        m_primed = true;
        m_primedNumber = keyNumberField(key).integer();
        m_primedRecord.assign(FILE->record().begin(), FILE->record().end());
        m_primedMemo.assign(FILE->memo().begin(), FILE->memo().end());
    }
    fileToBuffer();
    return 0;
}

// Makes the primed record the current one again without losing the buffers, since other reads of the same
// copy (a browse's view) may have moved the current record meanwhile, then writes the buffers over it. A
// primed record that someone removed is added again.
bool FileAccess::finishPrimed(int key)
{
    const std::vector<std::byte> record(FILE->record().begin(), FILE->record().end());
    const std::vector<std::byte> memo(FILE->memo().begin(), FILE->memo().end());
    auto restore = [&] {
        std::copy(record.begin(), record.end(), FILE->record().begin());
        std::copy(memo.begin(), memo.end(), FILE->memo().begin());
    };
    if (!FILE->get(key)) {
        restore();
        return rt::LastErrorCode() == rt::EntryNotFoundError && FILE->add();
    }
    restore();
    return FILE->put();
}

int FileAccess::Insert()
{
    requireSetup("Insert");
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    bufferToFile();
    const int key = autoNumberedKey();
    const bool primed = m_primed && key != 0 && keyNumberField(key).integer() == m_primedNumber;
    bool added = false;
    if (primed) {
        added = finishPrimed(key);
    } else if (key != 0 && keyNumberField(key).integer() == 0) {
        added = FILE->addNumbered(key);
    } else {
        added = FILE->add();
    }
    if (!added) {
        return failWrite(FileError::AddFailed);
    }
    if (primed) {
        m_primed = false;
    }
    fileToBuffer();
    return 0;
}

int FileAccess::Update()
{
    requireSetup("Update");
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    bufferToFile();
    if (!FILE->put()) {
        return failWrite(FileError::ChangeFailed);
    }
    return 0;
}

int FileAccess::DeleteRecord()
{
    requireSetup("DeleteRecord");
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    if (!FILE->remove()) {
        return fail(FileError::DeleteFailed);
    }
    return 0;
}

int FileAccess::Fetch(int key)
{
    requireSetup("Fetch");
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    bufferToFile();
    if (!FILE->get(key)) {
        return fail(FileError::ReadFailed, keyDescription(key));
    }
    fileToBuffer();
    return 0;
}

// Finds the primed record by its number rather than trusting the current record, which another read of the
// same copy may have moved; the buffers stay as they were. A record that is already gone counts as removed.
int FileAccess::removePrimed()
{
    const int key = autoNumberedKey();
    if (!m_primed || key == 0) {
        m_primed = false;
        return 0;
    }
    const std::vector<std::byte> record(FILE->record().begin(), FILE->record().end());
    const std::vector<std::byte> memo(FILE->memo().begin(), FILE->memo().end());
    auto restore = [&] {
        std::copy(record.begin(), record.end(), FILE->record().begin());
        std::copy(memo.begin(), memo.end(), FILE->memo().begin());
    };
    bool found = false;
    switch (readPrimed(key)) {
    case rt::DataFile::Stored::Same:
        found = true;
        break;
    case rt::DataFile::Stored::Changed:
        // Someone filled it in, or deleted it and added their own under its number: theirs stays.
        restore();
        m_primed = false;
        return 0;
    case rt::DataFile::Stored::Removed:
    case rt::DataFile::Stored::Failed:
        break;
    }
    const bool removed = found && FILE->remove();
    const int code = rt::LastErrorCode();
    if (!removed && code != rt::EntryNotFoundError) {
        const int result = fail(FileError::DeleteFailed, keyDescription(key));
        restore();
        return result;
    }
    restore();
    m_primed = false;
    return 0;
}

int FileAccess::checkPrimed()
{
    const int key = autoNumberedKey();
    if (!m_primed || key == 0) {
        return 0;
    }
    const std::vector<std::byte> record(FILE->record().begin(), FILE->record().end());
    const std::vector<std::byte> memo(FILE->memo().begin(), FILE->memo().end());
    const int result = storedResult(readPrimed(key));
    std::copy(record.begin(), record.end(), FILE->record().begin());
    std::copy(memo.begin(), memo.end(), FILE->memo().begin());
    return result;
}

rt::DataFile::Stored FileAccess::readPrimed(int key)
{
    keyNumberField(key).setInteger(m_primedNumber);
    if (!FILE->get(key)) {
        return rt::LastErrorCode() == rt::EntryNotFoundError ? rt::DataFile::Stored::Removed
                                                             : rt::DataFile::Stored::Failed;
    }
    return FILE->compareStored(m_primedRecord, m_primedMemo);
}

int FileAccess::insertAnew()
{
    const int key = autoNumberedKey();
    if (key == 0) {
        return Insert();
    }
    bufferToFile();
    keyNumberField(key).setInteger(0);
    fileToBuffer();
    m_primed = false;
    const int result = Insert();
    if (result != 0) {
        bufferToFile();
        keyNumberField(key).setInteger(m_primedNumber);
        fileToBuffer();
    }
    return result;
}

void FileAccess::SaveState()
{
    requireSetup("SaveState");
    const std::span<std::byte> buffer = recordBuffer();
    m_savedRecord.assign(buffer.begin(), buffer.end());
    m_savedMemo.assign(FILE->memo().begin(), FILE->memo().end());
}

bool FileAccess::Changed() const
{
    if (FILE == nullptr || m_savedRecord.empty()) {
        return true;
    }
    const std::span<const std::byte> own = FILE->record();
    const std::span<const std::byte> buffer =
        BUFFER.empty() || BUFFER.size() != own.size() ? own : std::span<const std::byte>(BUFFER);
    const std::span<const std::byte> memo = FILE->memo();
    return !std::equal(buffer.begin(), buffer.end(), m_savedRecord.begin(), m_savedRecord.end()) ||
           !std::equal(memo.begin(), memo.end(), m_savedMemo.begin(), m_savedMemo.end());
}

int FileAccess::CheckSaved()
{
    requireSetup("CheckSaved");
    if (m_savedRecord.empty()) {
        return 0;
    }
    if (const int result = UseFile(); result != 0) {
        return result;
    }
    return storedResult(FILE->compareStored(m_savedRecord, m_savedMemo));
}

int FileAccess::storedResult(rt::DataFile::Stored stored)
{
    switch (stored) {
    case rt::DataFile::Stored::Same:
        return 0;
    case rt::DataFile::Stored::Changed:
        return rt::RecordChangedError;
    case rt::DataFile::Stored::Removed:
        return rt::EntryNotFoundError;
    case rt::DataFile::Stored::Failed:
        break;
    }
    return rt::LastErrorCode() != rt::NoError ? rt::LastErrorCode() : static_cast<int>(rt::DataFileError);
}

} // namespace cl
