#pragma once
#include "tests/hexmoor/ReadFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// A home whose save, the game's default one, has these achievements (id, name) earned; the save
// reads them by id.
inline void SeedSave(const std::filesystem::path& home,
                     const std::vector<std::pair<int, std::string>>& earned)
{
    const std::filesystem::path folder = home / ".local/share/morwick/tarvic";
    std::filesystem::create_directories(folder);
    std::string save = ReadFile(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml");
    std::string achievements = "<Achievements name=\"Achievements\">\n";
    for (const auto& [id, title] : earned)
        achievements += "<Achievement name=\"" + title + "\" id=\"" + std::to_string(id) +
                        "\"><Boolean name=\"status\" value=\"1\" /></Achievement>\n";
    achievements += "</Achievements>";
    const std::string empty = "<Achievements name=\"Achievements\" />";
    const size_t at = save.find(empty);
    ASSERT_NE(at, std::string::npos);
    save.replace(at, empty.size(), achievements);
    std::ofstream(folder / "userdata.xml") << save;
}

// The ids of the achievements the home's save marks earned, in the save's order.
inline std::vector<int> EarnedInSave(const std::filesystem::path& home)
{
    const std::string save = ReadFile(home / ".local/share/morwick/tarvic/userdata.xml");
    const std::regex earned(
        R"re(<Achievement name="[^"]*" id="(\d+)" >\s*<Boolean name="status" value="1")re");
    std::vector<int> ids;
    for (std::sregex_iterator it(save.begin(), save.end(), earned), end; it != end; ++it)
        ids.push_back(std::stoi((*it)[1]));
    return ids;
}
