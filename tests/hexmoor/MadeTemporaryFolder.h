#pragma once
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Makes a folder in the temporary folder the process is given (TMPDIR; under CTest one of the
// test's own), named after the program and the process with an ending mkdtemp makes unique, so
// that tests and benchmarks run side by side never share a name there; gives its path. The caller
// removes it.
inline std::string MadeTemporaryFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() /
         (std::string(program_invocation_short_name) + "-" + std::to_string(getpid()) + "-XXXXXX"))
            .string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder like " + pattern);
    return pattern;
}
