// Byte texts of Windows code pages to UTF-8, and the small UTF-8 codec the RTF reader and writer share.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

// The code page of a font's Windows character set number; 0 when the character set has no code page of its
// own (ANSI, default) and the document's code page applies.
int charsetCodePage(int charset);

// Appends `codePoint` as UTF-8; surrogates and values beyond U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the UTF-8 sequence at `pos` and advances past it; a malformed byte gives U+FFFD and advances by one.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

bool isValidUtf8(std::string_view text);

// Converts bytes of Windows code pages to UTF-8. Windows-1252 is built in; other code pages go through the C
// library's iconv, and a code page it does not know is read as Windows-1252. Bytes that do not decode become
// U+FFFD, one for each byte, so no text is silently dropped.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    void decode(int codePage, std::string_view bytes, std::string& out);

private:
    struct Converter;
    Converter* converter(int codePage);

    std::map<int, std::unique_ptr<Converter>> converters_;
};

void decodeWindows1252(std::string_view bytes, std::string& out);

} // namespace rt
