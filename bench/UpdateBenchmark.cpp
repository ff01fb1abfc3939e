// Measures the one-time update of an item file of versions 1 and 2 to the current layout: the room on the disk
// it really takes at its peak (the file and SQLite's log and shared-memory files beside it, sampled as it runs
// and at its checkpoint) against the room the open asks for beforehand, the updated file against a compacted
// copy of it (VACUUM INTO), and the message a disk with slightly too little room gets (within a kilobyte).
//
// Usage: varida_update_benchmark [items ...] [--folder FOLDER]
//          default: 300 1000 3000 40000 items, in a new folder in the temporary folder
#include "app/ItemFiles.h"
#include "platform/data/DataFile.h"
#include "platform/data/DiskRoom.h"
#include "platform/data/SqlConnection.h"
#include "platform/runtime/LastError.h"
#include "tests/support/OlderItemFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::uint64_t sizeOf(const std::string& path)
{
    std::error_code ignored;
    const auto size = fs::file_size(path, ignored);
    return ignored ? 0 : size;
}

std::uint64_t onDisk(const std::string& path)
{
    return sizeOf(path) + sizeOf(path + "-wal") + sizeOf(path + "-shm") + sizeOf(path + "-journal");
}

// Whether a writing open goes ahead when the disk has `room` bytes free; the file stays as it was when not.
bool acceptedWithRoom(const std::string& path, std::uint64_t room, std::string* message = nullptr)
{
    rt::diskroom::setProbe([room](const std::string&) { return std::optional<std::uint64_t>(room); });
    rt::DataFile file(app::VaridaDeclaration());
    file.setPath(path);
    const bool opened = file.open();
    if (!opened && message != nullptr) {
        *message = rt::PushErrorText();
    }
    rt::diskroom::setProbe({});
    return opened || rt::LastErrorCode() != rt::DiskFullError;
}

struct Result {
    int version = 0;
    int items = 0;
    std::uint64_t before = 0;    // the older file
    std::uint64_t estimate = 0;  // the least free room the open accepts
    std::uint64_t peak = 0;      // the most the update added to the disk
    std::uint64_t updated = 0;   // the file after the update
    std::uint64_t compacted = 0; // a compacted copy of it
    std::string message;         // with a byte less room than the estimate
};

std::optional<Result> measure(const fs::path& folder, int version, int items)
{
    Result result;
    result.version = version;
    result.items = items;
    const std::string path = (folder / "Varida.sqlite3").string();
    for (const char* suffix : {"", "-wal", "-shm", "-share", "-compacted", "-older"}) {
        fs::remove(path + suffix);
    }
    if (!testing_support::writeItemFile(testing_support::olderItemDeclaration(version), path, items)) {
        std::fprintf(stderr, "cannot write the older file: %s\n", rt::PushErrorText().c_str());
        return std::nullopt;
    }
    result.before = onDisk(path);
    fs::copy_file(path, path + "-older", fs::copy_options::overwrite_existing);
    // The log only grows until the update commits; the checkpoint then grows the file while the log is still
    // whole. A reader from before the update keeps the open's checkpoint from taking the log, so that it can
    // be measured whole; the checkpoint then runs here.
    std::uint64_t largest = onDisk(path);
    {
        rt::SqlConnection reader;
        if (reader.open(path, 0x1) != 0 || reader.execute("BEGIN") != 0 ||
            reader.execute("SELECT count(*) FROM sqlite_master") != 0) {
            std::fprintf(stderr, "cannot read: %s\n", reader.errorMessage().c_str());
            return std::nullopt;
        }
        rt::setSchemaUpdateObserver(
            [&](const rt::SchemaUpdateProgress&) { largest = std::max(largest, onDisk(path)); });
        rt::DataFile file(app::VaridaDeclaration());
        file.setPath(path);
        if (!file.open()) {
            std::fprintf(stderr, "cannot update: %s\n", rt::PushErrorText().c_str());
            return std::nullopt;
        }
        rt::setSchemaUpdateObserver({});
        const std::uint64_t log = sizeOf(path + "-wal") + sizeOf(path + "-shm");
        reader.execute("COMMIT");
        reader.close();
        rt::SqlConnection checkpoint;
        if (checkpoint.open(path, 0x2) != 0 || checkpoint.execute("PRAGMA wal_checkpoint(TRUNCATE)") != 0) {
            std::fprintf(stderr, "cannot checkpoint: %s\n", checkpoint.errorMessage().c_str());
            return std::nullopt;
        }
        largest = std::max({largest, onDisk(path), std::max(sizeOf(path), result.before) + log});
    }
    result.peak = largest - result.before;
    result.updated = sizeOf(path);
    rt::SqlConnection connection;
    if (connection.open(path, 0x2) != 0 || connection.execute("VACUUM INTO '" + path + "-compacted'") != 0) {
        std::fprintf(stderr, "cannot compact: %s\n", connection.errorMessage().c_str());
        return std::nullopt;
    }
    connection.close();
    result.compacted = sizeOf(path + "-compacted");
    // The older file again, for the room the open asks for.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::remove(path + suffix);
    }
    fs::copy_file(path + "-older", path, fs::copy_options::overwrite_existing);
    // The least room the open accepts, found by halving: a refused open writes nothing.
    std::uint64_t low = 0;
    std::uint64_t high = result.before * 16;
    while (low + 1024 < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        (acceptedWithRoom(path, middle) ? high : low) = middle;
        if (high == middle) {
            // An accepted open updated the file: start again from the older file.
            for (const char* suffix : {"-wal", "-shm"}) {
                fs::remove(path + suffix);
            }
            fs::copy_file(path + "-older", path, fs::copy_options::overwrite_existing);
        }
    }
    result.estimate = high;
    acceptedWithRoom(path, low, &result.message);
    return result;
}

double megabytes(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    fs::path folder;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) {
        sizes = {300, 1000, 3000, 40000};
    }
    if (folder.empty()) {
        folder = fs::temp_directory_path() / ("varida-update-bench-" + std::to_string(::getpid()));
    }
    fs::create_directories(folder);
    std::printf("| version | items | older file | room asked | peak use | peak/asked | updated | compacted | "
                "updated/compacted |\n|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> messages;
    for (const int items : sizes) {
        for (const int version : {1, 2}) {
            const std::optional<Result> result = measure(folder, version, items);
            if (!result) {
                return 1;
            }
            std::printf("| %d | %d | %.2f MB | %.2f MB | %.2f MB | %.0f %% | %.2f MB | %.2f MB | %+.0f %% |\n", version,
                        items, megabytes(result->before), megabytes(result->estimate), megabytes(result->peak),
                        100.0 * result->peak / result->estimate, megabytes(result->updated),
                        megabytes(result->compacted), 100.0 * result->updated / result->compacted - 100);
            std::fflush(stdout);
            messages.push_back(result->message);
        }
    }
    std::printf("\nWith slightly less room than asked for:\n");
    for (const std::string& message : messages) {
        std::printf("- %s\n", message.c_str());
    }
    fs::remove_all(folder);
    return 0;
}
