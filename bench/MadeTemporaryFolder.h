#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Makes a folder of its own in the temporary folder the run is given (TMPDIR), so that benchmarks
// run side by side never share one, and gives its path; the caller removes it.
inline std::string MadeTemporaryFolder(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder like " + pattern);
    return pattern;
}
