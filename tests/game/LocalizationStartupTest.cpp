#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Start-up loads the table of the configured locale; without one the game runs on with
// every text at its default, after one warning.
TEST(LocalizationStartup, LoadsTheLocaleTableOrWarnsOnce)
{
    const struct
    {
        const char* ini;
        bool shipTables;
        const char* missing;
    } cases[] = {
        {nullptr, true, nullptr},
        {"[Dev]\nLocale=de\n", true, nullptr},
        {"[Dev]\nLocale=fr\n", true, "game_strings_fr.xml"},
        {nullptr, false, "game_strings_en.xml"},
    };
    const fs::path root = fs::temp_directory_path() / "tarvic-localization-startup";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini ? c.ini : "no tarvic.ini");
        fs::remove_all(root);
        fs::create_directories(root / "data/data/languages");
        fs::create_directories(root / "data/config");
        fs::create_directories(root / "home");
        if (c.ini)
            std::ofstream(root / "data/config/tarvic.ini") << c.ini;
        if (c.shipTables)
            for (const char* locale : {"en", "de"})
            {
                const std::string name = std::string("game_strings_") + locale + ".xml";
                fs::copy_file(fs::path(TARVIC_SOURCE_DIR) / "content/data/languages" / name,
                              root / "data/data/languages" / name);
            }
        const std::string command = "cd '" + root.string() + "' && HOME='" + (root / "home").string() +
                                    "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE
                                    "' --data data --frames 3 >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        const std::string err = ReadFile(root / "err.txt");
        ASSERT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        if (c.missing)
        {
            const std::string text =
                "warning in function Hx::Localization::LoadLocalization : Failed to load "
                "Localization file: [data/languages/" +
                std::string(c.missing) + "]";
            EXPECT_NE(err.find(text), std::string::npos) << err;
            EXPECT_EQ(err.find(text), err.rfind(text)) << err;
        }
        else
        {
            EXPECT_EQ(err.find("Localization"), std::string::npos) << err;
        }
    }
    fs::remove_all(root);
}

} // namespace
