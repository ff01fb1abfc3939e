// Measures the item browse on a knowledge base of realistic text: opening it with its first page and the peak
// memory, a table of searches, each from pressing Search until the first page shows and for a scan of every
// item through the browse's view and filter, the time to save an item, and the data file's size against its
// searchable text. Peers in the same run on the same text: grep and ripgrep over the searchable text of every
// item, one line per item, and SQLite's LIKE over the same columns of the program's own data file.
//
// Usage: varida_browse_benchmark [items ...] [--repeat N] [--needles 1,2,...] [--saves N] [--cache FOLDER]
//          default: 1000 100000, medians of 3 runs, every needle, 200 saves of each kind up to 100,000 items;
//          the generated knowledge bases are kept in FOLDER (default: varida-bench-cache in the temporary folder)
//          under a name made of the generator's version, the item count and the layout of a new data file.
//        varida_browse_benchmark --fill ITEMS FOLDER           (used by the benchmark itself: generates a base)
//        varida_browse_benchmark ITEMS --layout L --summary FILE [...]   (the same: measures one size)
#include "app/ItemFiles.h"
#include "app/ItemRecord.h"
#include "app/ItemSearch.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/SearchFilter.h"
#include "app/WindowResources.h"
#include "platform/data/View.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/rtf/RichDocument.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Snapshot.h"

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A vocabulary ranked by frequency: common English words first, then made-up words of English-like syllables,
// with accented, Greek, Cyrillic and Japanese words spread among them.
std::vector<std::string> vocabulary()
{
    std::vector<std::string> words = {
        "the",   "of",  "and",  "to",    "in",   "a",    "is",   "that", "for",   "it",    "as",   "was",
        "with",  "be",  "by",   "on",    "not",  "he",   "this", "are",  "or",    "his",   "from", "at",
        "which", "but", "have", "an",    "had",  "they", "you",  "were", "their", "one",   "all",  "we",
        "can",   "her", "has",  "there", "been", "if",   "more", "when", "will",  "would", "who",  "so"};
    const std::vector<std::string> foreign = {
        "café",   "naïve",  "Müller", "straße",  "élève",     "façade", "año",    "smörgåsbord",
        "résumé", "Ærø",    "λόγος",  "θάλασσα", "φιλοσοφία", "ἀρχή",   "привет", "библиотека",
        "東京",   "知識",   "検索",   "データ",  "crème",     "Zürich", "señor",  "Łódź",
        "øre",    "garçon", "Ελλάδα", "книга",   "日本語",    "über",   "déjà",   "coöperate"};
    const char* const onsets[] = {"",   "",   "b", "c",  "d", "f", "g",  "h",  "k",  "l",  "m",  "n",
                                  "p",  "r",  "s", "t",  "v", "w", "st", "tr", "pl", "ch", "sh", "th",
                                  "gr", "br", "j", "qu", "y", "z", "cl", "sp", "fr", "wh", "sc", "dr"};
    const char* const vowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "io", "ai", "ee", "a", "e", "i", "o"};
    const char* const codas[] = {"", "", "", "n", "r", "s", "t", "l", "nd", "st", "ng", "rk", "x", "m", "ck", "ve"};
    std::mt19937 random(11);
    std::set<std::string> seen(words.begin(), words.end());
    std::size_t nextForeign = 0;
    while (words.size() < 30000) {
        if (words.size() % 97 == 0 && nextForeign < foreign.size()) {
            words.push_back(foreign[nextForeign++]);
            continue;
        }
        std::string word;
        const int syllables = 1 + static_cast<int>(random() % 3);
        for (int s = 0; s < syllables; ++s) {
            word += onsets[random() % std::size(onsets)];
            word += vowels[random() % std::size(vowels)];
            word += codas[random() % std::size(codas)];
        }
        if (seen.insert(word).second) {
            words.push_back(word);
        }
    }
    return words;
}

// Bump it whenever the generated text changes, so that no knowledge base of the old text is reused.
constexpr int GeneratorVersion = 2;

// The vocabulary with Zipf-distributed frequencies; shared, read only, by the threads that generate items.
class Vocabulary {
public:
    Vocabulary() : m_words(vocabulary())
    {
        double total = 0;
        for (std::size_t rank = 0; rank < m_words.size(); ++rank) {
            total += 1.0 / std::pow(static_cast<double>(rank) + 2.7, 1.0);
            m_cumulative.push_back(total);
        }
    }

    const std::string& pick(std::mt19937& random) const
    {
        std::uniform_real_distribution<double> choose(0, m_cumulative.back());
        const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), choose(random));
        return m_words[static_cast<std::size_t>(at - m_cumulative.begin())];
    }

private:
    std::vector<std::string> m_words;
    std::vector<double> m_cumulative;
};

