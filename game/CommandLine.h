#pragma once
#include <string>

// The developer switches of the tarvic program.
class CommandLine
{
public:
    // False (with the reason in `error`) on an unknown switch or a missing value.
    bool Parse(int argc, char** argv);

    static const char* Usage();

    std::string dataDirectory;
    // Frames to run before quitting; none given (-1) runs until the game quits.
    int frames = -1;
    std::string screenshot;
    bool verbose = false;
    bool logInput = false;
    bool crashTest = false;
    bool dumpObjects = false;
    bool help = false;
    std::string error;
};
