// Measures the item browse on a knowledge base of realistic text: opening it with its first page, and a table
// of searches, each from pressing Search until the first page shows and for a scan of every item through the
// browse's view and filter. Peers in the same run on the same text: grep and ripgrep over the searchable text
// of every item, one line per item, and SQLite's LIKE over the same columns of the program's own data file.
//
// Usage: varida_browse_benchmark [items ...] [--repeat N]     (default: 1000 100000, 3 runs, medians)
//        varida_browse_benchmark --fill ITEMS FOLDER           (used by the benchmark itself)
#include "app/ItemFiles.h"
#include "app/ItemRecord.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/SearchFilter.h"
#include "app/WindowResources.h"
#include "platform/data/View.h"
#include "platform/headless/HeadlessProcess.h"
#include "platform/rtf/RichDocument.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/Process.h"
#include "platform/runtime/Snapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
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

// Zipf-distributed words, sentences and paragraphs; every 1000th item (from the 7th) mentions a rare name.
class TextGenerator {
public:
    TextGenerator() : m_words(vocabulary()), m_random(7)
    {
        double total = 0;
        for (std::size_t rank = 0; rank < m_words.size(); ++rank) {
            total += 1.0 / std::pow(static_cast<double>(rank) + 2.7, 1.0);
            m_cumulative.push_back(total);
        }
    }

    const std::string& word()
    {
        std::uniform_real_distribution<double> pick(0, m_cumulative.back());
        const auto at = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), pick(m_random));
        return m_words[static_cast<std::size_t>(at - m_cumulative.begin())];
    }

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
    std::vector<std::string> m_words;
    std::vector<double> m_cumulative;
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

int fill(int items)
{
    rt::DataFile& file = app::Varida();
    if (!file.create() || !file.open()) {
        std::fprintf(stderr, "cannot create the data file\n");
        return 1;
    }
    TextGenerator text;
    file.begin(60);
    for (int n = 1; n <= items; ++n) {
        file.clearBuffers();
        app::ItemRecord& record = app::ItemRecordBuffer();
        record.ID = n;
        record.KEYWORDS = text.sentence(2, 4);
        record.SUBJECT = text.sentence(3, 8);
        if (text.random()() % 10 < 3) {
            record.ITEMFILENAME = "/home/ann/docs/" + text.word() + "-" + std::to_string(n) + ".pdf";
        }
        const std::string rtf = rtfOf(text.body(4000, n % 1000 == 7));
        const std::size_t kept = std::min(rtf.size(), app::ItemMemoSize);
        std::memcpy(app::ItemMemoBuffer().data(), rtf.data(), kept);
        if (!file.add()) {
            std::fprintf(stderr, "cannot add item %d\n", n);
            return 1;
        }
        if (n % 10000 == 0) {
            file.commit();
            file.begin(60);
        }
    }
    file.commit();
    file.close();
    return 0;
}

// The searchable text of every item, one line each, as the data file holds it: keywords, subject, file name
// and, in the second file, the body's readable text.
void writeSearchableText(const std::string& withBody, const std::string& withoutBody)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2("Varida.sqlite3", &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT KEYWORDS, SUBJECT, ITEMFILENAME, ITEMTEXT FROM Varida ORDER BY ID", -1, &statement,
                       nullptr);
    std::ofstream body(withBody, std::ios::binary);
    std::ofstream fields(withoutBody, std::ios::binary);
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
        const std::string pattern = "%" + searched(needle) + "%";
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        times.push_back(seconds(start));
        count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return median(times);
}

// Every item through a view of the browse's fields with the browse's row test and filter, as its search
// reads them, counting the items it accepts.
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
            app::ItemMatcher matcher(search);
            view.setRowTest({[&](const rt::StoredRow& row) {
                                 return matcher.matches(row.text(app::ZOR::KEYWORDS), row.text(app::ZOR::SUBJECT),
                                                        row.text(app::ZOR::ITEMFILENAME),
                                                        matcher.readsBody() ? row.text(app::ZOR::ITEMTEXT)
                                                                            : std::string_view());
                             },
                             {},
                             [&] {
                                 std::vector<int> fields{app::ZOR::KEYWORDS, app::ZOR::SUBJECT, app::ZOR::ITEMFILENAME};
                                 if (needle.items) {
                                     fields.push_back(app::ZOR::ITEMTEXT);
                                 }
                                 return std::optional<std::vector<int>>(fields);
                             }});
            view.setFilter([&] {
                return app::FilterItem(search, app::ItemRecordBuffer(), file.field(app::ZOR::ITEMTEXT).bytes());
            });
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

