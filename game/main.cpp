#include "game/CommandLine.h"
#include "game/GameMain.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    CommandLine options;
    if (!options.Parse(argc, argv))
    {
        std::fprintf(stderr, "tarvic: %s\n%s", options.error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (options.help)
    {
        std::printf("%s", CommandLine::Usage());
        return 0;
    }
    // File paths of the options name files from where the game was started, not inside its
    // data tree.
    for (std::string* path : {&options.screenshot, &options.inputFile, &options.recordInputFile})
    {
        if (path->empty())
            continue;
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*path, error);
        if (!error)
            *path = absolute.string();
    }
    // Past a file-size limit a write then fails like one on a full disk: it is reported and
    // the old file stays whole, where the signal's default would end the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    // The game runs with its data tree as the working directory, as beside its executable.
    if (!options.dataDirectory.empty() && chdir(options.dataDirectory.c_str()) != 0)
    {
        std::fprintf(stderr, "tarvic: cannot enter data tree '%s': %s\n", options.dataDirectory.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return GameMain(options);
}
