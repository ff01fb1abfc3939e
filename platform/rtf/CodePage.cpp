// Byte texts of Windows code pages to UTF-8, and the small UTF-8 codec the RTF reader and writer share.
#include "CodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace rt {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned bytes map to the C1 controls as
// Windows itself does.
constexpr std::array<char16_t, 32> k1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string iconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 950:
        return "BIG5";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

int charsetCodePage(int charset)
{
    switch (charset) {
    case 2: // symbol fonts: show the bytes as Western letters rather than lose them
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = kReplacement;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

namespace {

char32_t decodeUtf8Checked(std::string_view text, std::size_t& pos, bool& valid)
{
    valid = false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        valid = true;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    valid = true;
    return value;
}

} // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos)
{
    bool valid = false;
    return decodeUtf8Checked(text, pos, valid);
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    bool valid = true;
    while (pos < text.size() && valid) {
        decodeUtf8Checked(text, pos, valid);
    }
    return valid;
}

void decodeWindows1252(std::string_view bytes, std::string& out)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? char32_t{k1252High[b - 0x80]} : char32_t{b});
    }
}

struct CodePageDecoder::Converter {
    iconv_t handle = reinterpret_cast<iconv_t>(-1);

    ~Converter()
    {
        if (handle != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(handle);
        }
    }
};

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

CodePageDecoder::Converter* CodePageDecoder::converter(int codePage)
{
    auto found = converters_.find(codePage);
    if (found == converters_.end()) {
        auto made = std::make_unique<Converter>();
        made->handle = iconv_open("UTF-8", iconvName(codePage).c_str());
        found = converters_.emplace(codePage, std::move(made)).first;
    }
    return found->second->handle == reinterpret_cast<iconv_t>(-1) ? nullptr : found->second.get();
}

void CodePageDecoder::decode(int codePage, std::string_view bytes, std::string& out)
{
    Converter* conv = codePage == 1252 ? nullptr : converter(codePage);
    if (conv == nullptr) {
        decodeWindows1252(bytes, out);
        return;
    }
    iconv(conv->handle, nullptr, nullptr, nullptr, nullptr);
    std::string buffer(bytes.size() * 4 + 16, '\0');
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    // A converter may hold the last character back, waiting for a combining mark (Vietnamese does): it is
    // asked for what it holds before the bytes end or before it starts over.
    const auto takeHeld = [&] {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        iconv(conv->handle, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
    };
    while (inLeft > 0) {
        char* outStart = buffer.data();
        char* outPtr = outStart;
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(conv->handle, &in, &inLeft, &outPtr, &outLeft);
        out.append(outStart, static_cast<std::size_t>(outPtr - outStart));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte that does not decode (or a sequence cut short) stands for one unknown character.
            takeHeld();
            appendUtf8(out, kReplacement);
            ++in;
            --inLeft;
            iconv(conv->handle, nullptr, nullptr, nullptr, nullptr);
        }
    }
    takeHeld();
}

} // namespace rt
