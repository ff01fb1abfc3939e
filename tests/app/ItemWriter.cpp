// Another program writing the data file in the working folder, for tests of a program that shares its items:
//   varida-test-item-writer change ID SUBJECT BODY
//   varida-test-item-writer delete ID
// A process of its own, started fresh: a fork of a test that runs the program's threads could inherit locks
// that those threads held and hang.
#include "app/ItemRecord.h"
#include "platform/data/DataFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool write(rt::DataFile& file, std::string_view operation, int id, int argc, char** argv)
{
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
    const std::string_view body = argv[4];
    if (body.size() >= file.memo().size()) {
        std::fprintf(stderr, "the body is too long for an item\n");
        return false;
    }
    file.recordAs<app::ItemRecord>().SUBJECT = std::string(argv[3]);
    std::fill(file.memo().begin(), file.memo().end(), std::byte{0});
    std::memcpy(file.memo().data(), body.data(), body.size());
    return file.put();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s change ID SUBJECT BODY | delete ID\n", argv[0]);
        return 2;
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
