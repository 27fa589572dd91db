#include "hexmoor/input/InputKeyEnumeration.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Constant
{
    std::string name;
    int value;
};

// The input constants as the engine's table lists them, each value read through the
// enumeration made from that table.
const std::vector<Constant>& TableConstants()
{
    static const std::vector<Constant> constants = {
#define HX_INPUT_KEY(name, value, display, record) {#name, Hx::name},
#include "hexmoor/input/InputKeyTable.h"
#undef HX_INPUT_KEY
    };
    return constants;
}

std::vector<Constant> FixtureConstants()
{
    std::ifstream file(TARVIC_TEST_DATA "/input/input_constants.txt");
    std::vector<Constant> constants;
    for (std::string line; std::getline(file, line);)
    {
        char name[64];
        int value = 0;
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%63s %d", name, &value) != 2)
            continue;
        constants.push_back({name, value});
    }
    return constants;
}

TEST(InputKeyTable, HoldsEveryConstantInThePublishedOrder)
{
    const std::vector<Constant> expected = FixtureConstants();
    ASSERT_EQ(expected.size(), 307u);
    const std::vector<Constant>& table = TableConstants();
    ASSERT_EQ(table.size(), expected.size());
    ASSERT_EQ(Hx::InputKeyConstantCount, 307);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].value, expected[i].value);
        EXPECT_EQ(Hx::InputKeyConstants[i].name, table[i].name);
        EXPECT_EQ(Hx::InputKeyConstants[i].value, table[i].value);
    }
}

// Every code shows the name of its constant, except the aliases that repeat another code (the
// LAST constants, the pad offset, the second name of a shared keyboard code); code 0 and the
// scroll directions have names of their own, and any other code shows its hexadecimal form.
TEST(InputKeyTable, DisplayNamesFollowTheConstants)
{
    const std::set<std::string> aliases = {"key_HANGUL", "key_HANJA",  "key_LAST",
                                           "mouse_LAST", "xpad1_LAST", "xpad2_LAST",
                                           "xpad3_LAST", "xpad4_LAST", "xpad_OFFSET"};
    std::vector<std::string> expected(Hx::INPUT_KEY_BUFFER_SIZE);
    for (int code = 0; code < Hx::INPUT_KEY_BUFFER_SIZE; ++code)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", code);
        expected[code] = hex;
    }
    for (const Constant& constant : FixtureConstants())
        if (constant.value > 0 && constant.value < Hx::INPUT_KEY_BUFFER_SIZE && !aliases.count(constant.name))
            expected[constant.value] = constant.name;
    expected[0] = "No Key Pressed";
    expected[261] = "mouse_SCROLL_UP";
    expected[262] = "mouse_SCROLL_DOWN";
    expected[263] = "mouse_SCROLL_LEFT";
    expected[264] = "mouse_SCROLL_RIGHT";

    for (int code = 0; code < Hx::INPUT_KEY_BUFFER_SIZE; ++code)
        EXPECT_EQ(Hx::GetInputKeyName(code), expected[code]) << code;
    EXPECT_STREQ(Hx::GetInputKeyName(-1), "");
    EXPECT_STREQ(Hx::GetInputKeyName(Hx::INPUT_KEY_BUFFER_SIZE), "");
}

} // namespace
