// The relation object of a file: opening and closing it with its related files, and deletes and changes
// inside use-logout transactions.
#include "FileRelations.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/Messages.h"

#include <string>

namespace cl {

namespace {

// DeleteRecord's result when the user does not confirm.
constexpr int declined = 1;

} // namespace

void FileRelations::Setup(FileAccess& me, int useLogout)
{
    ME = &me;
    RELATIONS.clear();
    USELOGOUT = useLogout;
    LOGOUTTIMEOUT = 2;
}

void FileRelations::Teardown()
{
    // The file access objects belong to their owners, who tear them down.
    RELATIONS.clear();
    ME = nullptr;
}

FileAccess& FileRelations::access(std::string_view operation) const
{
    if (ME == nullptr) {
        rt::detail::recordProgrammerError("FileRelations::" + std::string(operation) +
                                          " was called before Setup gave the object its file access object");
    }
    return *ME;
}

int FileRelations::OpenFiles()
{
    FileAccess& me = access("OpenFiles");
    if (const int result = me.Open(); result != 0) {
        return result;
    }
    for (std::size_t i = 0; i < RELATIONS.size(); ++i) {
        if (const int result = RELATIONS[i]->OpenFiles(); result != 0) {
            while (i > 0) {
                RELATIONS[--i]->CloseFiles();
            }
            me.Close();
            return result;
        }
    }
    return 0;
}

void FileRelations::CloseFiles()
{
    FileAccess& me = access("CloseFiles");
    for (auto it = RELATIONS.rbegin(); it != RELATIONS.rend(); ++it) {
        (*it)->CloseFiles();
    }
    me.Close();
}

int FileRelations::runChange(int (FileAccess::*change)(), Check check, int (FileAccess::*compare)())
{
    FileAccess& me = access("a change");
    if (const int result = me.UseFile(); result != 0) {
        return result;
    }
    const auto checkedChange = [&] {
        if (check != Check::Nothing) {
            const int found = (me.*compare)();
            if (found != 0 && found != rt::RecordChangedError && found != rt::EntryNotFoundError) {
                // The stored record could not be read: the user hears why, as for every other failed write.
                return me.fail(FileError::ReadFailed);
            }
            if (found != 0 && !(found == rt::RecordChangedError && check == Check::StillThere)) {
                return found;
            }
        }
        return (me.*change)();
    };
    if (USELOGOUT == 0) {
        return checkedChange();
    }
    rt::DataFile& file = *me.FILE;
    if (!file.begin(LOGOUTTIMEOUT)) {
        return me.fail(FileError::TransactionFailed);
    }
    // Reports wait for the roll-back: a message box must not keep the file locked for other users.
    me.m_holdReports = true;
    int result = checkedChange();
    if (result == 0 && !file.commit()) {
        result = me.fail(FileError::TransactionFailed);
    }
    if (result != 0 && file.inTransaction()) {
        file.rollback();
    }
    me.releaseHeldReport();
    return result;
}

int FileRelations::DeleteRecord(bool ask, Check check)
{
    access("DeleteRecord");
    if (ask &&
        rt::ShowMessage("Are you sure you want to delete the highlighted record?", "Confirm Delete", rt::ICON::Question,
                        rt::BUTTON::Yes | rt::BUTTON::No, rt::BUTTON::No) != rt::BUTTON::Yes) {
        return declined;
    }
    return runChange(&FileAccess::DeleteRecord, check);
}

int FileRelations::Update(Check check)
{
    access("Update");
    return runChange(&FileAccess::Update, check);
}

int FileRelations::runInsert(int (FileAccess::*insert)(), Check check)
{
    FileAccess& me = access("Insert");
    const bool primed = me.m_primed;
    const int result = runChange(insert, check, &FileAccess::checkPrimed);
    if (result != 0) {
        me.m_primed = primed;
    }
    return result;
}

int FileRelations::Insert(Check check)
{
    return runInsert(&FileAccess::Insert, check);
}

int FileRelations::InsertAnew()
{
    return runInsert(&FileAccess::insertAnew, Check::Nothing);
}

int FileRelations::CancelAutoIncrement()
{
    if (!access("CancelAutoIncrement").m_primed) {
        return 0;
    }
    return runChange(&FileAccess::removePrimed);
}

void FileRelations::SwitchQuickScan(bool on, bool cascade)
{
    FileAccess& me = access("SwitchQuickScan");
    me.requireSetup("SwitchQuickScan");
    if (!me.FILE->send(on ? "QUICKSCAN=on" : "QUICKSCAN=off")) {
        me.fail(FileError::CommandFailed);
    }
    if (cascade) {
        for (FileRelations* relation : RELATIONS) {
            relation->SwitchQuickScan(on, cascade);
        }
    }
}

} // namespace cl
