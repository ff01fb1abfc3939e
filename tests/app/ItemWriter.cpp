// Another program writing the data file in the working folder, for tests of a program that shares its items:
//   varida-test-item-writer change ID SUBJECT BODY
//   varida-test-item-writer delete ID
//   varida-test-item-writer add ID SUBJECT BODY   (under the number given, as a program that reuses numbers)
// and the files that the desktop checks start the program on:
//   varida-test-item-writer write-file FILE VERSION ITEMS   (a new file as that version of the program wrote it)
//   varida-test-item-writer damage-count-index FILE         (its index of item numbers, damaged)
//   varida-test-item-writer integrity FILE                  (prints SQLite's integrity check: "ok" when whole)
// A process of its own, started fresh: a fork of a test that runs the program's threads could inherit locks
// that those threads held and hang.
#include "app/ItemRecord.h"
#include "platform/data/DataFile.h"
#include "platform/runtime/LastError.h"
#include "tests/support/OlderItemFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

void fill(rt::DataFile& file, const char* subject, std::string_view body)
{
    file.recordAs<app::ItemRecord>().SUBJECT = std::string(subject);
    std::fill(file.memo().begin(), file.memo().end(), std::byte{0});
    std::memcpy(file.memo().data(), body.data(), body.size());
}

bool write(rt::DataFile& file, std::string_view operation, int id, int argc, char** argv)
{
    if (argc == 5 && std::string_view(argv[4]).size() >= file.memo().size()) {
        std::fprintf(stderr, "the body is too long for an item\n");
        return false;
    }
    if (operation == "add" && argc == 5) {
        file.clearBuffers();
        file.recordAs<app::ItemRecord>().ID = id;
        fill(file, argv[3], argv[4]);
        return file.add();
    }
    file.recordAs<app::ItemRecord>().ID = id;
    if (!file.get(app::ZOR::IDKEY)) {
        std::fprintf(stderr, "item %d is not there\n", id);
        return false;
    }
    if (operation == "delete") {
        return file.remove();
    }
    if (operation != "change" || argc != 5) {
        return false;
    }
    fill(file, argv[3], argv[4]);
    return file.put();
}

// The verbs on a file named on the command line; none when `operation` is none of them.
std::optional<int> onFile(std::string_view operation, int argc, char** argv)
{
    if (operation == "write-file" && argc == 5) {
        const int version = std::atoi(argv[3]);
        if (version < 1 || version > app::VaridaDeclaration().schemaVersion()) {
            std::fprintf(stderr, "no version %s\n", argv[3]);
            return 2;
        }
        const rt::FileDeclaration declaration = version == app::VaridaDeclaration().schemaVersion()
                                                    ? app::VaridaDeclaration()
                                                    : testing_support::olderItemDeclaration(version);
        if (!testing_support::writeItemFile(declaration, argv[2], std::atoi(argv[4]))) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[2], rt::PushErrorText().c_str());
            return 1;
        }
        return 0;
    }
    if (operation == "damage-count-index" && argc == 3) {
        std::string error;
        if (!testing_support::damageCountIndex(argv[2], error)) {
            std::fprintf(stderr, "cannot damage the index of %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    if (operation == "integrity" && argc == 3) {
        std::printf("%s\n", testing_support::integrityOf(argv[2]).c_str());
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s change ID SUBJECT BODY | delete ID | add ID SUBJECT BODY | write-file FILE VERSION "
                     "ITEMS | damage-count-index FILE | integrity FILE\n",
                     argv[0]);
        return 2;
    }
    if (const std::optional<int> status = onFile(argv[1], argc, argv)) {
        return *status;
    }
    rt::DataFile file(app::VaridaDeclaration());
    if (!file.open()) {
        std::fprintf(stderr, "cannot open the data file\n");
        return 1;
    }
    const bool done = write(file, argv[1], std::atoi(argv[2]), argc, argv);
    if (!done) {
        std::fprintf(stderr, "cannot %s item %s\n", argv[1], argv[2]);
    }
    file.close();
    return done ? 0 : 1;
}
