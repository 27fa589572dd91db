#pragma once

// The menus' time. While the game is paused the main loop passes every system a step of 0, yet
// the pages over the paused game must still fade, let a passed-over item's highlight die away,
// repeat a held arrow and count the mouse's dwell: the menus then run on the main loop's own
// frame time, and the game stays paused.
class MenuClock
{
public:
    // The step the menus advance by in a frame whose main-loop step is `dt`.
    static float Step(float dt);
};
