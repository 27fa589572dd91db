#pragma once
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

// The first campaign race with the developer keys and the editor switched on in the game's own
// settings, on a 1024x768 screen so that the bars' 225-pixel column leaves the race in view.
class EditorTree
{
public:
    explicit EditorTree(const std::string& name)
        : tree(name, "CampaignLevel", "gallery",
               OneLevelTree::RaceSet("Dockside Sprint", "The first race.", "campaign_1.xml", 1, true))
    {
        const std::filesystem::path config = tree.root / "data" / "config";
        const std::string core = ReadFile((config / "core_config.ini").string());
        std::ofstream(config / "core_config.ini")
            << std::regex_replace(core, std::regex("DevKeys=false"), "DevKeys=true");
        const std::string tarvic = ReadFile((config / "tarvic.ini").string());
        std::ofstream(config / "tarvic.ini")
            << std::regex_replace(tarvic, std::regex("\\[Dev\\]"), "[Dev]\nEditorEnabled=true");
    }

    // The run's verbose log followed by its warnings; one frame in `drawEvery` is drawn and the
    // last is kept as build/test-artifacts/PICTURE.png.
    std::string Play(const std::string& run, const std::string& keys, int frames, const std::string& picture,
                     int drawEvery) const
    {
        namespace fs = std::filesystem;
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const fs::path shot = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
        fs::remove(shot);
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() + "' --fixed-step --draw-every " + std::to_string(drawEvery) +
            " --verbose --input '" + (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) +
            " --screenshot '" + shot.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" +
            (folder / "err.txt").string() + "'";
        EXPECT_EQ(std::system(OnScreen(game, folder.string(), "1024x768").c_str()), 0)
            << ReadFile((folder / "err.txt").string()).substr(0, 4000);
        EXPECT_TRUE(fs::exists(shot)) << picture;
        return ReadFile((folder / "out.txt").string()) + ReadFile((folder / "err.txt").string());
    }

    OneLevelTree tree;
};
