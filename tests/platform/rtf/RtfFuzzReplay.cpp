// Drives the reader's fuzz entry point without libFuzzer: seeded, repeatable mutations of the sample bodies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

class Random {
public:
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

constexpr std::string_view kTokens[] = {
    "{",   "}",    "\\",    "\\'", "\\'e9", "\\u",       "\\u-10179?", "\\uc5 ", "\\bin",  "\\bin9999 ", "\\*",
    "\\f", "\\fs", "\\par", ";",   "\\pn",  "\\fonttbl", "\\colortbl", "\\red",  "\\pict", "9999999999", "-",
};

void mutate(std::string& input, Random& random)
{
    const std::size_t pos = random.below(input.size() + 1);
    switch (random.below(4)) {
    case 0:
        if (!input.empty()) {
            input[random.below(input.size())] = static_cast<char>(random.next());
        }
        break;
    case 1:
        input.insert(pos, kTokens[random.below(std::size(kTokens))]);
        break;
    case 2:
        input.erase(pos, random.below(16));
        break;
    default:
        input.resize(pos);
        break;
    }
}

} // namespace

// Arguments: the folder of sample bodies and the number of mutated inputs to run.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " SAMPLE_FOLDER ITERATIONS\n";
        return 2;
    }
    std::vector<std::string> samples{"", "{\\rtf1 x}"};
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        samples.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Random random;
    const long iterations = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; i < iterations; ++i) {
        std::string input = samples[random.below(samples.size())];
        const std::size_t rounds = 1 + random.below(8);
        for (std::size_t r = 0; r < rounds; ++r) {
            mutate(input, random);
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    std::cout << iterations << " inputs read\n";
    return 0;
}
