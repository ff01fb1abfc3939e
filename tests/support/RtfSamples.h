// Reads a hand-written RTF document from the RTF tests' data folder; the test target names the folder in
// VARIDA_RTF_TEST_DATA.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string rtfSample(const std::string& name)
{
    std::ifstream in(std::string(VARIDA_RTF_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testing_support
