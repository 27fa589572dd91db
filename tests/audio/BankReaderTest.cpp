/*
 * Pins down how the XML text of a sound bank becomes a Snd::Bank, and how faulty text is refused.
 * Names are turned into 32-bit hashes, so the hash is tested first and the later checks compare
 * references between objects through it. One large bank covers the accepted elements and their
 * attributes, a table of small faulty banks covers the reports, and generated texts cover the
 * limits on elements and attributes. The banks are string literals or built in memory, so no sound
 * file has to exist.
 */
#include "platform/sound/BankReader.h"
#include "platform/sound/NameHash.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Measures the text with strlen, so it suits only text without a zero byte inside. The fixed name
// test.bnk is what the expected reports start with.
bool Read(const char* text, Snd::Bank& bank, std::string& error)
{
    return Snd::BankReader::Read(text, std::strlen(text), "test.bnk", bank, error);
}

TEST(NameHash, IsTheLowerCaseFnv1OfTheName)
{
    // Ids the game's code writes as numbers: the state "normal" and the game parameter
    // "announcer_volume".
    EXPECT_EQ(Snd::HashName("normal"), 0x4527C498u);
    // Letter case does not change the hash, so names differing only in case are the same name to a
    // bank.
    EXPECT_EQ(Snd::HashName("NoRMaL"), 0x4527C498u);
    EXPECT_EQ(Snd::HashName("announcer_volume"), 0xE1B60AAFu);
    EXPECT_EQ(Snd::HashName(""), 2166136261u);
    // One byte: offset basis times the prime, then xor 'a'.
    EXPECT_EQ(Snd::HashName("a"), (2166136261u * 16777619u) ^ 'a');
}

