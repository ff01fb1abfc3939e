// Another program writing the data file in the working folder, for tests of a program that shares its items:
//   varida-test-item-writer change ID SUBJECT BODY
//   varida-test-item-writer delete ID
//   varida-test-item-writer add ID SUBJECT BODY   (under the number given, as a program that reuses numbers)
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s change ID SUBJECT BODY | delete ID | add ID SUBJECT BODY\n", argv[0]);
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
