#pragma once
#include "frontend/UserFolders.h"
#include "tests/hexmoor/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh working folder with the shipped default save, and the user folders of a home of its
// own: the game's folder is home/.local/share/morwick/tarvic/.
class UserHome
{
public:
    UserHome()
    {
        home = folder.path + "/home";
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        std::filesystem::create_directories(folder.path + "/data");
        std::filesystem::copy_file(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml",
                                   folder.path + "/data/default_userdata.xml");
        folders.SetUp();
        savePath = folders.GetPath(Vo::UserFolder_UserData) + "userdata.xml";
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder folder;
    std::string home;
    Vo::UserFolders folders;
    std::string savePath;
};
