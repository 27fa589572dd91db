/*
 * Turns the program's arguments into the public fields of CommandLine and holds the usage text.
 * Parse walks the arguments once from left to right and compares each one whole with the known
 * switches; a switch with a value takes the next argument, and the numeric ones pass it to
 * ReadCount. The first bad argument ends the walk with the reason in error. Fields set before it
 * keep their new values, so the result is complete only when Parse returned true.
 */
#include "game/CommandLine.h"

#include <cstdlib>
#include <cstring>

const char* CommandLine::Usage()
{
    return "usage: tarvic [options]\n"
           "  --data DIR     run on the data tree DIR (default: the working directory)\n"
           "  --frames N     quit through the normal shutdown after N frames (0: right after start-up)\n"
           "  --screenshot FILE  write the last frame as a PNG file at shutdown\n"
           "  --verbose      developer log: system life cycle and messages\n"
           "  --log-input    log every input code as it changes, with its name\n"
           "  --crash-test   crash on purpose after start-up (tests the crash dump)\n"
           "  --dump-objects print the object tree at the end of the run\n"
           "  --dump-objects-every N  print it also after every Nth frame, headed by the frame number\n"
           "  --draw-every N draw only every Nth frame and the last; the others advance the game undrawn\n"
           "  --fixed-step   every frame advances the game by exactly 1/60 s, whatever the wall clock says\n"
           "  --paced FPS    as --fixed-step, but at most FPS frames a second of wall time\n"
           "  --screenshot-at N  take the screenshot after frame N in place of the last\n"
           "  --hold-at N    stop the process after frame N, drawn, until it is continued (SIGCONT)\n"
           "  --input FILE   replay the input recording FILE in place of keyboard, mouse and pads\n"
           "  --record-input FILE  write this run's input to FILE (the format --input reads)\n"
           "  --help         this text\n";
}

// The number is stored only after it has passed the checks, so a refused text leaves count as it
// was. With least 1, "--draw-every 0" fails and drawEvery stays at its default of 1.
bool CommandLine::ReadCount(const char* option, const char* text, int least, int& count)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // No digits at all leave end at text, and "12x" leaves it at the x. strtol clamps a number too
    // big for long to the largest long, which the upper limit refuses, so errno need not be read.
    // The same limit makes the cast to int below lossless.
    if (!end || end == text || *end || n < least || n > 1000000000)
    {
        error = std::string(option) + " needs a whole number of at least " + std::to_string(least) +
                ", not '" + text + "'";
        return false;
    }
    count = static_cast<int>(n);
    return true;
}

bool CommandLine::Parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        // A switch that lacks its value matches no branch and is reported by the last else. The
        // value is not looked at here: "--data --verbose" takes "--verbose" as the directory.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--data") == 0 && hasValue)
            dataDirectory = argv[++i];
        else if (std::strcmp(arg, "--frames") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 0, frames))
                return false;
        }
        else if (std::strcmp(arg, "--dump-objects-every") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 1, dumpObjectsEvery))
                return false;
        }
        else if (std::strcmp(arg, "--draw-every") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 1, drawEvery))
                return false;
        }
        else if (std::strcmp(arg, "--screenshot-at") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 1, screenshotFrame))
                return false;
        }
        else if (std::strcmp(arg, "--hold-at") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 1, holdFrame))
                return false;
        }
        else if (std::strcmp(arg, "--screenshot") == 0 && hasValue)
            screenshot = argv[++i];
        else if (std::strcmp(arg, "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(arg, "--log-input") == 0)
            logInput = true;
        else if (std::strcmp(arg, "--crash-test") == 0)
            crashTest = true;
        else if (std::strcmp(arg, "--dump-objects") == 0)
            dumpObjects = true;
        else if (std::strcmp(arg, "--fixed-step") == 0)
            fixedStep = true;
        else if (std::strcmp(arg, "--paced") == 0 && hasValue)
        {
            if (!ReadCount(arg, argv[++i], 1, pacedFramesPerSecond))
                return false;
            // GameMain hands the pace to the core only together with the fixed step, so a pace
            // alone would have no effect.
            fixedStep = true;
        }
        else if (std::strcmp(arg, "--input") == 0 && hasValue)
            inputFile = argv[++i];
        else if (std::strcmp(arg, "--record-input") == 0 && hasValue)
            recordInputFile = argv[++i];
        else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            help = true;
        else
        {
            error = std::string("unknown or incomplete option '") + arg + "'";
            return false;
        }
    }
    return true;
}
