/*
 * Checks how the level catalogue reads set files and manifests, how its current set and level are
 * chosen, and how levels are started, unlocked and loaded. Small text helpers build the XML, the
 * fixture writes it to a temporary data tree, and the load runs with standard error captured, so a
 * test can compare both the records made and the texts reported. Tests that need a state manager,
 * a player's save, an event dispatcher or a layer manager build it as a local; it is never handed
 * to the catalogue, so it must exist before the calls that depend on it. The last test reads the
 * game's own sets instead of written ones.
 */
#include "levels/AllLevelData.h"
#include "frontend/PlayerData.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/LevelUnlockedEvent.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/NewLevelLoadedMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/levels/Inbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A set file: the root named `name`, its description, then the entries.
std::string SetFile(const std::string& name, const std::string& entries)
{
    // The description goes in even when `entries` is empty, so SetFile("OnlyDescription", "")
    // still gives a root with one child but no level.
    return "<Object name=\"" + name + "\"><String name=\"description\">About " + name + "</String>" +
           entries + "</Object>";
}

// `children` is pasted in as given, so a case can repeat a key, leave one out or give it in the
// wrong kind.
std::string Entry(const std::string& name, const std::string& children)
{
    return "<Object name=\"" + name + "\">" + children + "</Object>";
}

// The name is relative to the Levels folder: "a.xml" stands for the Levels/a.xml that SetUp
// writes.
std::string XmlFile(const std::string& file)
{
    return "<String name=\"xml_file\">" + file + "</String>";
}

// Kind and value are free text and are not checked against the key, which lets a case write
// `unlocked` as an Integer or `hx_level` as a Float.
std::string Number(const char* kind, const char* key, const char* value)
{
    return std::string("<") + kind + " name=\"" + key + "\" value=\"" + value + "\" />";
}

// A level class that does nothing, registered under the names the catalogue starts.
class StubLevel : public Hx::Level
{
public:
    // Empty bodies are enough: the tests look at which level is set to come next and never run it.
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};

// The catalogue in a data tree of its own, whose Levels folder holds a.xml, b.xml and c.xml.
class AllLevelDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files must exist before a set is loaded, as an entry whose level file is missing is
        // left out of its set. Their content is an empty layer list, enough for the one test that
        // really loads a level.
        for (const char* level : {"Levels/a.xml", "Levels/b.xml", "Levels/c.xml"})
            folder.Write(level, "<LevelLayers />");
    }

    // Loads the set file; returns what was reported.
    std::string Load(const std::string& text, const std::string& file = "LevelSets/set.xml")
    {
        folder.Write(file, text);
        CaptureStderr();
        catalogue.LoadLevelSet(file);
        return GetCapturedStderr();
    }

    // Loads the manifest naming these set files (written as given, when given); returns what
    // was reported.
    std::string LoadManifest(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // The manifest is a PATH line giving the folder, then one quoted file name to a line, in
        // the order the sets are to be read.
        std::string manifest = "PATH = \"LevelSets\"\n";
        for (const auto& [name, text] : files)
        {
            // The name is listed even when there is no text to write, so {"absent.xml", ""} makes
            // a manifest that names a file which does not exist.
            manifest += "\"" + name + "\"\n";
            if (!text.empty())
                folder.Write("LevelSets/" + name, text);
        }
        // This is the path LoadLevelSets reads when it is called without an argument, so the two
        // must stay in step.
        folder.Write("LevelSets/levelsets.manifest", manifest);
        // GoogleTest allows one capture of standard error at a time, so a test must have ended its
        // own capture before it calls this.
        CaptureStderr();
        catalogue.LoadLevelSets();
        return GetCapturedStderr();
    }

    // Declared first, so the folder is made before the logger and the catalogue and outlives them
    // both.
    TempFolder folder;
    Debug::GlobalLogger logger;
    Vo::AllLevelData catalogue;
};

