// Item files as the tests, the benchmarks and the desktop checks need them: written by an older version of the
// program, or with the small index of item numbers damaged behind SQLite's back.
#pragma once

#include "app/ItemFiles.h"
#include "app/ItemRecord.h"
#include "platform/data/DataFile.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlStatement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace testing_support {

// The item file as versions 1 (no readable text) and 2 (the text, no index) of the program declared it.
inline rt::FileDeclaration olderItemDeclaration(int version)
{
    rt::FileDeclaration::Builder builder("Varida", app::VaridaDeclaration().layout());
    builder.key("ZOR:IDKEY", {rt::KeyComponent{app::ZOR::ID}}, true, true).memo("ZOR:ITEM", app::ItemMemoSize);
    if (version >= 2) {
        builder.memoText("ZOR:ITEMTEXT", app::VaridaDeclaration().memoText()->derive).schemaVersion(2);
    }
    return builder.build();
}

// Creates an item file at `path` in the layout `declaration` gives, of `items` items numbered from 1 with bodies
// of a few dozen to several thousand bytes of rich text, the same at every call. False, with the reason in
// rt::PushErrorText(), when it cannot.
inline bool writeItemFile(const rt::FileDeclaration& declaration, const std::string& path, int items)
{
    std::mt19937 random(7);
    const char* words[] = {"walrus", "seal", "kelp", "\\'e9t\\'e9", "tide", "harbour", "gull", "reef"};
    rt::DataFile file(declaration);
    file.setPath(path);
    if (!file.create() || !file.open() || !file.begin(5)) {
        return false;
    }
    for (std::int32_t id = 1; id <= items; ++id) {
        std::string body = "{\\rtf1\\ansi item " + std::to_string(id);
        for (std::size_t length = 30 + random() % 6000; body.size() < length;) {
            body += std::string(" ") + words[random() % std::size(words)] + std::to_string(random() % 1000);
        }
        body += "}";
        file.clearBuffers();
        auto& record = file.recordAs<app::ItemRecord>();
        record.ID = id;
        record.KEYWORDS = "kw " + std::to_string(id % 97);
        record.SUBJECT = "subject " + std::to_string(id);
        record.ITEMFILENAME = "/tmp/f.txt";
        std::memcpy(file.memo().data(), body.data(), std::min(body.size(), file.memo().size()));
        if (!file.add()) {
            return false;
        }
    }
    return file.commit();
}

// Damages the index of item numbers as a fault of the disk or of another tool could: its entries carry twice
// each number and leave out the numbers that three divides, while its schema still reads as an index on the
// number, so SQLite answers from it and a read of numbers through it gives the same highest number again near
// the end. SQLite's integrity check then says "row 1 missing from index Varida_count". False, with SQLite's
// reason in `error`, when it cannot.
inline bool damageCountIndex(const std::string& path, std::string& error)
{
    rt::SqlConnection foreign;
    if (foreign.open(path, 0x2) != 0) {
        error = foreign.errorMessage();
        return false;
    }
    for (const char* sql : {"DROP INDEX Varida_count", "CREATE INDEX Varida_count ON Varida (ID * 2) WHERE ID % 3 <> 0",
                            "PRAGMA writable_schema = ON",
                            "UPDATE sqlite_master SET sql = 'CREATE INDEX \"Varida_count\" ON \"Varida\" (\"ID\")' "
                            "WHERE name = 'Varida_count'",
                            "PRAGMA writable_schema = OFF"}) {
        if (foreign.execute(sql) != 0) {
            error = std::string(sql) + ": " + foreign.errorMessage();
            return false;
        }
    }
    return true;
}

// The first line of SQLite's integrity check of the file at `path`: "ok" when it is whole.
inline std::string integrityOf(const std::string& path)
{
    rt::SqlConnection connection;
    if (connection.open(path, 0x1) != 0) {
        return "cannot open";
    }
    rt::SqlStatement check(connection, "PRAGMA integrity_check");
    return check.step() == rt::SqlStatement::Step::HasRow ? std::string(check.textAt(0)) : "cannot check";
}

} // namespace testing_support
