#include "gamecore/AnnouncerPhraseTable.h"
#include "platform/sound/NameHash.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

using Vo::AnnouncerPhraseTable;

// The ids that the game's code writes out, each the id of its title's row.
TEST(AnnouncerPhraseTable, RowsCarryTheIdsTheCodeUses)
{
    EXPECT_EQ(AnnouncerPhraseTable::Count(), 346);
    const struct
    {
        const char* title;
        uint32_t id;
    } rows[] = {
        {"Barrel Roll", 0xC4129ECB},
        {"Overheat", 0xF5879F0A},
        {"Inertia Sucks!", 0x682180E9},
        {"Nice Try", 0x30775990},
        {"Tarvi-Crashed", 0xDEF687ED},
        {"That's Gotta Hurt", 0xEE44FE44},
        {"Wrong Turn", 0xD9CCC420},
        {"Error 404:\nSuccess Not Found", 0xC1EF5910},
        {"Farewell", 0x8EAFF06A},
        {"Cheater!", 0xA1186C52},
        {"Twist And Shout", 0xA202A329},
        {"Neat-o!", 0xFE284DAD},
        {"Nifty", 0xF4C0AED8},
        {"Flip It Turnways", 0x0EDE3AA5},
        {"Spinn' An' Grinnin'", 0x8C8C6655},
        {"Spin To Win", 0xCBC41049},
        {"First Place", 0x2D7E2655},
        {"<RAND_TRICKAWESOMEPHRASES>", 0x1700CF0A},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(AnnouncerPhraseTable::EventId(AnnouncerPhraseTable::Find(row.title)), row.id) << row.title;
        EXPECT_STREQ(AnnouncerPhraseTable::TitleOfId(row.id), row.title);
    }
    // Rows 77 and 78 both read "Tarvic"; "Cool!" shares the event of "Cool", the first row.
    EXPECT_EQ(AnnouncerPhraseTable::Find("Tarvic"), 77);
    EXPECT_STREQ(AnnouncerPhraseTable::Title(78), "Tarvic");
    EXPECT_EQ(
        AnnouncerPhraseTable::FindId(AnnouncerPhraseTable::EventId(AnnouncerPhraseTable::Find("Cool!"))),
        AnnouncerPhraseTable::Find("Cool"));
    EXPECT_EQ(AnnouncerPhraseTable::Title(346), nullptr);
    EXPECT_EQ(AnnouncerPhraseTable::EventId(-1), 0u);
    EXPECT_EQ(AnnouncerPhraseTable::TitleOfId(0), nullptr);
}

// Every row is an event of the game's banks: the announcer's, which the build speaks, or for
// the four the car, the music and the race play, theirs.
TEST(AnnouncerPhraseTable, EveryRowHasAnEventInTheBanks)
{
    std::set<uint32_t> events;
    const std::regex event("<Event name=\"([^\"]+)\"( id=\"(0x[0-9A-Fa-f]+)\")?");
    for (const char* bank : {"Announcer.bnk", "Car.bnk", "Music.bnk", "World.bnk"})
    {
        std::ifstream file(std::string(TARVIC_SOURCE_DIR "/content/sound/") + bank);
        ASSERT_TRUE(file) << bank;
        std::stringstream text;
        text << file.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), event), end; it != end; ++it)
            events.insert((*it)[3].matched ? static_cast<uint32_t>(std::stoul((*it)[3].str(), nullptr, 16))
                                           : Snd::HashName((*it)[1].str()));
    }
    for (int row = 0; row < AnnouncerPhraseTable::Count(); ++row)
        EXPECT_EQ(events.count(AnnouncerPhraseTable::EventId(row)), 1u)
            << row << " " << AnnouncerPhraseTable::Title(row);
}

} // namespace
