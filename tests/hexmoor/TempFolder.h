#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A fresh folder that becomes the working directory for one test and is removed after.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/tarvic-test-XXXXXX";
        path = mkdtemp(pattern);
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