// The cases fill this by position, so the order of the fields matters: {"Plain", "a.xml", 0, none,
// 1, 0, true, true} means level type 0, the default picture, music 1, score style 0, unlocked, and
// wings on.
struct ExpectedRecord
{
    std::string name;
    std::string fileKey;
    int levelType;
    std::string imgFile;
    int music;
    int scoreStyle;
    bool unlocked;
    bool wingsEnabled;
};

// One set file's entries and the records they must give, in file order. An empty `reports` is a
// check too: the load must then print no warning.
struct ParseCase
{
    const char* label;
    std::string entries;
    std::vector<ExpectedRecord> records;
    // Texts the load reports, one per entry left out.
    std::vector<std::string> reports;
};

TEST_F(AllLevelDataTest, LevelEntriesReadTheirKeysAndBadEntriesAreLeftOut)
{
    // The picture a record gets when its entry names none, names it in another kind than String,
    // or gives an empty String.
    const std::string none = "levelimage_none.tga";
    // In the "Kinds" entry, `unlocked` as an Integer 0 is passed over and stays true, and so is
    // `img_file` as an Integer; but `hx_level` as a Float 2 gives 2, `score_style` as a Boolean 1
    // gives 1, and `wings_enabled` as an Integer 0 turns wings off. In the last case types 4 and
    // -1 fall outside the accepted 0 to 3, and one good entry after eight bad ones shows that a
    // bad entry does not end the reading.
    const std::vector<ParseCase> cases = {
        {"a level file alone keeps every default",
         Entry("Plain", XmlFile("a.xml")),
         {{"Plain", "a.xml", 0, none, 1, 0, true, true}},
         {}},
        {"every key",
         Entry("Full", Number("Boolean", "unlocked", "0") + Number("Integer", "hx_level", "3") +
                           XmlFile("b.xml") + "<String name=\"img_file\">full.tga</String>" +
                           Number("Integer", "music", "4") + Number("Integer", "score_style", "1") +
                           Number("Boolean", "wings_enabled", "0")),
         {{"Full", "b.xml", 3, "full.tga", 4, 1, false, false}},
         {}},
        {"only the first child of a name counts",
         Entry("Twice", XmlFile("a.xml") + XmlFile("b.xml") + Number("Integer", "music", "5") +
                            Number("Integer", "music", "7")),
         {{"Twice", "a.xml", 0, none, 5, 0, true, true}},
         {}},
        {"keys of a required kind keep their default in another kind; the others take any kind",
         Entry("Kinds", Number("Integer", "unlocked", "0") + Number("Float", "hx_level", "2") +
                            XmlFile("c.xml") + Number("Integer", "img_file", "3") +
                            Number("Boolean", "score_style", "1") + Number("Integer", "wings_enabled", "0")) +
             Entry("EmptyImage", XmlFile("a.xml") + "<String name=\"img_file\"></String>"),
         {{"Kinds", "c.xml", 2, none, 1, 1, true, false}, {"EmptyImage", "a.xml", 0, none, 1, 0, true, true}},
         {}},
        {"the two names for no file load nothing and need no file",
         Entry("Null", XmlFile("NullLevel.xml")) + Entry("None", XmlFile("NO_FILE")),
         {{"Null", "NullLevel.xml", 0, none, 1, 0, true, true},
          {"None", "NO_FILE", 0, none, 1, 0, true, true}},
         {}},
        {"entries without a usable level file or class are reported and left out",
         Entry("NoFile", Number("Integer", "music", "3")) +
             Entry("NumberFile", Number("Integer", "xml_file", "1")) +
             Entry("Missing", XmlFile("missing.xml")) + Entry("NotXml", XmlFile("ab")) +
             Entry("BareExtension", XmlFile(".xml")) +
             Entry("Stunt4", XmlFile("a.xml") + Number("Integer", "hx_level", "4")) +
             Entry("Negative", XmlFile("a.xml") + Number("Integer", "hx_level", "-1")) +
             "<String name=\"Text\">a.xml</String>" + Entry("Good", XmlFile("b.xml")),
         {{"Good", "b.xml", 0, none, 1, 0, true, true}},
         {"[NoFile]", "[NumberFile]", "[Missing]", "[NotXml]", "[BareExtension]", "[Stunt4]", "[Negative]",
          "[Text]"}},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new catalogue for each case, so that the count of sets below is this case's alone; the
        // set file is simply written over.
        Vo::AllLevelData fresh;
        folder.Write("LevelSets/set.xml", SetFile("Set", c.entries));
        CaptureStderr();
        fresh.LoadLevelSet("LevelSets/set.xml");
        const std::string reported = GetCapturedStderr();
        // An ASSERT, not an EXPECT: the next line takes element 0, which an empty list does not
        // have. The ASSERT on the number of levels guards the loop in the same way.
        ASSERT_EQ(fresh.GetLevelSets().size(), 1u) << reported;
        const Vo::LevelSet& set = fresh.GetLevelSets()[0];
        EXPECT_EQ(set.name, "Set");
        EXPECT_EQ(set.file, "LevelSets/set.xml");
        EXPECT_EQ(set.description, "About Set");
        ASSERT_EQ(set.levels.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i)
        {
            const ExpectedRecord& expected = c.records[i];
            const Vo::LevelData& record = set.levels[i];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(record.name, expected.name);
            EXPECT_EQ(record.fileKey, expected.fileKey);
            // Both fields hold the `xml_file` text as the entry gave it, with no "Levels/" put in
            // front.
            EXPECT_EQ(record.xmlFile, expected.fileKey);
            EXPECT_EQ(record.levelType, expected.levelType);
            EXPECT_EQ(record.imgFile, expected.imgFile);
            EXPECT_EQ(record.music, expected.music);
            EXPECT_EQ(record.scoreStyle, expected.scoreStyle);
            EXPECT_EQ(record.unlocked, expected.unlocked);
            EXPECT_EQ(record.wingsEnabled, expected.wingsEnabled);
        }
        // Each report is looked for on its own, such as "Level [Missing] of the set [Set]", so
        // their order is free and further text around them does no harm.
        for (const std::string& report : c.reports)
            EXPECT_NE(reported.find("Level " + report + " of the set [Set]"), std::string::npos)
                << report << "\n"
                << reported;
        if (c.reports.empty())
        {
            EXPECT_EQ(reported.find("warning"), std::string::npos) << reported;
        }
    }
}