// Reads one bank and then checks its lists one after another. The size of a list is asserted
// before its elements are indexed, so a missing object ends the test instead of reading past the
// end.
TEST(BankReader, ReadsEveryKindOfObject)
{
    // Several references here point at objects declared further down, such as the curve's engine
    // or the event's green track, and the sound named other is declared nowhere. The bank must
    // still load, so reading does not depend on declaration order or on this reference being
    // resolved.
    const char* text = R"(<?xml version="1.0"?>
<SoundBank>
  <Bus name="master"/>
  <Bus name="sfx" parent="master" volume="0.5"/>
  <GameParameter name="engine_revs" default="0.25">
    <Curve target="pitch" sound="engine">
      <Point x="1" y="2"/>
      <Point x="0" y="0.5"/>
    </Curve>
    <Curve target="reverb" bus="sfx" reverb="tunnel"><Point x="0" y="0"/><Point x="1" y="1"/></Curve>
  </GameParameter>
  <StateGroup name="music_state" id="0x4BDF8CEB" default="normal" transition="0.5">
    <State name="normal"/>
    <State name="wrecked"><BusLevel bus="sfx" volume="0.25"/></State>
  </StateGroup>
  <Reverb name="tunnel" decayTime="2.5"/>
  <Sound name="engine" file="sfx/engine.wav" bus="sfx" loop="true" positioning="3d" minDistance="2"
         maxDistance="50" volumeVariation="0.1" pitchVariation="0.05"/>
  <RandomContainer name="crash"><Item sound="engine"/><Item sound="other"/></RandomContainer>
  <SequenceContainer name="steps"><Item sound="engine"/></SequenceContainer>
  <Event name="Play_Engine" id="1234">
    <Play sound="engine"/>
    <Stop sound="crash" scope="global" fade="0.2"/>
    <SetStemGain track="green" stem="Boost" gain="1" fade="0.5"/>
    <PlayMusic track="green" fade="2"/>
    <SetState group="music_state" state="wrecked"/>
  </Event>
  <MusicTrack name="green" tempo="120" beatsPerBar="3" offset="0.1" loop="false" bus="sfx">
    <Stem name="base" file="music/base.ogg"/>
    <Stem name="Boost" file="music/boost.ogg" gain="0"/>
  </MusicTrack>
</SoundBank>)";
    Snd::Bank bank;
    std::string error;
    ASSERT_TRUE(Read(text, bank, error)) << error;

    ASSERT_EQ(bank.buses.size(), 2u);
    // The parent is kept as the hash of its name, not as an index or pointer into the bus list.
    EXPECT_EQ(bank.buses[1].parent, Snd::HashName("master"));
    EXPECT_FLOAT_EQ(bank.buses[1].volume, 0.5f);

    ASSERT_EQ(bank.parameters.size(), 1u);
    const Snd::Bank::GameParameter& revs = bank.parameters[0];
    EXPECT_EQ(revs.id, Snd::HashName("engine_revs"));
    EXPECT_FLOAT_EQ(revs.defaultValue, 0.25f);
    ASSERT_EQ(revs.curves.size(), 2u);
    // Points are sorted; between them the curve is linear, beyond them flat.
    EXPECT_FLOAT_EQ(revs.curves[0].Evaluate(-1.0f), 0.5f);
    // Halfway between the points (0, 0.5) and (1, 2): 0.5 + 0.5 * 1.5 = 1.25. The text lists x = 1
    // first, so this also depends on the sorting.
    EXPECT_FLOAT_EQ(revs.curves[0].Evaluate(0.5f), 1.25f);
    EXPECT_FLOAT_EQ(revs.curves[0].Evaluate(3.0f), 2.0f);
    EXPECT_EQ(revs.curves[0].target, Snd::CurveTarget::Pitch);
    EXPECT_EQ(revs.curves[0].sound, Snd::HashName("engine"));
    EXPECT_EQ(revs.curves[1].reverb, Snd::HashName("tunnel"));

    ASSERT_EQ(bank.stateGroups.size(), 1u);
    // An id attribute sets the id, while the hash of the name stays available as nameId. Both are
    // needed, since code may use the number and a bank's own actions use the name.
    EXPECT_EQ(bank.stateGroups[0].id, 0x4BDF8CEBu);
    EXPECT_EQ(bank.stateGroups[0].nameId, Snd::HashName("music_state"));
    EXPECT_EQ(bank.stateGroups[0].defaultState, Snd::HashName("normal"));
    EXPECT_FLOAT_EQ(bank.stateGroups[0].transition, 0.5f);
    // States keep the order of the text, so index 1 is wrecked, the one that holds a BusLevel.
    ASSERT_EQ(bank.stateGroups[0].states[1].levels.size(), 1u);
    EXPECT_FLOAT_EQ(bank.stateGroups[0].states[1].levels[0].volume, 0.25f);

    ASSERT_EQ(bank.reverbs.size(), 1u);
    EXPECT_FLOAT_EQ(bank.reverbs[0].decayTime, 2.5f);
    // The text gives no density, so this is the default value.
    EXPECT_FLOAT_EQ(bank.reverbs[0].density, 1.0f);

    ASSERT_EQ(bank.sounds.size(), 1u);
    const Snd::Bank::Sound& engine = bank.sounds[0];
    // The path stays as written in the bank; the reader does not put a folder in front of it.
    EXPECT_EQ(engine.file, "sfx/engine.wav");
    EXPECT_TRUE(engine.loop);
    EXPECT_TRUE(engine.is3D);
    EXPECT_FLOAT_EQ(engine.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(engine.maxDistance, 50.0f);
    EXPECT_FLOAT_EQ(engine.pitchVariation, 0.05f);

    ASSERT_EQ(bank.containers.size(), 2u);
    // Both container elements go into one list in text order, and this flag is what tells a random
    // container from a sequence.
    EXPECT_TRUE(bank.containers[0].random);
    EXPECT_FALSE(bank.containers[1].random);
    EXPECT_EQ(bank.containers[0].sounds.size(), 2u);

    ASSERT_EQ(bank.events.size(), 1u);
    // This id is written in decimal and the state group's in hexadecimal; both forms are accepted.
    EXPECT_EQ(bank.events[0].id, 1234u);
    const auto& actions = bank.events[0].actions;
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].type, Snd::Bank::ActionType::Play);
    EXPECT_EQ(actions[1].type, Snd::Bank::ActionType::Stop);
    EXPECT_TRUE(actions[1].global);
    EXPECT_FLOAT_EQ(actions[1].fade, 0.2f);
    EXPECT_EQ(actions[2].type, Snd::Bank::ActionType::SetStemGain);
    // The text spells the stem Boost; the lower-case spelling finds it because the hash ignores
    // case.
    EXPECT_EQ(actions[2].detail, Snd::HashName("boost"));
    EXPECT_EQ(actions[3].type, Snd::Bank::ActionType::PlayMusic);
    EXPECT_FLOAT_EQ(actions[3].fade, 2.0f);
    EXPECT_EQ(actions[4].type, Snd::Bank::ActionType::SetState);
    // The action carries the hash of the group's name, which equals the group's nameId whatever id
    // the group declares.
    EXPECT_EQ(actions[4].target, Snd::HashName("music_state"));

    ASSERT_EQ(bank.tracks.size(), 1u);
    EXPECT_EQ(bank.tracks[0].beatsPerBar, 3);
    EXPECT_FALSE(bank.tracks[0].loop);
    EXPECT_FLOAT_EQ(bank.tracks[0].offset, 0.1f);
    // A gain of 0 is a valid value and is kept, so a stem can be declared silent.
    EXPECT_FLOAT_EQ(bank.tracks[0].stems[1].gain, 0.0f);
}

