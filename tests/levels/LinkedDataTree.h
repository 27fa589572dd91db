#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>

// A data tree in a temporary folder that links every entry of content/ but the folders a
// test writes its own files into; removed with the object.
class LinkedDataTree
{
public:
    LinkedDataTree(const std::filesystem::path& content, std::initializer_list<const char*> ownFolders)
        : root(std::filesystem::temp_directory_path() / ("tarvic-tree-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* folder : ownFolders)
            fs::create_directories(root / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    ~LinkedDataTree() { std::filesystem::remove_all(root); }
    LinkedDataTree(const LinkedDataTree&) = delete;
    LinkedDataTree& operator=(const LinkedDataTree&) = delete;

    const std::filesystem::path root;
};