TEST_F(AllLevelDataTest, SetsWithoutLevelsAndUnreadableSetsAreLeftOutAndTheFirstSetBecomesCurrent)
{
    // Six of the eight files give no set, each for its own reason: a description but no level, no
    // children at all, a root that is no container, a sole level whose file is missing, XML whose
    // root is never closed, and a file that is not there.
    const std::string reported = LoadManifest({
        {"only_description.xml", SetFile("OnlyDescription", "")},
        {"no_children.xml", "<Object name=\"NoChildren\" />"},
        {"not_a_container.xml", "<String name=\"Text\">words</String>"},
        {"all_bad.xml", SetFile("AllBad", Entry("Missing", XmlFile("missing.xml")))},
        {"broken.xml", "<Object name=\"Broken\"><String name=\"d\">x</String>"},
        {"absent.xml", ""},
        {"good.xml", SetFile("Good", Entry("One", XmlFile("a.xml")) + Entry("Two", XmlFile("b.xml")))},
        {"second.xml", SetFile("Second", Entry("Three", XmlFile("c.xml")))},
    });
    // The sets that remain close up in manifest order: good.xml is the seventh name listed but
    // becomes set 0, and so the current one.
    ASSERT_EQ(catalogue.GetLevelSets().size(), 2u) << reported;
    EXPECT_EQ(catalogue.GetLevelSets()[0].name, "Good");
    EXPECT_EQ(catalogue.GetLevelSets()[0].file, "LevelSets/good.xml");
    EXPECT_EQ(catalogue.GetLevelSets()[1].name, "Second");
    EXPECT_EQ(catalogue.GetCurrentSet(), 0);
    EXPECT_EQ(catalogue.GetCurrentLevel(), 0);
    ASSERT_NE(catalogue.GetCurrentLevelData(), nullptr);
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "a.xml");
    // The closing bracket is part of the text looked for, so the report must end the bracketed
    // path with this very file name.
    for (const char* file : {"only_description.xml", "no_children.xml", "not_a_container.xml", "all_bad.xml",
                             "broken.xml", "absent.xml"})
        EXPECT_NE(reported.find(std::string("LevelSets/") + file + "]"), std::string::npos)
            << file << reported;
}

