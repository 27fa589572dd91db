#pragma once
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder in the test's temporary folder that becomes the working directory for one test
// and is removed after.
class TempFolder
{
public:
    TempFolder()
    {
        path = MadeTemporaryFolder();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~TempFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    void Write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::path file = std::filesystem::path(path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    std::string path;

private:
    std::filesystem::path previous;
};
