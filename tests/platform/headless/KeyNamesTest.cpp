// Key names and click modifiers as scripts write them, and the key codes they give.
#include "platform/headless/KeyNames.h"

#include "platform/runtime/Events.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(KeyNames, namesGiveTheVirtualKeyWithModifierBits)
{
    struct Row {
        const char* name;
        std::optional<int> code;
    };
    const Row rows[] = {
        {"Tab", KEY::Tab},
        {"Shift+Tab", KEY::Tab | KEY::Shift},
        {"Ctrl+H", 'H' | KEY::Ctrl},
        {"ctrl+h", 'H' | KEY::Ctrl},
        {"Alt+F", 'F' | KEY::Alt},
        {"Ctrl+Shift+Alt+Down", KEY::Down | KEY::Shift | KEY::Ctrl | KEY::Alt},
        {"Control+5", '5' | KEY::Ctrl},
        {"Enter", KEY::Enter},
        {"Return", KEY::Enter},
        {"Esc", KEY::Escape},
        {"PgDn", KEY::PageDown},
        {"F1", KEY::F1},
        {"F", 'F'},
        {"F12", KEY::F1 + 11},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"Shift+Shift+A", std::nullopt},
        {"Tab+Ctrl", std::nullopt},
        {"Page Down", std::nullopt},
        {"AB", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::KeyCodeFromName(row.name), row.code) << row.name;
    }
}

TEST(KeyNames, clickModifiersGiveAMouseButtonLeftByDefault)
{
    struct Row {
        const char* name;
        std::optional<int> code;
    };
    const Row rows[] = {
        {"Shift", KEY::MouseLeft | KEY::Shift},
        {"Ctrl+Shift", KEY::MouseLeft | KEY::Ctrl | KEY::Shift},
        {"Right", KEY::MouseRight},
        {"alt+middle", KEY::MouseCenter | KEY::Alt},
        {"Left+Right", std::nullopt},
        {"Tab", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rt::MouseKeyFromName(row.name), row.code) << row.name;
    }
}

} // namespace
