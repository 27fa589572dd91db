#pragma once
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

// A stand-in for the desktop's launcher, found first on PATH while it lives: it notes the
// address it was given in a folder of its own, then stays open, as a browser does, until the
// test releases it. The working directory is left alone, so a game world's relative paths hold.
class StandInBrowser
{
public:
    StandInBrowser()
    {
        folder = MadeTemporaryFolder();
        std::filesystem::create_directories(folder / "bin");
        std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\ncd '" << folder.string() << R"(' || exit 1
printf '%s\n' "$1" > opened.tmp && mv opened.tmp opened
i=0
while [ ! -e release ] && [ "$i" -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
: > finished
)";
        std::filesystem::permissions(folder / "bin/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        previousPath = path ? path : "";
        setenv("PATH", (folder.string() + "/bin:/usr/bin:/bin").c_str(), 1);
    }
    ~StandInBrowser()
    {
        setenv("PATH", previousPath.c_str(), 1);
        if (std::filesystem::exists(File("opened")))
            Release();
        std::filesystem::remove_all(folder);
    }

    // Waits up to ten seconds for the launcher to note an address.
    bool Opened() const { return Appears(File("opened")); }
    void Release()
    {
        std::ofstream(File("release")).flush();
        Appears(File("finished"));
    }
    std::filesystem::path File(const char* name) const { return folder / name; }

    static bool Appears(const std::filesystem::path& file)
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(file);
    }

private:
    std::filesystem::path folder;
    std::string previousPath;
};