TEST_F(AllLevelDataTest, WithoutAManifestNothingIsCurrentAndNothingStarts)
{
    // The manager and its CampaignLevel are there so that a null next level comes from the empty
    // catalogue, not from a missing class.
    Hx::GameStateManager_ states;
    states.RegisterLevel(new StubLevel, "CampaignLevel");
    CaptureStderr();
    catalogue.LoadLevelSets("LevelSets/absent.manifest");
    EXPECT_FALSE(catalogue.StartCurrentLevel());
    // With no sets loaded even index 0 is out of range.
    EXPECT_FALSE(catalogue.StartLevelSet(0));
    const std::string reported = GetCapturedStderr();
    EXPECT_TRUE(catalogue.GetLevelSets().empty());
    EXPECT_EQ(catalogue.GetCurrentLevelData(), nullptr);
    EXPECT_EQ(states.GetNextLevel(), nullptr);
    EXPECT_NE(reported.find("Couldn't read the level-set manifest [LevelSets/absent.manifest]"),
              std::string::npos)
        << reported;
    EXPECT_NE(reported.find("No level set came from"), std::string::npos) << reported;
}

TEST_F(AllLevelDataTest, SelectionFindsTheFirstSetOfANameAndKeepsTheLevelOfTheCurrentSet)
{
    // "Twin" is both set 0 and set 2, with "Other" between them as set 1.
    LoadManifest({{"twin1.xml", SetFile("Twin", Entry("A", XmlFile("a.xml")) + Entry("B", XmlFile("b.xml")))},
                  {"other.xml", SetFile("Other", Entry("C", XmlFile("c.xml")))},
                  {"twin2.xml", SetFile("Twin", Entry("C2", XmlFile("c.xml")))}});
    ASSERT_EQ(catalogue.GetLevelSets().size(), 3u);

    EXPECT_TRUE(catalogue.SetCurrentLevelSet("Other"));
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "c.xml");
    // Coming from another set starts at the first level: the next file is b.xml, so the current
    // level is 0.
    EXPECT_TRUE(catalogue.SetCurrentLevelSet("Twin"));
    EXPECT_EQ(catalogue.GetCurrentSet(), 0);
    EXPECT_EQ(catalogue.GetNextLevelFile(), "b.xml");
    EXPECT_FALSE(catalogue.IsLastLevelInSet());
    EXPECT_TRUE(catalogue.SetCurrentLevelNumber(1));
    // "Twin" is current already, so choosing it again keeps level 1 instead of going back to level
    // 0.
    EXPECT_TRUE(catalogue.SetCurrentLevelSet("Twin"));
    EXPECT_EQ(catalogue.GetCurrentLevel(), 1);
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "b.xml");
    EXPECT_TRUE(catalogue.IsLastLevelInSet());
    // Past the last level the answer is an empty string, not the first level again.
    EXPECT_EQ(catalogue.GetNextLevelFile(), "");
    EXPECT_EQ(catalogue.GetNumLevelsInCurrentSet(), 2);
    ASSERT_NE(catalogue.GetCurrentLevelSet(), nullptr);
    // Addresses are compared, so FindLevel must point into the set's own list and not at a copy.
    EXPECT_EQ(catalogue.GetCurrentLevelSet()->FindLevel("a.xml"), &catalogue.GetCurrentLevelSet()->levels[0]);
    EXPECT_EQ(catalogue.GetCurrentLevelSet()->FindLevel("c.xml"), nullptr);

    // Failed selections report and change nothing.
    CaptureStderr();
    // With three sets, 3 is the first index too high and -1 the first too low; with two levels in
    // "Twin", 2 is the first level number too high.
    EXPECT_FALSE(catalogue.SetCurrentLevelSet("Nobody"));
    EXPECT_FALSE(catalogue.SetCurrentLevelSet(3));
    EXPECT_FALSE(catalogue.SetCurrentLevelSet(-1));
    EXPECT_FALSE(catalogue.SetCurrentLevelNumber(2));
    const std::string reported = GetCapturedStderr();
    EXPECT_NE(reported.find("Couldn't SetCurrentLevelSet(\"Nobody\").  No set has this name."),
              std::string::npos);
    EXPECT_NE(reported.find("Couldn't SetCurrentLevelSet(3).  Index out of range [0,3)."), std::string::npos);
    EXPECT_NE(reported.find("Couldn't SetCurrentLevelSet(-1).  Index out of range [0,3)."),
              std::string::npos);
    EXPECT_NE(reported.find("Level number 2 is beyond the 2 levels of the set [Twin]"), std::string::npos)
        << reported;
    // Set 0 and b.xml are what was current before the four failed calls.
    EXPECT_EQ(catalogue.GetCurrentSet(), 0);
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "b.xml");

    // A search by name stops at set 0, so the second "Twin" is reached by its index.
    EXPECT_TRUE(catalogue.SetCurrentLevelSet(2));
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "c.xml");
}

