#pragma once
#include "tests/hexmoor/MadeTemporaryFolder.h"
#include <filesystem>
#include <fstream>
#include <string>

// The game's data tree seen from a fresh working folder: every entry of content/ linked in,
// with "materials", "meshes", "effects" and "fonts" as folders of their own (their files linked), so a
// test can add files there without touching content/. Removed after the test.
class DataTree
{
public:
    DataTree()
    {
        const std::filesystem::path content = std::filesystem::current_path();
        path = MadeTemporaryFolder();
        for (const auto& entry : std::filesystem::directory_iterator(content))
        {
            const std::string name = entry.path().filename().string();
            if (name == "materials" || name == "meshes" || name == "effects" || name == "fonts")
            {
                std::filesystem::create_directory(path / name);
                for (const auto& file : std::filesystem::directory_iterator(entry.path()))
                    std::filesystem::create_symlink(file.path(), path / name / file.path().filename());
            }
            else
                std::filesystem::create_symlink(entry.path(), path / name);
        }
        std::filesystem::create_directories(path / "materials");
        previous = content;
        std::filesystem::current_path(path);
    }
    ~DataTree()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::remove(path / relative);
        std::ofstream(path / relative, std::ios::binary) << text;
    }

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};
