// Reads a PDF file's text with pdftotext, for tests that check what the program printed.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

inline bool havePdfToText()
{
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The text of the PDF file's pages; pages are separated by form feeds.
inline std::string pdfText(const std::string& pdf)
{
    const std::string command = "pdftotext -layout '" + pdf + "' -";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t read = 0;
        while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            text.append(buffer.data(), read);
        }
        ::pclose(pipe);
    }
    return text;
}

} // namespace testing_support
