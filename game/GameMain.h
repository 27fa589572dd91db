#pragma once

class CommandLine;

// Builds the whole game in its fixed order, runs the main loop until the quit flag is
// set, saves the player's data and takes everything down in reverse. Returns 0, or 1 when
// the input recording to replay or to write cannot be used.
int GameMain(const CommandLine& options);