// A faulty bank is refused whole, and the report points at the row and column of the fault.
TEST(BankReader, FaultsAreReportedWithRowAndColumn)
{
    // Rows and columns count from 1 and point at the opening bracket of the faulty element, not at
    // the attribute. The root tag takes 11 characters, so its first child on the same row is at
    // column 12; a first Bus of 15 characters puts the second at 27. The Event b whose id is
    // 0x050C5D7E clashes with the Event a because that number is the hash of "a": ids are
    // compared, not just names.
    const struct
    {
        const char* text;
        // Part of the report that gives the position. It stops after the row, or before it, where
        // the expected text is just a general Error and the column is left open.
        const char* where;
        // A fragment of the message, so the rest of the wording may change without breaking the
        // test.
        const char* why;
    } cases[] = {
        {"<SoundBank>\n  <Bus name=\"a\">\n</SoundBank>", "test.bnk(3,", "Error"},
        {"<Sounds/>", "test.bnk(1,1)", "root element"},
        {"<SoundBank>\n<Bus/>\n</SoundBank>", "test.bnk(2,1)", "needs a name"},
        {"<SoundBank>\n  <Noise name=\"a\"/></SoundBank>", "test.bnk(2,3)", "unknown element Noise"},
        {"<SoundBank><Bus name=\"a\" volum=\"1\"/></SoundBank>", "test.bnk(1,12)", "no attribute volum"},
        {"<SoundBank><Bus name=\"a\" volume=\"loud\"/></SoundBank>", "test.bnk(1,12)", "not a number"},
        {"<SoundBank><Bus name=\"a\" volume=\"nan\"/></SoundBank>", "(1,12)", "not a number"},
        {"<SoundBank><Bus name=\"a\" volume=\"-1\"/></SoundBank>", "(1,12)", "outside"},
        {"<SoundBank><Bus name=\"a\"/><Bus name=\"A\"/></SoundBank>", "(1,27)", "given twice"},
        {"<SoundBank><Event name=\"a\" id=\"0x\"/></SoundBank>", "(1,12)", "not a 32-bit number"},
        {"<SoundBank><Event name=\"a\" id=\"0x100000000\"/></SoundBank>", "(1,12)", "not a 32-bit number"},
        {"<SoundBank><Event name=\"b\" id=\"0x050C5D7E\"/><Event name=\"a\"/></SoundBank>", "(1,45)",
         "given twice"},
        {"<SoundBank><Sound name=\"s\"/></SoundBank>", "(1,12)", "needs a file"},
        {"<SoundBank><Sound name=\"s\" file=\"/etc/passwd\"/></SoundBank>", "(1,12)",
         "outside the bank's folder"},
        {"<SoundBank><Sound name=\"s\" file=\"sfx/../../x.wav\"/></SoundBank>", "(1,12)",
         "outside the bank's folder"},
        {"<SoundBank><Sound name=\"s\" file=\"..\\x.wav\"/></SoundBank>", "(1,12)",
         "outside the bank's folder"},
        {"<SoundBank><MusicTrack name=\"m\"><Stem name=\"a\" file=\"C:/x.ogg\"/></MusicTrack></SoundBank>",
         "(1,33)", "outside the bank's folder"},
        {"<SoundBank><Sound name=\"s\" file=\"f\" minDistance=\"5\" maxDistance=\"5\"/></SoundBank>",
         "(1,12)", "beyond minDistance"},
        {"<SoundBank><Sound name=\"s\" file=\"f\" positioning=\"4d\"/></SoundBank>", "(1,12)", "2d or 3d"},
        {"<SoundBank><Sound name=\"s\" file=\"f\" loop=\"yes\"/></SoundBank>", "(1,12)", "true or false"},
        {"<SoundBank><RandomContainer name=\"c\"/></SoundBank>", "(1,12)", "at least one Item"},
        {"<SoundBank><Event name=\"e\"><Play/></Event></SoundBank>", "(1,28)", "needs sound"},
        {"<SoundBank><Event name=\"e\"><Stop sound=\"s\" scope=\"world\"/></Event></SoundBank>", "(1,28)",
         "object or global"},
        {"<SoundBank><Event name=\"e\"><Jump/></Event></SoundBank>", "(1,28)", "unknown action"},
        {"<SoundBank><Event name=\"e\"><SetStemGain track=\"t\" stem=\"s\"/></Event></SoundBank>", "(1,28)",
         "needs a gain"},
        {"<SoundBank><GameParameter name=\"p\"><Curve target=\"volume\"/></GameParameter></SoundBank>",
         "(1,36)", "either a bus or a sound"},
        {"<SoundBank><GameParameter name=\"p\"><Curve target=\"volume\" "
         "bus=\"b\"/></GameParameter></SoundBank>",
         "(1,36)", "at least one Point"},
        {"<SoundBank><GameParameter name=\"p\"><Curve target=\"loudness\" "
         "bus=\"b\"/></GameParameter></SoundBank>",
         "(1,36)", "target must be"},
        {"<SoundBank><GameParameter name=\"p\"><Curve target=\"reverb\" bus=\"b\"><Point x=\"0\" "
         "y=\"1\"/></Curve>"
         "</GameParameter></SoundBank>",
         "(1,36)", "needs reverb"},
        {"<SoundBank><StateGroup name=\"g\" default=\"x\"><State name=\"y\"/></StateGroup></SoundBank>",
         "(1,12)", "default state"},
        {"<SoundBank><MusicTrack name=\"m\" tempo=\"0\"><Stem name=\"a\" "
         "file=\"f\"/></MusicTrack></SoundBank>",
         "(1,12)", "outside"},
        {"<SoundBank><MusicTrack name=\"m\" beatsPerBar=\"2.5\"><Stem name=\"a\" "
         "file=\"f\"/></MusicTrack></SoundBank>",
         "(1,12)", "whole number"},
        {"<SoundBank><MusicTrack name=\"m\"/></SoundBank>", "(1,12)", "at least one Stem"},
        {"", "test.bnk(", "Error"},
    };
    for (const auto& c : cases)
    {
        // Names the failing case, since the cases share the same expectations below.
        SCOPED_TRACE(c.text);
        Snd::Bank bank;
        // Puts a bus in before the read, so the last check proves that a refusal empties the bank
        // and does not merely leave it untouched.
        bank.buses.emplace_back();
        std::string error;
        EXPECT_FALSE(Read(c.text, bank, error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // Nothing of a refused bank is kept.
        EXPECT_TRUE(bank.buses.empty());
    }
}

// However deep it nests or however many attributes it piles on one element, a bank past the
// limits is refused before the XML parser sees it.
TEST(BankReader, TheSizeOfABankIsBounded)
{
    // The line break puts the first nested element at row 2, column 1, which keeps the expected
    // column easy to compute.
    std::string deep = "<SoundBank>\n";
    for (int i = 0; i < 4094; ++i)
        deep += "<a>";
    Snd::Bank bank;
    std::string error;
    // Root, 4094 nested elements and b make exactly 4096. The read still fails because the tags
    // are never closed, but the report must not be the one about the limit.
    EXPECT_FALSE(Read((deep + "<b/>").c_str(), bank, error));
    EXPECT_EQ(error.find("a bank holds at most 4096 elements"), std::string::npos) << error;
    // Now b stays open and c is added, which makes 4097 elements. Each earlier tag is three
    // characters long, so c starts at column 3 * 4094 + 3 + 1 = 12286.
    deep += "<b><c/>";
    EXPECT_FALSE(Read(deep.c_str(), bank, error));
    // The 4,097th element starts after the root, 4,094 <a>s and <b> on row 2.
    EXPECT_NE(error.find("test.bnk(2," + std::to_string(3 * 4094 + 3 + 1) +
                         "): a bank holds at most 4096 elements"),
              std::string::npos)
        << error.substr(0, 200);

    std::string crowded = "<SoundBank><Bus name=\"a\"";
    // Together with name, a1 to a12287 make exactly 12288 attributes. That many pass the limit, so
    // the refusal is about the unknown a1; one more attribute, b, brings the limit's own report.
    for (int i = 1; i < 12288; ++i)
        crowded += " a" + std::to_string(i) + "=\"\"";
    EXPECT_FALSE(Read((crowded + "/></SoundBank>").c_str(), bank, error));
    EXPECT_NE(error.find("no attribute a1"), std::string::npos) << error.substr(0, 200);
    EXPECT_FALSE(Read((crowded + " b=\"\"/></SoundBank>").c_str(), bank, error));
    EXPECT_NE(error.find("a bank holds at most 12288 attributes"), std::string::npos) << error.substr(0, 200);
}

TEST(BankReader, AZeroByteEndsTheText)
{
    // An array rather than a pointer, so that sizeof counts the characters behind the zero byte
    // too.
    const char text[] = "<SoundBank>\0<Bus name=\"a\"/></SoundBank>";
    Snd::Bank bank;
    std::string error;
    // Calls the reader directly because the helper's strlen would stop at the zero byte and never
    // hand it over. The length leaves out just the literal's own terminator. Without the zero byte
    // the text would be a complete bank, so the refusal comes from that byte.
    EXPECT_FALSE(Snd::BankReader::Read(text, sizeof text - 1, "zero.bnk", bank, error));
    EXPECT_NE(error.find("zero.bnk("), std::string::npos) << error;
}

} // namespace