TEST_F(AllLevelDataTest, WithNothingCurrentTheQueriesGiveTheirDefaults)
{
    CaptureStderr();
    EXPECT_EQ(catalogue.SetCurrentLevelData(), nullptr);
    EXPECT_NE(GetCapturedStderr().find("Failed to GetCurrentLevelData().  No level set currently set."),
              std::string::npos);
    // Having no set counts as being on the last level, in keeping with the empty next file below.
    EXPECT_TRUE(catalogue.IsLastLevelInSet());
    EXPECT_EQ(catalogue.GetNextLevelFile(), "");
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "");
    // Music 1 and score style 0 are also what a record gets when its entry leaves those keys out.
    EXPECT_EQ(catalogue.GetCurrentLevelMusic(), 1);
    EXPECT_EQ(catalogue.GetCurrentLevelScoreStyle(), 0);
    EXPECT_EQ(catalogue.GetNumLevelsInCurrentSet(), 0);
    EXPECT_EQ(catalogue.GetCurrentLevelSet(), nullptr);
    EXPECT_FALSE(catalogue.LoadCurrentLevelFile());
}

TEST_F(AllLevelDataTest, ALevelIsLockedUnlessSomeRecordOfItsKeyOrTheSaveUnlocksIt)
{
    const std::string locked = Number("Boolean", "unlocked", "0");
    // a.xml is locked in its one record, while b.xml is locked in set "One" but open in set "Two";
    // one open record is enough to unlock the key in every set.
    LoadManifest({{"one.xml", SetFile("One", Entry("A", XmlFile("a.xml") + locked) +
                                                 Entry("B", XmlFile("b.xml") + locked))},
                  {"two.xml", SetFile("Two", Entry("B again", XmlFile("b.xml")))}});
    Vo::PlayerData player;
    EXPECT_TRUE(catalogue.IsLevelLocked("a.xml"));
    EXPECT_FALSE(catalogue.IsLevelLocked("b.xml"));
    // A key that no record has counts as locked.
    EXPECT_TRUE(catalogue.IsLevelLocked("nowhere.xml"));
    player.UnlockLevel("a.xml");
    EXPECT_FALSE(catalogue.IsLevelLocked("a.xml"));
    // The entry itself says `unlocked` 0, so the true here comes from the save.
    EXPECT_TRUE(Vo::AllLevelData::IsLevelUnlocked(catalogue.GetLevelSets()[0].levels[0]));
}

