// A generated corpus of items and needles for the tests that hold a fast way of searching against the search's
// own rule.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

struct Stored {
    std::string keywords, subject, fileName, body;
};

// Items of ASCII, accented, Greek and CJK words, full-width letters, stray bytes, empty fields and fields
// filled to their last byte (where a cut must not split a character), keywords that run into the subject, a
// zero byte in a body and a body longer than the memo buffer.
inline std::vector<Stored> generatedCorpus(std::mt19937& random, int count)
{
    const std::string words[] = {"alpha",
                                 "Beta",
                                 "gamma ",
                                 "\xC3\xA9t\xC3\xA9",
                                 "\xC3\x84RGER",
                                 "stra\xC3\x9F"
                                 "e",
                                 "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82",
                                 "\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3",
                                 "\xE6\x9D\xB1\xE4\xBA\xAC",
                                 "\xEF\xBC\xA1\xEF\xBD\x82",
                                 " ",
                                 "  ",
                                 "x",
                                 "\xC3",
                                 "tail"};
    auto text = [&](std::size_t most) {
        std::string value;
        const std::size_t size = random() % 6 == 0 ? 0 : random() % (most + 1);
        while (value.size() < size) {
            value += words[random() % std::size(words)];
        }
        return value;
    };
    std::vector<Stored> corpus;
    for (int n = 0; n < count; ++n) {
        // Up to past the fields' widths, so that some are filled to their last byte and cut.
        corpus.push_back({text(120), text(120), text(60), text(n % 10 == 0 ? 300 : 40)});
    }
    corpus.push_back({"", "", "", ""});
    // Full keywords run into the subject.
    corpus.push_back({std::string(97, 'k') + "END", "START of it", "f", "b"});
    corpus.push_back({std::string(99, 'k') + "\xC3\xA4", std::string(98, 's') + "\xCE\xBB", "f", "b"});
    corpus.push_back({"k", "s", "f", std::string("body\0hidden", 11)});
    // A body longer than the buffer: its text is cut before the letter that would not fit whole.
    corpus.push_back({"k", "s", "f", std::string(63997, 'b') + "\xCE\xBB" + "tail"});
    return corpus;
}

// Words they may not hold, and slices of their own texts of `shortest` to `longest` bytes, some across the
// keywords' end and the subject's start.
inline std::vector<std::string> generatedNeedles(std::mt19937& random, const std::vector<Stored>& corpus, int slices,
                                                 std::size_t shortest = 1, std::size_t longest = 6)
{
    std::vector<std::string> needles = {
        "a",      "A",   "ta", "\xC3\xA4", "\xCE\x9B\xCE\x8C", "\xCF\x82",   "\xE6\x9D\xB1", "\xEF\xBD\x82",
        "hidden", "zzz", "  ", "e\xC3",    "kkkk\xC3\x84",     "sss\xCE\x9B"};
    for (int n = 0; n < slices; ++n) {
        const Stored& item = corpus[random() % corpus.size()];
        const std::string joined = item.keywords + item.subject + item.body;
        if (joined.empty()) {
            continue;
        }
        const std::size_t start = random() % joined.size();
        needles.push_back(joined.substr(start, shortest + random() % (longest - shortest + 1)));
    }
    return needles;
}

} // namespace testing_support
