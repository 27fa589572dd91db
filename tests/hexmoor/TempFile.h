#pragma once
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

// A file of one test's own: `name` ("blueprints.xml") in a folder made for it alone in the
// temporary folder, as CTest runs a suite's tests as processes side by side; the folder goes with
// it.
class TempFile
{
public:
    explicit TempFile(const std::string& name, const std::string& content = "")
        : folder(MadeTemporaryFolder())
    {
        path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove_all(folder); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path;

private:
    std::string folder;
};