struct Result {
    double firstPage = 0;
    std::size_t shown = 0;
    double scan = 0;
    long scanCount = 0;
    double grep = 0, rg = 0, like = 0;
    long grepCount = 0, rgCount = 0, likeCount = 0;
};

void runSize(const char* self, int items, int repeat)
{
    const auto folder = std::filesystem::temp_directory_path() / ("varida-bench-" + std::to_string(items));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "config");
    std::filesystem::current_path(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    std::printf("\n== %d items: filling ...\n", items);
    std::fflush(stdout);
    const auto fillStart = Clock::now();
    const std::string fillCommand = std::string("'") + self + "' --fill " + std::to_string(items) + " .";
    if (std::system(fillCommand.c_str()) != 0) {
        std::fprintf(stderr, "filling failed\n");
        std::exit(1);
    }
    writeSearchableText("text.txt", "fields.txt");
    std::printf("   filled in %.1f s; data file %.1f MB, searchable text %.1f MB\n", seconds(fillStart),
                static_cast<double>(std::filesystem::file_size("Varida.sqlite3")) / 1e6,
                static_cast<double>(std::filesystem::file_size("text.txt")) / 1e6);

    const std::vector<Needle> needles = {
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
    std::vector<Result> results(needles.size());

    resetPeak();
    rt::SimulatorOptions options;
    options.idleTimeout = std::chrono::seconds(600);
    std::vector<double> opens;
    for (int r = 0; r < repeat; ++r) {
        const auto openStart = Clock::now();
        rt::HeadlessProcess process(app::ProgramMain, options);
        while (!browseShowsRows(process)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        opens.push_back(seconds(openStart));
        if (r + 1 < repeat) {
            process.finish();
            continue;
        }
        auto& simulator = process.simulator();
        simulator.useWindow("Browse KnowledgeBase Items");
        bool lead = false, end = false, items = false;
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
                if (items != needle.items) {
                    simulator.click("?LOC:SEARCHMEMOS");
                    items = needle.items;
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

    for (std::size_t n = 0; n < needles.size(); ++n) {
        Result& result = results[n];
        result.scan = wholeScan(needles[n], repeat, result.scanCount);
        const char* file = needles[n].items ? "text.txt" : "fields.txt";
        result.grep = peer("grep", needles[n], file, repeat, result.grepCount);
        result.rg = peer("rg", needles[n], file, repeat, result.rgCount);
        result.like = sqliteLike(needles[n], repeat, result.likeCount);
    }

    std::printf("   open the browse, first page: %.4f s (median of %d); peak memory while browsing %.1f MB\n",
                median(opens), repeat, static_cast<double>(peak) / 1024);
    std::printf("   %-22s | %9s %5s | %8s %7s | %8s %7s | %8s | %8s %7s | %6s %6s %6s\n", "needle", "1st page", "rows",
                "scan", "found", "grep", "lines", "rg", "LIKE", "found", "s/grep", "s/rg", "s/LIKE");
    for (std::size_t n = 0; n < needles.size(); ++n) {
        const Result& r = results[n];
        std::printf("   %-22s | %8.4fs %5zu | %7.3fs %7ld | %7.3fs %7ld | %7.3fs | %7.3fs %7ld | %6.2f %6.2f %6.3f\n",
                    needles[n].name, r.firstPage, r.shown, r.scan, r.scanCount, r.grep, r.grepCount, r.rg, r.like,
                    r.likeCount, r.scan / r.grep, r.scan / r.rg, r.scan / r.like);
    }
    std::fflush(stdout);
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv)
{
    app::AddWindowResources();
    app::RegisterProgramModule();
    app::RegisterProcedureModules();

    if (argc == 4 && std::string(argv[1]) == "--fill") {
        int status = 1;
        std::thread filler([&] { status = fill(std::atoi(argv[2])); });
        filler.join();
        return status;
    }
    // The benchmark fills each knowledge base by running itself; the working folder changes on the way.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    std::vector<int> sizes;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) {
        sizes = {1000, 100000};
    }
    std::printf("load average at start: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    for (const int items : sizes) {
        runSize(self.c_str(), items, repeat);
    }
    std::printf("load average at end: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg");
    return 0;
}
