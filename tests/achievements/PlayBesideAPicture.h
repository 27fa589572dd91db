#pragma once
#include "tests/e2e/HomeGame.h"
#include "tests/levels/GameRun.h"

#include <future>
#include <string>

// The game `run` (on its data tree, with its keys and frames) beside a second game on the same
// tree and keys that stops at `pictureFrame` on a 1280x720 screen and keeps that frame as
// build/test-artifacts/PICTURE.png; gives the first game's run. Their saves are in the tree's
// run/home and picture/home.
inline GameRun PlayBesideAPicture(HomeGame run, int pictureFrame, const std::string& picture)
{
    const HomeGame shot{.data = run.data,
                        .home = run.data / "picture" / "home",
                        .keys = run.keys,
                        .frames = pictureFrame,
                        .picture = picture,
                        .screen = "1280x720"};
    auto drawn = std::async(std::launch::async, [&] { return Play(shot); });
    run.home = run.data / "run" / "home";
    GameRun played = Play(run);
    drawn.get();
    return played;
}
