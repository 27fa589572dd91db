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
    // Frames between object trees printed during the run; 0 prints none.
    int dumpObjectsEvery = 0;
    // Frames between drawn ones (the last frame of a bounded run is drawn too); 1 draws every frame.
    int drawEvery = 1;
    // Deterministic runs: every frame advances the game by exactly 1/60 s.
    bool fixedStep = false;
    // Frames a second of wall time a fixed-step run goes no faster than (0: as fast as it can):
    // two games started together stay in step.
    int pacedFramesPerSecond = 0;
    // The frame whose picture is the screenshot; 0 takes the last one.
    int screenshotFrame = 0;
    // The frame after which the process stops itself until continued, so that an outside tool sees
    // exactly that frame on the screen; 0 never stops.
    int holdFrame = 0;
    // An input recording replayed in place of the devices, and one written from this run.
    std::string inputFile;
    std::string recordInputFile;
    bool help = false;
    std::string error;

private:
    // A whole number from `least` on, or false with the reason in `error`.
    bool ReadCount(const char* option, const char* text, int least, int& count);
};
