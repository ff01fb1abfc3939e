// Measures the item browse on a large knowledge base: opening it with its first page, and one search of
// every item body that matches nothing, against SQLite's own LIKE scan and grep over the same bodies.
#include "app/ItemFiles.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Snapshot.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* const Words[] = {"network", "printer", "invoice", "backup",  "server", "report",  "kernel", "driver",
                             "update",  "window",  "setting", "account", "folder", "license", "mail",   "budget"};

std::string body(std::mt19937& random)
{
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(Words) - 1);
    while (text.size() < 4000) {
        text += Words[pick(random)];
        text += ' ';
    }
    return text;
}

void fill(int items, const std::string& bodiesFile)
{
    std::ofstream bodies(bodiesFile);
    std::mt19937 random(7);
    rt::DataFile& file = app::Varida();
    if (!file.create() || !file.open()) {
        std::fprintf(stderr, "cannot create the data file\n");
        std::exit(1);
    }
    file.begin(60);
    for (int n = 1; n <= items; ++n) {
        file.clearBuffers();
        app::ItemRecord& record = app::ItemRecordBuffer();
        record.ID = n;
        record.KEYWORDS = std::string(Words[n % 16]) + " " + Words[(n / 16) % 16];
        record.SUBJECT = "Item " + std::to_string(n);
        const std::string text = body(random);
        std::memcpy(app::ItemMemoBuffer().data(), text.data(), text.size());
        bodies << text << '\n';
        if (!file.add()) {
            std::fprintf(stderr, "cannot add item %d\n", n);
            std::exit(1);
        }
    }
    file.commit();
    file.close();
}

bool browseShowsRows(rt::HeadlessProcess& process)
{
    auto window = process.simulator().findWindow("Browse KnowledgeBase Items");
    if (!window) {
        return false;
    }
    for (const auto& control : window->controls) {
        if (control.list && !control.list->rows.empty()) {
            return true;
        }
    }
    return false;
}

double sqliteLike(const std::string& needle)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2("Varida.sqlite3", &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = "SELECT count(*) FROM \"Varida\" WHERE \"KEYWORDS\" LIKE ?1 OR \"SUBJECT\" LIKE ?1 OR "
                            "\"ITEMFILENAME\" LIKE ?1 OR \"ITEM\" LIKE ?1";
    sqlite3_stmt* statement = nullptr;
    const auto start = Clock::now();
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    const std::string pattern = "%" + needle + "%";
    sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    const double elapsed = seconds(start);
    std::printf("  sqlite LIKE counted %d matches\n", sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string needle = "zqxjv";
    const auto folder = std::filesystem::temp_directory_path() / "varida-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "config");
    std::filesystem::current_path(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();

    std::printf("filling %d items with bodies of about 4 KB ...\n", items);
    std::thread filler([&] { fill(items, (folder / "bodies.txt").string()); });
    filler.join();

    rt::SimulatorOptions options;
    options.idleTimeout = std::chrono::seconds(600);
    const auto openStart = Clock::now();
    rt::HeadlessProcess process(app::ProgramMain, options);
    while (!browseShowsRows(process)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double open = seconds(openStart);

    auto& simulator = process.simulator();
    simulator.useWindow("Browse KnowledgeBase Items");
    simulator.type("?LOC:SEARCHSTRING", needle);
    simulator.click("?LOC:SEARCHMEMOS");
    const auto searchStart = Clock::now();
    simulator.click("?BSSEARCH");
    const double search = seconds(searchStart);
    process.finish();

    const double like = sqliteLike(needle);
    const auto grepStart = Clock::now();
    const std::string command = "grep -c -F -i " + needle + " bodies.txt > /dev/null";
    const int grepStatus = std::system(command.c_str());
    const double grep = seconds(grepStart);
    (void)grepStatus;

    std::printf("items: %d\n", items);
    std::printf("(a) open the browse and show its first page: %.3f s\n", open);
    std::printf("(b) search every item body for a text that matches nothing: %.3f s\n", search);
    std::printf("    peer: SQLite LIKE scan of the same table: %.3f s (browse search / LIKE = %.1f)\n", like,
                search / like);
    std::printf("    peer: grep -c -F -i over the same bodies: %.3f s (browse search / grep = %.1f)\n", grep,
                search / grep);
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return 0;
}
