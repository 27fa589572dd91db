#pragma once
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

// A file of one test's own in the temporary folder: its name is made unique on the spot, as
// CTest runs a suite's tests as processes side by side, and it is removed when it goes.
class TempFile
{
public:
    // `name` gives the file's stem and extension ("blueprints.xml"); `content` is written to it.
    explicit TempFile(const std::string& name, const std::string& content = "")
    {
        const size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        path = testing::TempDir() + name.substr(0, dot) + "-XXXXXX" + extension;
        const int fd = mkstemps(path.data(), static_cast<int>(extension.size()));
        if (fd < 0)
            throw std::runtime_error("cannot make a temporary file like " + path);
        close(fd);
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path;
};
