/*
 * Gives a test a fresh temporary folder as its working directory, so that relative level paths
 * resolve inside it, and restores the previous directory at the end.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A working folder of its own with a Levels/AutogenChunks/ folder, entered for the test's life.
class ChunkFolder
{
public:
    explicit ChunkFolder(const char* name)
        : previous(std::filesystem::current_path()),
          root(std::filesystem::temp_directory_path() /
               (std::string("tarvic-") + name + "-" + std::to_string(::getpid())))
    {
        // Clears leftovers from an earlier run that had the same process id.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Levels" / "AutogenChunks");
        std::filesystem::current_path(root);
    }
    ~ChunkFolder()
    {
        // Leaves the folder before deleting it, so the process is not left in a removed directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    ChunkFolder(const ChunkFolder&) = delete;
    ChunkFolder& operator=(const ChunkFolder&) = delete;

    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    void WriteChunk(const std::string& name, const std::string& text) const
    {
        Write("Levels/AutogenChunks/" + name + ".TzChunk", text);
    }

    std::filesystem::path previous;
    std::filesystem::path root;
};
