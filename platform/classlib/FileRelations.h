// The class library's relation object of a file: opens and closes it with its related files and runs
// every change and delete inside a transaction when use-logout is set.
#pragma once

#include "FileAccess.h"

#include <string_view>
#include <vector>

namespace cl {

class FileRelations {
public:
    virtual ~FileRelations() = default;

    void Setup(FileAccess& me, int useLogout);
    virtual void Teardown();

    int OpenFiles(); // 0 on success
    void CloseFiles();

    // What Update and DeleteRecord make sure of, in their transaction, before they change the record:
    // nothing; that nobody changed or removed the record since ME saved its state (FileAccess::CheckSaved); or
    // only that nobody removed it. A record that is not as asked gives rt::RecordChangedError or
    // rt::EntryNotFoundError, reported to nobody: the caller decides what the user is asked.
    enum class Check { Nothing, Unchanged, StillThere };
    // Asks "Confirm Delete" / "Are you sure you want to delete the highlighted record?" when `ask` is
    // set, then deletes the current record (in a transaction with USELOGOUT). 0 when deleted, 1 when the
    // user said No, otherwise the error code.
    int DeleteRecord(bool ask, Check check = Check::Nothing);
    // Changes the current record from the buffers (in a transaction with USELOGOUT). 0 on success.
    int Update(Check check = Check::Nothing);
    // Adds the record in the buffers, or writes them into the record that priming added (in a transaction with
    // USELOGOUT). The check is Update's, made against the primed record as priming stored it: someone may
    // have filled it in, or removed it, since. 0 on success.
    int Insert(Check check = Check::Nothing);
    // Adds the buffers as a new record with the next number, for an insert whose primed record someone
    // removed (in a transaction with USELOGOUT). 0 on success.
    int InsertAnew();
    // Removes the record that priming an insert added, unless someone has filled it in or put their own in its
    // place since. 0 on success, and when there is none (nothing was primed, or the insert finished it, or
    // someone removed it already).
    int CancelAutoIncrement();
    // Sends "QUICKSCAN=on" or "QUICKSCAN=off" to the driver (and to the related files with `cascade`).
    void SwitchQuickScan(bool on, bool cascade);

    FileAccess* ME = nullptr;
    std::vector<FileRelations*> RELATIONS;
    int USELOGOUT = 0;
    int LOGOUTTIMEOUT = 2; // seconds a transaction may wait to begin

private:
    FileAccess& access(std::string_view operation) const;
    // Runs one change of ME, inside a transaction with USELOGOUT; its failure is reported after the roll-back.
    // `compare` makes the check.
    int runChange(int (FileAccess::*change)(), Check check = Check::Nothing,
                  int (FileAccess::*compare)() = &FileAccess::CheckSaved);
    // An insert that fails leaves the primed record to be finished or removed later.
    int runInsert(int (FileAccess::*insert)(), Check check);
};

} // namespace cl
