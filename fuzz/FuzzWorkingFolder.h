#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh folder of the fuzzer's own that becomes its working directory, with the subfolders
// its inputs are written into, removed when the process exits. It lies in memory where the
// system offers a folder there: an input rewritten on a disk that discards freed blocks costs
// milliseconds. Without it no input can be tried, so a failure aborts.
class FuzzWorkingFolder
{
public:
    static void Enter(std::initializer_list<const char*> subfolders)
    {
        if (!mkdtemp(path))
        {
            std::strcpy(path, "/tmp/tarvic-fuzz-XXXXXX");
            if (!mkdtemp(path))
                std::abort();
        }
        if (chdir(path) != 0)
            std::abort();
        std::atexit(&Remove);
        for (const char* subfolder : subfolders)
            if (mkdir(subfolder, 0700) != 0)
                std::abort();
    }

    // A working folder whose configuration makes objects from XML blueprints; error boxes
    // never show. True, for a static's first initialisation.
    static bool EnterWithXmlBlueprints()
    {
        setenv("TARVIC_NO_ERROR_BOX", "1", 1);
        Enter({"config"});
        std::ofstream("config/core_config.ini") << "[Factory]\nObjectInFormat=xml\n";
        return true;
    }

    // A working folder with "data" and "home" below it, the home being the user's (so the
    // user folders land inside); error boxes never show.
    static void EnterWithUserHome()
    {
        setenv("TARVIC_NO_ERROR_BOX", "1", 1);
        Enter({"data", "home"});
        const std::string home = std::filesystem::current_path().string() + "/home";
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }

private:
    static void Remove() { std::filesystem::remove_all(path); }

    static inline char path[] = "/dev/shm/tarvic-fuzz-XXXXXX";
};