// Words, sentences and paragraphs from a random sequence of their own, so that every item can be generated
// on any thread in any order and still come out the same.
class TextGenerator {
public:
    TextGenerator(const Vocabulary& words, unsigned seed) : m_words(words), m_random(seed) {}

    const std::string& word() { return m_words.pick(m_random); }

    std::string sentence(int fewest, int most)
    {
        std::string text;
        const int count = fewest + static_cast<int>(m_random() % static_cast<unsigned>(most - fewest + 1));
        for (int n = 0; n < count; ++n) {
            std::string next = word();
            if (n == 0 && !next.empty() && next[0] >= 'a' && next[0] <= 'z') {
                next[0] = static_cast<char>(next[0] - 'a' + 'A');
            }
            text += (n == 0 ? "" : (m_random() % 11 == 0 ? ", " : " ")) + next;
        }
        return text;
    }

    // Paragraphs of about `bytes` bytes in all; with `rare`, one of them mentions the rare name.
    std::vector<std::string> body(std::size_t bytes, bool rare)
    {
        std::vector<std::string> paragraphs;
        std::size_t size = 0;
        while (size < bytes) {
            std::string paragraph;
            const int sentences = 3 + static_cast<int>(m_random() % 6);
            for (int s = 0; s < sentences && size + paragraph.size() < bytes; ++s) {
                paragraph += sentence(5, 18) + (m_random() % 9 == 0 ? "? " : ". ");
            }
            size += paragraph.size();
            paragraphs.push_back(std::move(paragraph));
        }
        if (rare) {
            paragraphs[m_random() % paragraphs.size()] += "Ask Kettlebrook about it.";
        }
        return paragraphs;
    }

    std::mt19937& random() { return m_random; }

private:
    const Vocabulary& m_words;
    std::mt19937 m_random;
};

std::string rtfOf(const std::vector<std::string>& paragraphs)
{
    rt::RichDocument document;
    for (const std::string& text : paragraphs) {
        rt::RichParagraph paragraph;
        paragraph.runs.push_back({rt::RichCharFormat{}, text});
        document.paragraphs.push_back(std::move(paragraph));
    }
    return rt::WriteRtf(document);
}

struct GeneratedItem {
    std::string keywords;
    std::string subject;
    std::string fileName;
    std::string rtf;
};

// Item `n`: keywords, a subject, a file name in 3 items of 10 and an RTF body of about 4 KB; every 1000th
// item (from the 7th) mentions the rare name.
GeneratedItem generateItem(const Vocabulary& words, int n)
{
    TextGenerator text(words, 7 + static_cast<unsigned>(n) * 2654435761u);
    GeneratedItem item;
    item.keywords = text.sentence(2, 4);
    item.subject = text.sentence(3, 8);
    if (text.random()() % 10 < 3) {
        item.fileName = "/home/ann/docs/" + text.word() + "-" + std::to_string(n) + ".pdf";
    }
    item.rtf = rtfOf(text.body(4000, n % 1000 == 7));
    return item;
}

// Items first..last-1, generated on a few threads.
std::vector<GeneratedItem> generateItems(const Vocabulary& words, int first, int last)
{
    std::vector<GeneratedItem> items(static_cast<std::size_t>(std::max(0, last - first)));
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int n = first + t; n < last; n += threads) {
                items[static_cast<std::size_t>(n - first)] = generateItem(words, n);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return items;
}

// Puts an item into the record and memo buffers of the thread's `Varida`, over what they held.
void putInBuffers(const GeneratedItem& item)
{
    app::ItemRecord& record = app::ItemRecordBuffer();
    record.KEYWORDS = item.keywords;
    record.SUBJECT = item.subject;
    record.ITEMFILENAME = item.fileName;
    const std::span<std::byte> memo = app::ItemMemoBuffer();
    const std::size_t kept = std::min(item.rtf.size(), memo.size());
    std::memcpy(memo.data(), item.rtf.data(), kept);
    std::fill(memo.begin() + static_cast<std::ptrdiff_t>(kept), memo.end(), std::byte{0});
}

