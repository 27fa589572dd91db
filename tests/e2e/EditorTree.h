#pragma once
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <filesystem>
#include <fstream>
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
        tree.TurnOnDevKeys();
        const std::filesystem::path config = tree.root / "data" / "config" / "tarvic.ini";
        const std::string settings = ReadFile(config.string());
        std::ofstream(config) << std::regex_replace(settings, std::regex("\\[Dev\\]"), "[Dev]\nEditorEnabled=true");
    }

    // The run's verbose log followed by its warnings; one frame in `drawEvery` is drawn and the
    // last is kept as build/test-artifacts/PICTURE.png.
    std::string Play(const std::string& run, const std::string& keys, int frames, const std::string& picture,
                     int drawEvery) const
    {
        const OneLevelTree::Output output = tree.Play({run, keys, frames, 0, picture, "1024x768", drawEvery});
        return output.out + output.err;
    }

    OneLevelTree tree;
};