TEST_F(AllLevelDataTest, WingsFollowTheRecordExceptInTheCredits)
{
    LoadManifest({{"one.xml", SetFile("One", Entry("Grounded", XmlFile("a.xml") +
                                                                   Number("Boolean", "wings_enabled", "0")) +
                                                 Entry("Flying", XmlFile("b.xml")))}});
    // The variable belongs to a shared instance and not to the fixture, so its text is set
    // outright before the first check and put back to "0" after the credits checks.
    Hx::NamedVariable* credits = Hx::NamedVariables::GetInstance()->GetOrCreate("Currently In Credits", "0");
    credits->SetText("0");
    EXPECT_FALSE(catalogue.AreWingsEnabled());
    EXPECT_FALSE(Vo::AllLevelData::IsInCredits());
    credits->SetText("1");
    // The current level is still "Grounded", whose record turns wings off: being in the credits
    // outweighs the record.
    EXPECT_TRUE(catalogue.AreWingsEnabled());
    EXPECT_TRUE(Vo::AllLevelData::IsInCredits());
    credits->SetText("0");
    catalogue.SetCurrentLevelNumber(1);
    EXPECT_TRUE(catalogue.AreWingsEnabled());
}

TEST_F(AllLevelDataTest, StartingALevelChoosesTheClassOfItsTypeAndNeverOneThatIsNotRegistered)
{
    Hx::GameStateManager_ states;
    // StuntLevel is left out, so type 1 has no class to play it.
    for (const char* name : {"CampaignLevel", "TutorialLevel", "ChallengeLevel"})
        states.RegisterLevel(new StubLevel, name);
    std::string entries;
    // All four levels play a.xml and differ only in type, so a level's number in the set equals
    // its type.
    for (const char* type : {"0", "1", "2", "3"})
        entries += Entry(std::string("Type") + type, XmlFile("a.xml") + Number("Integer", "hx_level", type));
    LoadManifest({{"types.xml", SetFile("Types", entries)}});

    const struct
    {
        int level;
        const char* started;
    } cases[] = {{0, "CampaignLevel"}, {1, nullptr}, {2, "TutorialLevel"}, {3, "ChallengeLevel"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        // Clears what the case before chose; otherwise the CampaignLevel of type 0 would still be
        // set when type 1 starts nothing.
        states.SetNextLevelToNone();
        ASSERT_TRUE(catalogue.SetCurrentLevelNumber(c.level));
        CaptureStderr();
        EXPECT_EQ(catalogue.StartCurrentLevel(), c.started != nullptr);
        const std::string reported = GetCapturedStderr();
        // For type 1 the next level must stay null: a missing class does not fall back to
        // CampaignLevel.
        EXPECT_EQ(states.GetNextLevel(), c.started ? states.FindLevel(c.started) : nullptr);
        if (!c.started)
        {
            EXPECT_NE(reported.find("No level class [StuntLevel] is registered to play [a.xml]"),
                      std::string::npos)
                << reported;
        }
    }
    // Numbers outside 0 to 3 do get a name here, CampaignLevel, although the loader leaves out
    // entries with such a type.
    EXPECT_STREQ(Vo::AllLevelData::GetLevelTypeName(4), "CampaignLevel");
    EXPECT_STREQ(Vo::AllLevelData::GetLevelTypeName(-7), "CampaignLevel");
}

TEST_F(AllLevelDataTest, StartingALockedLevelUnlocksItAndTheSetMovesOnToItsLastLevelOnly)
{
    Hx::GameStateManager_ states;
    states.RegisterLevel(new StubLevel, "CampaignLevel");
    states.RegisterLevel(new StubLevel, "ChallengeLevel");
    Vo::PlayerData player;
    Vo::GameEventDispatcher events;
    std::vector<std::string> unlocked;
    // Each event is kept as "name file", so the level "Shut" in b.xml is recorded as "Shut b.xml".
    events.AddListener("Level Unlocked", this,
                       [&unlocked](Vo::GameEvent* event)
                       {
                           // A static_cast checks nothing at run time, so events sent under "Level
                           // Unlocked" must be LevelUnlockedEvent objects.
                           auto* level = static_cast<Vo::LevelUnlockedEvent*>(event);
                           unlocked.push_back(level->levelName + " " + level->levelFile);
                       });
    // "Run" is the second set, so starting it by name has to move the catalogue off "First", which
    // is current after the load.
    LoadManifest(
        {{"first.xml", SetFile("First", Entry("Only", XmlFile("c.xml")))},
         {"run.xml", SetFile("Run", Entry("Open", XmlFile("a.xml")) +
                                        Entry("Shut", XmlFile("b.xml") + Number("Boolean", "unlocked", "0") +
                                                          Number("Integer", "hx_level", "3")))}});

    EXPECT_TRUE(catalogue.StartLevelSet("Run"));
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "a.xml");
    EXPECT_EQ(states.GetNextLevel(), states.FindLevel("CampaignLevel"));

    // This announces the next level but leaves it locked in the save, as the check two lines down
    // shows.
    catalogue.UnlockNextLevel();
    EXPECT_EQ(unlocked, std::vector<std::string>{"Shut b.xml"});
    EXPECT_FALSE(Vo::PlayerData::IsLevelUnlocked("b.xml"));

    // Starting the level is what unlocks it, both in the save and in the catalogue's record. Its
    // type 3 also changes the class from CampaignLevel to ChallengeLevel.
    EXPECT_TRUE(catalogue.StartNextLevel());
    EXPECT_EQ(catalogue.GetCurrentLevel(), 1);
    EXPECT_EQ(states.GetNextLevel(), states.FindLevel("ChallengeLevel"));
    EXPECT_TRUE(Vo::PlayerData::IsLevelUnlocked("b.xml"));
    EXPECT_TRUE(catalogue.GetCurrentLevelData()->unlocked);

    // The last level has no next one: nothing changes, and nothing is unlocked.
    states.SetNextLevelToNone();
    CaptureStderr();
    EXPECT_FALSE(catalogue.StartNextLevel());
    EXPECT_NE(GetCapturedStderr().find("there is no next level"), std::string::npos);
    catalogue.UnlockNextLevel();
    EXPECT_EQ(catalogue.GetCurrentLevel(), 1);
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "b.xml");
    EXPECT_EQ(states.GetNextLevel(), nullptr);
    // Still one event: neither StartNextLevel nor the second UnlockNextLevel sent another.
    EXPECT_EQ(unlocked.size(), 1u);

    EXPECT_TRUE(catalogue.StartLevelSet(0));
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "c.xml");
    EXPECT_EQ(states.GetNextLevel(), states.FindLevel("CampaignLevel"));
}