// Adds the items through the data file's own add in transactions of 20,000 items, while the next items are
// generated on other threads.
int fill(int items)
{
    rt::DataFile& file = app::Varida();
    if (!file.create() || !file.open()) {
        std::fprintf(stderr, "cannot create the data file\n");
        return 1;
    }
    file.send("QUICKSCAN=on");
    const Vocabulary words;
    constexpr int batch = 5000;
    constexpr int transaction = 20000;
    auto next = std::async(std::launch::async, generateItems, std::cref(words), 1, std::min(items, batch) + 1);
    file.begin(60);
    for (int first = 1; first <= items; first += batch) {
        const std::vector<GeneratedItem> generated = next.get();
        const int last = std::min(items + 1, first + batch);
        if (last <= items) {
            next = std::async(std::launch::async, generateItems, std::cref(words), last,
                              std::min(items + 1, last + batch));
        }
        for (int n = first; n < last; ++n) {
            file.clearBuffers();
            app::ItemRecordBuffer().ID = n;
            putInBuffers(generated[static_cast<std::size_t>(n - first)]);
            if (!file.add()) {
                std::fprintf(stderr, "cannot add item %d\n", n);
                return 1;
            }
            if (n % transaction == 0 && n < items) {
                file.commit();
                file.begin(60);
            }
        }
    }
    file.commit();
    file.close();
    return 0;
}

// The searchable text of every item, one line each, as the data file holds it: keywords, subject, file name
// and, in the second file, the body's readable text.
void writeSearchableText(const std::filesystem::path& folder)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder / "Varida.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT KEYWORDS, SUBJECT, ITEMFILENAME, ITEMTEXT FROM Varida ORDER BY ID", -1, &statement,
                       nullptr);
    std::ofstream body(folder / "text.txt", std::ios::binary);
    std::ofstream fields(folder / "fields.txt", std::ios::binary);
    auto column = [&](int n) {
        std::string value(reinterpret_cast<const char*>(sqlite3_column_text(statement, n)),
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, n)));
        std::replace(value.begin(), value.end(), '\n', ' ');
        std::replace(value.begin(), value.end(), '\r', ' ');
        return value;
    };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string line = column(0) + " \t" + column(1) + "\t" + column(2);
        fields << line << '\n';
        body << line << '\t' << column(3) << '\n';
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

struct Needle {
    const char* name;
    std::string text;
    bool lead = false;
    bool end = false;
    bool items = true;
};

std::string searched(const Needle& needle)
{
    return (needle.lead ? " " : "") + needle.text + (needle.end ? " " : "");
}

// A peer command over a file; answers its median time and the count it printed.
double peer(const std::string& program, const Needle& needle, const std::string& file, int repeat, long& count)
{
    // The needles are this program's own texts, without quotes.
    const std::string command = "LC_ALL=C.UTF-8 " + program + " -c -F -i -- '" + searched(needle) + "' " + file;
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        const auto start = Clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        char line[64] = {};
        count = -1;
        if (pipe != nullptr) {
            if (std::fgets(line, sizeof line, pipe) != nullptr) {
                count = std::atol(line);
            } else {
                count = 0;
            }
            ::pclose(pipe);
        }
        times.push_back(seconds(start));
    }
    return median(times);
}

double sqliteLike(const Needle& needle, int repeat, long& count)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2("Varida.sqlite3", &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT count(*) FROM \"Varida\" WHERE \"KEYWORDS\" LIKE ?1 OR \"SUBJECT\" LIKE ?1 OR "
                      "\"ITEMFILENAME\" LIKE ?1";
    if (needle.items) {
        sql += " OR \"ITEMTEXT\" LIKE ?1";
    }
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        sqlite3_stmt* statement = nullptr;
        const auto start = Clock::now();
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::string pattern = "%";
        pattern += searched(needle);
        pattern += '%';
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        times.push_back(seconds(start));
        count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return median(times);
}

// A search that reads everything it keeps, as the browse searches (the index where it serves, otherwise the
// scan on threads, then a view of the browse's fields with its row test and filter), counting the items kept.
double wholeScan(const Needle& needle, int repeat, long& count)
{
    std::vector<double> times;
    std::thread scanner([&] {
        rt::DataFile& file = app::Varida();
        if (!file.open()) {
            return;
        }
        const app::SearchSettings search{needle.text, needle.lead, needle.end, needle.items};
        for (int r = 0; r < repeat; ++r) {
            const auto start = Clock::now();
            rt::View view(file, {app::ZOR::ID, app::ZOR::SUBJECT, app::ZOR::ITEMFILENAME, app::ZOR::KEYWORDS,
                                 app::ZOR::ITEMTEXT});
            app::ItemSearch itemSearch(file, [&] { return search; });
            // As the browse searches: the index where it serves, otherwise the scan on threads.
            itemSearch.scanInParallel(rt::ParallelScan::defaultThreads());
            view.setRowTest(itemSearch.rowTest());
            view.setFilter([&] { return itemSearch.filter(view); });
            count = 0;
            while (view.next()) {
                ++count;
            }
            times.push_back(seconds(start));
        }
        file.close();
    });
    scanner.join();
    return median(times);
}

