#pragma once
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <functional>
#include <string>
#include <vector>

// Recorded stunt-park drives (tests/data/e2e/NAME.txt) start on the park's "GO!" at frame 282;
// played from the splash through the menus, their frames move by StuntDriveShift.
constexpr int StuntDriveShift = StuntGo - 282;

inline std::string StuntDrive(const std::string& name)
{
    return ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/" + name + ".txt", StuntDriveShift);
}

// A game for each drive from the splash, each in a home of its own, its objects printed every
// 10 frames.
inline std::vector<std::function<GameRun()>> StuntDriveRuns(const LinkedDataTree& tree,
                                                            const std::vector<std::string>& drives)
{
    std::vector<std::function<GameRun()>> runs;
    for (const std::string& name : drives)
        runs.push_back(
            [&tree, name]
            {
                const std::string keys = StuntDrive(name);
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / name / "home",
                                     .keys = ToTheStuntPark() + keys,
                                     .frames = LastFrame(keys),
                                     .drawEvery = 100000,
                                     .dumpEvery = 10});
            });
    return runs;
}