TEST_F(AllLevelDataTest, LoadingTheLevelFileReplacesEveryObjectAndAnnouncesTheNewLevel)
{
    Hx::LevelLayerManager layers;
    layers.VInitialize();
    Hx::Factory_ factory;
    factory.VInitialize();
    // The inbox has to exist before the level is loaded, or the message would go by unheard.
    Inbox<Vo::NewLevelLoadedMessage> announced;
    LoadManifest({{"one.xml",
                   SetFile("One", Entry("A", XmlFile("a.xml")) + Entry("Null", XmlFile("NullLevel.xml")))}});
    Hx::GameObject* before = factory.CreateGameObject();
    // The handle is taken because the load destroys the object: `before` must not be used after
    // that, while the handle can still be asked and then gives null.
    const Hx::GameObjectHandle handle = before->GetHandle();

    EXPECT_TRUE(catalogue.LoadCurrentLevelFile());
    EXPECT_EQ(handle.get(), nullptr);
    ASSERT_EQ(layers.GetLayerFiles().size(), 1u);
    EXPECT_EQ(layers.GetLayerFiles()[0]->GetFileName(), "Levels/a.xml");
    Hx::NamedVariable* last = Hx::NamedVariables::GetInstance()->Find("TestLevel_LastLevelLoaded");
    // Stops the test here when the variable was never made, as `last` is read through from here
    // on.
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetText().CStr(), "Levels/a.xml");
    EXPECT_EQ(announced.received.size(), 1u);

    catalogue.SetCurrentLevelNumber(1);
    // NullLevel.xml names no real file, yet the load succeeds, records the name and sends a second
    // message. The number of layer files stays at 1, so no file was opened for it.
    EXPECT_TRUE(catalogue.LoadCurrentLevelFile());
    EXPECT_EQ(layers.GetLayerFiles().size(), 1u);
    EXPECT_STREQ(last->GetText().CStr(), "Levels/NullLevel.xml");
    EXPECT_EQ(announced.received.size(), 2u);
    factory.VShutdown();
}