bool browseShowsRows(rt::HeadlessProcess& process, std::size_t* rows = nullptr)
{
    auto window = process.simulator().findWindow("Browse KnowledgeBase Items");
    if (!window) {
        return false;
    }
    for (const auto& control : window->controls) {
        if (control.list) {
            if (rows != nullptr) {
                *rows = control.list->rows.size();
            }
            return !control.list->rows.empty();
        }
    }
    return false;
}

long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// What a new data file looks like (its tables, indexes and triggers, page size and schema version) in a
// short name, so that a kept knowledge base is generated again whenever the program lays out new files
// differently.
std::string newFileLayout()
{
    const auto folder = std::filesystem::temp_directory_path() / ("varida-bench-layout-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string layout = "schema " + std::to_string(app::VaridaDeclaration().schemaVersion());
    std::thread([&] {
        rt::DataFile& file = app::Varida();
        file.setPath((folder / "Varida.sqlite3").string());
        if (!file.create()) {
            std::fprintf(stderr, "cannot create a data file in %s\n", folder.c_str());
            std::exit(1);
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2((folder / "Varida.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char* sql : {"SELECT type, name, sql FROM sqlite_master ORDER BY type, name", "PRAGMA page_size",
                                "PRAGMA user_version"}) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int n = 0; n < sqlite3_column_count(statement); ++n) {
                    const unsigned char* text = sqlite3_column_text(statement, n);
                    layout += '|';
                    layout += text != nullptr ? reinterpret_cast<const char*>(text) : "";
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }).join();
    std::filesystem::remove_all(folder);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(layout)));
    return "schema" + std::to_string(app::VaridaDeclaration().schemaVersion()) + "-" + hash;
}

// The folder of the knowledge base of `items` items with its searchable text: generated once for each
// version of the generator and layout of new data files, and kept for later runs. A kept base of the same
// size that no longer fits is removed first: at a million items it takes many gigabytes.
std::filesystem::path knowledgeBase(const std::filesystem::path& cache, const char* self, int items,
                                    const std::string& layout)
{
    const std::string prefix = "items-" + std::to_string(items) + "-";
    const std::string name = prefix + "text" + std::to_string(GeneratorVersion) + "-" + layout;
    const auto folder = cache / name;
    if (std::filesystem::exists(folder / "complete")) {
        std::printf("   reusing the knowledge base in %s\n", folder.c_str());
        return folder;
    }
    std::filesystem::create_directories(cache);
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            std::filesystem::remove_all(entry.path());
        }
    }
    // About 13 KB an item without an index (the data file and the searchable text); room for an index too.
    const std::uintmax_t needed = static_cast<std::uintmax_t>(items) * 25000 + (std::uintmax_t{1} << 30);
    const std::uintmax_t available = std::filesystem::space(cache).available;
    if (available < needed) {
        std::fprintf(stderr, "%d items need about %.1f GB in %s, which has %.1f GB free\n", items,
                     static_cast<double>(needed) / 1e9, cache.c_str(), static_cast<double>(available) / 1e9);
        std::exit(1);
    }
    const auto partial = cache / (name + ".partial");
    std::filesystem::create_directories(partial);
    std::printf("   generating %d items in %s ...\n", items, folder.c_str());
    std::fflush(stdout);
    const auto fillStart = Clock::now();
    const std::string fillCommand =
        std::string("'") + self + "' --fill " + std::to_string(items) + " '" + partial.string() + "'";
    if (std::system(fillCommand.c_str()) != 0) {
        std::fprintf(stderr, "filling failed\n");
        std::exit(1);
    }
    const double filled = seconds(fillStart);
    writeSearchableText(partial);
    std::printf("   generated in %.1f s (%.0f items a second), searchable text written in %.1f s\n", filled,
                items / filled, seconds(fillStart) - filled);
    std::ofstream(partial / "complete") << items << '\n';
    std::filesystem::rename(partial, folder);
    return folder;
}

// Reports a failed file operation on standard error instead of in a message box.
class PrintedErrors : public cl::ErrorReporter {
public:
    int ReportFileError(cl::FileError error, std::string_view fileName, int code, std::string_view detail,
                        std::string_view keyName) override
    {
        std::fprintf(stderr, "%s\n", FileErrorText(error, fileName, code, detail, keyName).c_str());
        return 0;
    }
};

