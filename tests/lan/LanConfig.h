#pragma once
#include "tests/hexmoor/ReadFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// Turns LAN play on in a data tree's own copy of core_config.ini: the shipped section, switched
// off, gives way to `section` ("[LoudMultiplayer]\nEnabled=true\n..." with the ports and
// addresses of the test).
inline void TurnLanOn(const std::filesystem::path& config, const std::string& section)
{
    std::string text = ReadFile(config.string());
    const std::string off = "[LoudMultiplayer]\nEnabled=false\n";
    const size_t at = text.find(off);
    EXPECT_NE(at, std::string::npos) << config;
    if (at != std::string::npos)
        text.replace(at, off.size(), section);
    std::filesystem::remove(config);
    std::ofstream(config) << text;
}