// The shipped sets, read from the game's own data tree (the tests' working directory). Every
// level has a picture of its own for the level select, built from its track.
TEST(ShippedLevelSets, TheStoryArcadeAndChallengeSetsNameTheirLevelsAndClasses)
{
    // Paths are relative to the working directory, so without the level files the test is skipped
    // rather than failed.
    if (!std::filesystem::exists("Levels/campaign_1.xml"))
        GTEST_SKIP() << "the level files are not in Levels/ yet";
    // This test does not use the fixture, whose temporary folder would stand in for the real data,
    // so it makes its own logger and catalogue.
    Debug::GlobalLogger logger;
    Vo::AllLevelData catalogue;
    CaptureStderr();
    catalogue.LoadLevelSets();
    const std::string reported = GetCapturedStderr();
    EXPECT_EQ(reported.find("warning"), std::string::npos) << reported;
    constexpr int T = Vo::LevelType_Tutorial, C = Vo::LevelType_Campaign, X = Vo::LevelType_Challenge,
                  S = Vo::LevelType_Stunt;
    // Sets and levels are compared by position, so the order counts: challenge_1.xml closes
    // "Challenging Story" but comes second in "Hardcore Story". A set added to the manifest needs
    // a row here at the same place.
    const struct
    {
        const char* set;
        std::vector<std::pair<std::string, int>> levels;
    } expected[] = {
        {"Casual Story",
         {{"tutorial_1.xml", T}, {"campaign_1.xml", C}, {"campaign_2.xml", C}, {"campaign_3.xml", C}}},
        {"Challenging Story",
         {{"tutorial_1.xml", T},
          {"campaign_1.xml", C},
          {"campaign_2.xml", C},
          {"campaign_3.xml", C},
          {"challenge_1.xml", X}}},
        {"Hardcore Story",
         {{"tutorial_1.xml", T},
          {"challenge_1.xml", X},
          {"campaign_1.xml", C},
          {"campaign_2.xml", C},
          {"campaign_3.xml", C}}},
        {"Tutorial", {{"tutorial_1.xml", T}}},
        {"Campaign", {{"campaign_1.xml", C}, {"campaign_2.xml", C}, {"campaign_3.xml", C}}},
        {"Challenges",
         {{"challenge_1.xml", X}, {"challenge_2.xml", X}, {"challenge_3.xml", X}, {"challenge_4.xml", X}}},
        {"Stunt Mode", {{"stunt_1.xml", S}}}};
    // Must stop the test when the counts differ, since the loop indexes both lists by the length
    // of `expected`.
    ASSERT_EQ(catalogue.GetLevelSets().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const Vo::LevelSet& set = catalogue.GetLevelSets()[i];
        SCOPED_TRACE(set.name);
        EXPECT_EQ(set.name, expected[i].set);
        ASSERT_EQ(set.levels.size(), expected[i].levels.size());
        for (size_t level = 0; level < set.levels.size(); ++level)
        {
            EXPECT_EQ(set.levels[level].fileKey, expected[i].levels[level].first);
            EXPECT_EQ(set.levels[level].levelType, expected[i].levels[level].second);
            EXPECT_TRUE(set.levels[level].wingsEnabled);
            const std::string& picture = set.levels[level].imgFile;
            // The default picture would mean that the entry named none of its own; the next check
            // makes sure that the named one is really there.
            EXPECT_NE(picture, "levelimage_none.tga") << set.levels[level].fileKey;
            EXPECT_TRUE(std::filesystem::exists("textures/" + picture)) << picture;
        }
    }
    // Right after loading, the first level of the first set, "Casual Story", is current.
    EXPECT_EQ(catalogue.GetCurrentLevelFile(), "tutorial_1.xml");
}

} // namespace