struct SaveTimes {
    std::vector<double> inserts;
    std::vector<double> changes;
    // The saving thread's processor time of each, which leaves out waiting for the disk and for other programs.
    std::vector<double> insertsWorking;
    std::vector<double> changesWorking;
};

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Saves items through the program's own write path on a copy of the data file, each with a new body of about
// 4 KB: new items as the item form adds them (numbered and added when the form opens, written when it is
// saved; both are timed) and changes of existing items chosen at random (read, then written back in the
// transaction the form's save runs).
SaveTimes measureSaves(const std::filesystem::path& dataFile, int items, int saves)
{
    const auto folder = std::filesystem::temp_directory_path() / ("varida-bench-saves-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(dataFile, folder / "Varida.sqlite3");
    SaveTimes times;
    std::thread([&] {
        app::ProgramModule::ThreadStart();
        app::ThreadData& data = app::Thread();
        PrintedErrors errors;
        app::ItemFileAccess& access = *data.ItemFileAccessRef;
        access.ERRORS = &errors;
        app::Varida().setPath((folder / "Varida.sqlite3").string());
        const Vocabulary words;
        const std::vector<GeneratedItem> generated = generateItems(words, items + 1, items + 1 + 2 * saves);
        std::mt19937 random(5);
        bool ok = access.UseFile() == 0;
        for (int n = 0; ok && n < saves; ++n) {
            const auto start = Clock::now();
            const double working = threadSeconds();
            ok = access.PrimeAutoInc() == 0;
            putInBuffers(generated[static_cast<std::size_t>(n)]);
            ok = ok && access.Insert() == 0;
            times.insertsWorking.push_back(threadSeconds() - working);
            times.inserts.push_back(seconds(start));
        }
        for (int n = 0; ok && n < saves; ++n) {
            app::ItemRecordBuffer().ID = 1 + static_cast<int>(random() % static_cast<unsigned>(items));
            ok = access.Fetch(app::ZOR::IDKEY) == 0;
            const GeneratedItem& item = generated[static_cast<std::size_t>(saves + n)];
            app::ItemRecordBuffer().SUBJECT = item.subject;
            const std::span<std::byte> memo = app::ItemMemoBuffer();
            const std::size_t kept = std::min(item.rtf.size(), memo.size());
            std::memcpy(memo.data(), item.rtf.data(), kept);
            std::fill(memo.begin() + static_cast<std::ptrdiff_t>(kept), memo.end(), std::byte{0});
            const auto start = Clock::now();
            const double working = threadSeconds();
            ok = ok && data.ItemFileRelationsRef->Update() == 0;
            times.changesWorking.push_back(threadSeconds() - working);
            times.changes.push_back(seconds(start));
        }
        if (!ok) {
            std::fprintf(stderr, "saving an item failed\n");
            std::exit(1);
        }
        access.ERRORS = data.ThreadErrors.get();
        app::ProgramModule::ThreadEnd();
    }).join();
    std::filesystem::remove_all(folder);
    return times;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Seconds from a tenth of a second on, otherwise milliseconds: "3.30 s", "59 ms", "2.2 ms", "0.069 ms".
std::string shortTime(double time)
{
    char text[32];
    const double milliseconds = 1000 * time;
    if (time >= 0.1) {
        std::snprintf(text, sizeof text, "%.2f s", time);
    } else if (milliseconds >= 10) {
        std::snprintf(text, sizeof text, "%.0f ms", milliseconds);
    } else if (milliseconds >= 1) {
        std::snprintf(text, sizeof text, "%.1f ms", milliseconds);
    } else {
        std::snprintf(text, sizeof text, "%.3f ms", milliseconds);
    }
    return text;
}

// Hundredths from a tenth on, otherwise two significant digits, down to a ten-thousandth.
std::string shortRatio(double ratio)
{
    char text[32];
    if (ratio >= 0.1) {
        std::snprintf(text, sizeof text, "%.2f", ratio);
    } else if (ratio >= 0.0001) {
        std::snprintf(text, sizeof text, "%#.2g", ratio);
    } else {
        std::snprintf(text, sizeof text, "< 0.0001");
    }
    return text;
}

std::string withThousands(long count)
{
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t n = 0; n < digits.size(); ++n) {
        const std::size_t left = digits.size() - n;
        if (n > 0 && left % 3 == 0 && digits[n - 1] != '-') {
            text += ',';
        }
        text += digits[n];
    }
    return text;
}

struct Result {
    double firstPage = 0;
    std::size_t shown = 0;
    double scan = 0;
    long scanCount = 0;
    double grep = 0, rg = 0, like = 0;
    long grepCount = 0, rgCount = 0, likeCount = 0;
};

struct Options {
    std::vector<int> sizes;
    int repeat = 3;
    std::vector<std::size_t> needles; // numbers from 1; empty: all
    int saves = 200;
    int savesUpTo = 100000; // sizes above it are not saved into: the copy would take too long
    std::filesystem::path cache;
};

// One line of the summary across sizes.
struct SizeSummary {
    int items = 0;
    double open = 0;
    double openPeakMegabytes = 0; // after opening, before any search
    double peakMegabytes = 0;
    double fileMegabytes = 0;
    double textMegabytes = 0;
    SaveTimes saves;
};

// The browse scrolled with the mouse: its thumb dropped at places through the whole list, each drop followed
// by two notches of the wheel down beyond the page it read; the times until the list shows the rows, and
// how far the peak memory grew over them.
void measureScrolling(rt::HeadlessProcess& process, int drops, const char* order)
{
    auto& simulator = process.simulator();
    const auto window = simulator.findWindow("Browse KnowledgeBase Items");
    const rt::ControlSnapshot* list = nullptr;
    for (const auto& control : window->controls) {
        if (control.list) {
            list = &control;
        }
    }
    if (list == nullptr) {
        std::fprintf(stderr, "the browse shows no list\n");
        std::exit(1);
    }
    const long before = peakKilobytes();
    std::vector<double> dropTimes, wheelTimes;
    for (int n = 0; n < drops; ++n) {
        const int share = 50 + (n * 379) % 900;
        auto start = Clock::now();
        rt::SendInput(window->id, rt::ThumbInput{list->number, share});
        simulator.waitUntilIdle("dropping the thumb");
        dropTimes.push_back(seconds(start));
        start = Clock::now();
        rt::SendInput(window->id,
                      rt::WheelInput{list->rect.x + list->rect.width / 2, list->rect.y + list->rect.height / 2, -2});
        simulator.waitUntilIdle("turning the wheel");
        wheelTimes.push_back(seconds(start));
    }
    std::printf(
        "   scroll with the mouse %s (%d of each): thumb drop median %.2f ms, slowest %.2f ms; wheel turn beyond "
        "the page median %.2f ms, slowest %.2f ms; peak memory grew by %.1f MB\n",
        order, drops, 1000 * median(dropTimes), 1000 * *std::max_element(dropTimes.begin(), dropTimes.end()),
        1000 * median(wheelTimes), 1000 * *std::max_element(wheelTimes.begin(), wheelTimes.end()),
        static_cast<double>(peakKilobytes() - before) / 1024);
    std::fflush(stdout);
}

SizeSummary runSize(const char* self, int items, const Options& options, const std::string& layout)
{
    const int repeat = options.repeat;
    std::printf("\n== %d items\n", items);
    std::fflush(stdout);
    const auto folder = knowledgeBase(options.cache, self, items, layout);
    SizeSummary summary;
    summary.items = items;
    summary.fileMegabytes = static_cast<double>(std::filesystem::file_size(folder / "Varida.sqlite3")) / 1e6;
    summary.textMegabytes = static_cast<double>(std::filesystem::file_size(folder / "text.txt")) / 1e6;
    std::printf("   data file %.1f MB, searchable text %.1f MB: the file is %.2f times its text\n",
                summary.fileMegabytes, summary.textMegabytes, summary.fileMegabytes / summary.textMegabytes);

    const auto config = std::filesystem::temp_directory_path() / ("varida-bench-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::current_path(folder);

    const std::vector<Needle> allNeedles = {
        {"no match", "zqxjw"},
        {"0.1% of items", "kettlebrook"},
        {"0.1%, Lead+End Space", "kettlebrook", true, true},
        {"accented, rare", "MÜLLER"},
        {"most items", "which"},
        {"most, Lead+End Space", "the", true, true},
        {"one letter", "k"},
        {"two letters", "qu"},
        {"no match, no Items", "zqxjw", false, false, false},
        {"most, no Items", "the", false, false, false},
    };
    std::vector<Needle> needles;
    for (std::size_t n = 1; n <= allNeedles.size(); ++n) {
        if (options.needles.empty() ||
            std::find(options.needles.begin(), options.needles.end(), n) != options.needles.end()) {
            needles.push_back(allNeedles[n - 1]);
        }
    }
    std::vector<Result> results(needles.size());

    resetPeak();
    rt::SimulatorOptions simulatorOptions;
    simulatorOptions.idleTimeout = std::chrono::seconds(600);
    std::vector<double> opens;
    for (int r = 0; r < repeat; ++r) {
        const auto openStart = Clock::now();
        rt::HeadlessProcess process(app::ProgramMain, simulatorOptions);
        while (!browseShowsRows(process)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        opens.push_back(seconds(openStart));
        summary.openPeakMegabytes = static_cast<double>(peakKilobytes()) / 1024;
        if (r + 1 < repeat) {
            process.finish();
            continue;
        }
        auto& simulator = process.simulator();
        simulator.useWindow("Browse KnowledgeBase Items");
        measureScrolling(process, std::max(repeat, 3) * 4, "in the number order");
        // The header of the subject sorts the list by that text, which no index serves.
        simulator.clickHeader("?BROWSE:1", 2);
        measureScrolling(process, std::max(repeat, 3) * 4, "sorted by the subject");
        simulator.clickHeader("?BROWSE:1", 2, KEY::MouseLeft | KEY::Shift); // the number order again
        bool lead = false, end = false, searchItems = false;
        for (std::size_t n = 0; n < needles.size(); ++n) {
            const Needle& needle = needles[n];
            std::vector<double> times;
            for (int t = 0; t < repeat; ++t) {
                simulator.click("?BSRESET");
                lead = end = false;
                simulator.replace("?LOC:SEARCHSTRING", needle.text);
                if (lead != needle.lead) {
                    simulator.click("?LOC:LEADSPACE");
                    lead = needle.lead;
                }
                if (end != needle.end) {
                    simulator.click("?LOC:ADDSPACE");
                    end = needle.end;
                }
                if (searchItems != needle.items) {
                    simulator.click("?LOC:SEARCHMEMOS");
                    searchItems = needle.items;
                }
                const auto start = Clock::now();
                simulator.click("?BSSEARCH");
                times.push_back(seconds(start));
            }
            results[n].firstPage = median(times);
            browseShowsRows(process, &results[n].shown);
        }
        process.finish();
    }
    const long peak = peakKilobytes();
    summary.open = median(opens);
    summary.peakMegabytes = static_cast<double>(peak) / 1024;

    for (std::size_t n = 0; n < needles.size(); ++n) {
        Result& result = results[n];
        result.scan = wholeScan(needles[n], repeat, result.scanCount);
        const char* file = needles[n].items ? "text.txt" : "fields.txt";
        result.grep = peer("grep", needles[n], file, repeat, result.grepCount);
        result.rg = peer("rg", needles[n], file, repeat, result.rgCount);
        result.like = sqliteLike(needles[n], repeat, result.likeCount);
    }

    std::printf("   open the browse, first page: %.4f s (median of %d); peak memory %.1f MB after opening, %.1f MB "
                "after the searches\n",
                summary.open, repeat, summary.openPeakMegabytes, summary.peakMegabytes);
    std::printf("   %-22s | %9s %5s | %8s %7s | %8s %7s | %8s | %8s %7s | %6s %6s %6s\n", "needle", "1st page", "rows",
                "whole", "found", "grep", "lines", "rg", "LIKE", "found", "w/grep", "w/rg", "w/LIKE");
    for (std::size_t n = 0; n < needles.size(); ++n) {
        const Result& r = results[n];
        std::printf("   %-22s | %8.4fs %5zu | %7.3fs %7ld | %7.3fs %7ld | %7.3fs | %7.3fs %7ld | %6.2f %6.2f %6.3f\n",
                    needles[n].name, r.firstPage, r.shown, r.scan, r.scanCount, r.grep, r.grepCount, r.rg, r.like,
                    r.likeCount, r.scan / r.grep, r.scan / r.rg, r.scan / r.like);
    }
    std::printf("\n   The same for a Markdown table:\n");
    std::printf(
        "| needle | 1st page | rows | whole search | found | grep | rg | LIKE | whole/grep | whole/rg | whole/LIKE |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t n = 0; n < needles.size(); ++n) {
        const Result& r = results[n];
        std::printf("| %s (`%s`) | %s | %zu | %s | %s | %s | %s | %s | %s | %s | %s |\n", needles[n].name,
                    searched(needles[n]).c_str(), shortTime(r.firstPage).c_str(), r.shown, shortTime(r.scan).c_str(),
                    withThousands(r.scanCount).c_str(), shortTime(r.grep).c_str(), shortTime(r.rg).c_str(),
                    shortTime(r.like).c_str(), shortRatio(r.scan / r.grep).c_str(), shortRatio(r.scan / r.rg).c_str(),
                    shortRatio(r.scan / r.like).c_str());
    }
    std::fflush(stdout);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(config);

    if (options.saves > 0 && items <= options.savesUpTo) {
        summary.saves = measureSaves(folder / "Varida.sqlite3", items, options.saves);
        std::printf("   save an item (%d of each): insert median %.2f ms, 95th percentile %.2f ms; change median "
                    "%.2f ms, 95th percentile %.2f ms\n",
                    options.saves, 1000 * median(summary.saves.inserts), 1000 * percentile(summary.saves.inserts, 0.95),
                    1000 * median(summary.saves.changes), 1000 * percentile(summary.saves.changes, 0.95));
        std::printf("   of which the saving thread worked: insert median %.2f ms, change median %.2f ms\n",
                    1000 * median(summary.saves.insertsWorking), 1000 * median(summary.saves.changesWorking));
        std::fflush(stdout);
    }
    return summary;
}

void printSummary(const std::vector<SizeSummary>& summaries)
{
    std::printf("\n== Summary (peak memory after opening / after the searches)\n");
    std::printf("| items | open, first page | peak memory | data file | searchable text | file/text | insert median, "
                "95th | change median, 95th |\n|---|---|---|---|---|---|---|---|\n");
    for (const SizeSummary& s : summaries) {
        std::string inserts = "-", changes = "-";
        if (!s.saves.inserts.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f ms, %.2f ms", 1000 * median(s.saves.inserts),
                          1000 * percentile(s.saves.inserts, 0.95));
            inserts = text;
            std::snprintf(text, sizeof text, "%.2f ms, %.2f ms", 1000 * median(s.saves.changes),
                          1000 * percentile(s.saves.changes, 0.95));
            changes = text;
        }
        std::printf("| %s | %s | %.1f MB / %.1f MB | %.0f MB | %.0f MB | %.2f | %s | %s |\n",
                    withThousands(s.items).c_str(), shortTime(s.open).c_str(), s.openPeakMegabytes, s.peakMegabytes,
                    s.fileMegabytes, s.textMegabytes, s.fileMegabytes / s.textMegabytes, inserts.c_str(),
                    changes.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();

    if (argc == 4 && std::string(argv[1]) == "--fill") {
        std::filesystem::current_path(argv[3]);
        int status = 1;
        std::thread filler([&] { status = fill(std::atoi(argv[2])); });
        filler.join();
        return status;
    }
    // The benchmark fills each knowledge base and measures each size by running itself, so that every size's
    // peak memory is that of a process that did nothing else; the working folder changes on the way.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    Options options;
    options.cache = std::filesystem::temp_directory_path() / "varida-bench-cache";
    std::string layout;
    std::filesystem::path summaryFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--repeat" && i + 1 < argc) {
            options.repeat = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--saves" && i + 1 < argc) {
            options.saves = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--cache" && i + 1 < argc) {
            options.cache = std::filesystem::absolute(argv[++i]);
        } else if (argument == "--needles" && i + 1 < argc) {
            std::string list = argv[++i];
            for (std::size_t at = 0; at < list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                options.needles.push_back(static_cast<std::size_t>(std::atoi(list.substr(at, comma - at).c_str())));
                at = comma + 1;
            }
        } else if (argument == "--layout" && i + 1 < argc) {
            layout = argv[++i];
        } else if (argument == "--summary" && i + 1 < argc) {
            summaryFile = argv[++i];
        } else {
            options.sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (!summaryFile.empty() && options.sizes.size() == 1) {
        const SizeSummary summary = runSize(self.c_str(), options.sizes.front(), options, layout);
        std::ofstream out(summaryFile);
        out.precision(17);
        out << summary.items << ' ' << summary.open << ' ' << summary.openPeakMegabytes << ' ' << summary.peakMegabytes
            << ' ' << summary.fileMegabytes << ' ' << summary.textMegabytes << ' ' << summary.saves.inserts.size();
        for (const auto* times : {&summary.saves.inserts, &summary.saves.changes}) {
            for (const double time : *times) {
                out << ' ' << time;
            }
        }
        out << '\n';
        return out ? 0 : 1;
    }
    if (options.sizes.empty()) {
        options.sizes = {1000, 100000};
    }
    layout = newFileLayout();
    std::printf("new data files: %s; load average at start: ", layout.c_str());
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    const auto summaryPath =
        std::filesystem::temp_directory_path() / ("varida-bench-summary-" + std::to_string(::getpid()));
    std::string needles;
    for (const std::size_t n : options.needles) {
        needles += (needles.empty() ? "" : ",") + std::to_string(n);
    }
    std::vector<SizeSummary> summaries;
    for (const int items : options.sizes) {
        std::string command = "'" + self + "' " + std::to_string(items) + " --repeat " +
                              std::to_string(options.repeat) + " --saves " + std::to_string(options.saves) +
                              " --cache '" + options.cache.string() + "' --layout " + layout + " --summary '" +
                              summaryPath.string() + "'";
        if (!needles.empty()) {
            command += " --needles " + needles;
        }
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "measuring %d items failed\n", items);
            return 1;
        }
        std::ifstream in(summaryPath);
        SizeSummary summary;
        std::size_t saves = 0;
        in >> summary.items >> summary.open >> summary.openPeakMegabytes >> summary.peakMegabytes >>
            summary.fileMegabytes >> summary.textMegabytes >> saves;
        summary.saves.inserts.resize(saves);
        summary.saves.changes.resize(saves);
        for (auto* times : {&summary.saves.inserts, &summary.saves.changes}) {
            for (double& time : *times) {
                in >> time;
            }
        }
        summaries.push_back(summary);
    }
    std::filesystem::remove(summaryPath);
    printSummary(summaries);
    std::printf("load average at end: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    return 0;
}
