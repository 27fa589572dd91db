/*
 * Tests the ghost file format from both ends: bytes put together by hand are compared with what
 * Vo::GhostFile writes and reads, and whole files go through the replay system of a ReplayWorld. A
 * file is a version followed by five counted arrays: actions, tick ends, creation name indices,
 * object states and names. The arrays depend on each other, since a create uses up one name index
 * and an update one state. The refusal tests therefore start from a valid file and spoil one
 * section, or generate a recording that is just too large.
 */
#include "levels/GhostFile.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayRecorder.h"
#include "physics/BodyRigid.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/ReplayWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The search moves on by one character after each hit, so counting line breaks gives the number of
// lines in a log.
int Count(const std::string& text, const char* part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A car-like object that records itself under that replay name.
Hx::GameObject* MakeRecorded(ReplayWorld& world, const std::string& replayName)
{
    // To load the saved run again, the replay name has to be one the replay system accepts, such
    // as "Ghost": it refuses unknown names and names without a replay player. The name is set
    // before Initialize, so the recorder has it from the start.
    Hx::GameObject* object = world.factory.CreateGameObject();
    object->AddComponent(Vo::BodyRigid::ComponentId);
    auto* recorder = static_cast<Vo::ReplayRecorder*>(object->AddComponent(Vo::ReplayRecorder::ComponentId));
    recorder->replayObjectName = replayName;
    object->Initialize(0);
    return object;
}

// The five sections of a valid ghost file, each with its count: two objects, the first
// destroyed and its slot taken again by a third.
struct Sections
{
    std::string version = GhostBytes().U32(500001).bytes;
    // An action is a type and a slot, four bytes together. Type 0 creates, 1 destroys and 2
    // updates. Slot 0 is destroyed near the end and then given to the third object.
    std::string actions = GhostBytes()
                              .U32(7)
                              .Action(0, 0)
                              .Action(2, 0)
                              .Action(0, 1)
                              .Action(2, 0)
                              .Action(2, 1)
                              .Action(1, 0)
                              .Action(0, 0)
                              .bytes;
    // Each entry is the number of actions done by the end of its tick: the first tick has 2, the
    // second goes on to 5 and the third to all 7.
    std::string ticks = GhostBytes().U32(3).U32(2).U32(5).U32(7).bytes;
    // One name index for each create, in the order of the creates: "Ghost", "GhostS" and "Ghost"
    // again.
    std::string creations = GhostBytes().U32(3).U16(0).U16(1).U16(0).bytes;
    // One state for each of the three updates. A state is seven floats, 28 bytes, with the
    // rotation before the position.
    std::string states = GhostBytes()
                             .U32(3)
                             .State(1, 0, 0, 0, 0, 0, 0)
                             .State(1, 0, 0, 0, 1, 0, 0)
                             .State(1, 0, 0, 0, 5, 5, 0)
                             .bytes;
    std::string names = GhostBytes().U32(2).Name("Ghost").Name("GhostS").bytes;
    std::string tail;

    // The sections must be joined in the order of the format. The default ones come to 4 + 32 + 16
    // + 10 + 88 + 25 = 175 bytes, and tail is empty unless a case adds bytes after the names.
    std::string Join() const { return version + actions + ticks + creations + states + names + tail; }
};

// The fixture has the same name as the class it tests, so the tests write Vo::GhostFile in full.
// An accepted file leaves its ghost in the world, and a test that counts ghosts later has to clear
// them first.
class GhostFile : public ::testing::Test
{
protected:
    // Loads the bytes as a ghost file: whether it was accepted, with what went to the log
    // (standard output) and to the assertion report (standard error).
    bool Load(const std::string& bytes, std::string& log, std::string& reports)
    {
        folder.Write("ghost.TzGhostBin", bytes);
        // Both captures end before the function returns, whatever the result, because GoogleTest
        // allows one capture of a stream at a time.
        CaptureStdout();
        CaptureStderr();
        const bool loaded = world.replays.LoadGhostFromFile("ghost.TzGhostBin", 1, 0);
        reports = GetCapturedStderr();
        log = GetCapturedStdout();
        return loaded;
    }

    TempFolder folder;
    // Declared after folder because it is built from it, and members are made in the order of
    // their declaration.
    ReplayWorld world{folder};
};

// The format table by hand: the version, then each counted array, little-endian; a name's
// length counts its NUL. What is read back writes the same bytes again.
TEST_F(GhostFile, WritesTheFormatAndReadsItBackByteForByte)
{
    Vo::ReplayRecording recording;
    // Four actions in two ticks. The create uses the one name index and the update the one state;
    // the action of type 3 has no entry in the other arrays.
    recording.actions = {{0, 0}, {2, 0}, {3, 0}, {1, 0}};
    recording.tickEnds = {2, 4};
    recording.creationNameIndices = {0};
    // A float holds each of these numbers exactly, so the bytes can be compared without any
    // rounding.
    recording.objectStates = {{Hx::Quat(0.5f, -0.5f, 0.25f, 1.0f), Hx::Vec3(1.5f, -2.0f, 1e6f)}};
    recording.names = {"CarGhost"};
    // The name is added by hand at the end: the 9 before it is the eight letters of CarGhost and
    // the NUL. The NUL is a string of its own, since appending a literal stops before it.
    const std::string expected = GhostBytes()
                                     .U32(500001)
                                     .U32(4)
                                     .Action(0, 0)
                                     .Action(2, 0)
                                     .Action(3, 0)
                                     .Action(1, 0)
                                     .U32(2)
                                     .U32(2)
                                     .U32(4)
                                     .U32(1)
                                     .U16(0)
                                     .U32(1)
                                     .State(0.5f, -0.5f, 0.25f, 1.0f, 1.5f, -2.0f, 1e6f)
                                     .U32(1)
                                     .U32(9)
                                     .bytes +
                                 "CarGhost" + std::string(1, '\0');
    ASSERT_TRUE(Vo::GhostFile::Save("ghost.TzGhostBin", recording));
    EXPECT_EQ(ReadFile("ghost.TzGhostBin"), expected);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Vo::GhostFile::ReadBytes("ghost.TzGhostBin", bytes));
    Vo::ReplayRecording read;
    std::string reason;
    ASSERT_TRUE(Vo::GhostFile::Read(bytes.data(), bytes.size(), read, reason)) << reason;
    std::vector<uint8_t> again;
    Vo::GhostFile::Write(read, again);
    EXPECT_EQ(again, bytes);

    // An empty recording is the version and five zero counts.
    Vo::GhostFile::Write(Vo::ReplayRecording(), again);
    // The buffer still held the bytes of the first recording, so finding just these 24 also shows
    // that Write replaces what was there.
    EXPECT_EQ(std::string(again.begin(), again.end()),
              GhostBytes().U32(500001).U32(0).U32(0).U32(0).U32(0).U32(0).bytes);
}

// A recorded run saved by the replay system reads back into a ghost replay whose arrays
// write the same bytes.
TEST_F(GhostFile, ARecordedRunSavesAndLoadsByteForByte)
{
    Hx::GameObject* car = MakeRecorded(world, "Ghost");
    auto* body = MarkerWorld::Get<Vo::BodyRigid>(car);
    world.replays.StartRecording();
    for (int tick = 0; tick < 20; ++tick)
    {
        // The place the body is leaving becomes its saved position before it moves, so the body
        // knows both ends of the step. The step in y grows with the tick, so the recorded steps
        // differ.
        body->SetSavedPosition(body->GetPosition());
        body->SetPosition(body->GetPosition() + Hx::Vec3(0.3f, 0.1f * tick, 0.0f));
        world.Frame(0.06f);
    }
    ASSERT_TRUE(world.replays.SaveReplayToFile("run.TzGhostBin"));
    ASSERT_TRUE(world.replays.LoadGhostFromFile("run.TzGhostBin", 1, 0));
    std::vector<uint8_t> written;
    Vo::GhostFile::Write(world.replays.GetGhostReplay(0)->GetData(), written);
    EXPECT_EQ(std::string(written.begin(), written.end()), ReadFile("run.TzGhostBin"));
    // One recorded object over 20 frames gives one state a frame.
    EXPECT_EQ(world.replays.GetGhostReplay(0)->GetData().objectStates.size(), 20u);
}

// A save that fails part-way (a full disk) keeps the previous ghost whole.
TEST_F(GhostFile, AFailedSaveKeepsThePreviousGhost)
{
    MakeRecorded(world, "Ghost");
    world.replays.StartRecording();
    world.Frame(0.06f);
    ASSERT_TRUE(world.replays.SaveReplayToFile("best.TzGhostBin"));
    const std::string previous = ReadFile("best.TzGhostBin");
    // The recording goes on after the first save, so these frames make the second file longer than
    // the first.
    for (int tick = 0; tick < 10; ++tick)
        world.Frame(0.06f);
    CaptureStdout();
    {
        // The limit is the size of the old file, so the longer new one cannot be written to its
        // end. It holds for this block alone and is lifted before the old file is read back.
        const FileSizeLimit limit(previous.size());
        EXPECT_FALSE(world.replays.SaveReplayToFile("best.TzGhostBin"));
    }
    EXPECT_EQ(Count(GetCapturedStdout(), "could not be written"), 1);
    EXPECT_EQ(ReadFile("best.TzGhostBin"), previous);
}

// A recording of `objects` creates in one tick, each but the first `kept` destroyed at once,
// so that at most `kept` objects live together.
Sections Creating(uint32_t objects, uint32_t kept)
{
    // With 4,096 objects and 16 kept, slots 0 to 14 fill up and stay, while slot 15 is created and
    // destroyed over and over until the last object, which is left alive. With 17 and 17 nothing
    // is destroyed. kept must be at least 1, because kept - 1 is unsigned and would wrap.
    Sections sections;
    GhostBytes actions;
    // Holds the place of the count, which is overwritten once the actions are there.
    actions.U32(0);
    for (uint32_t n = 0; n < objects; ++n)
    {
        const uint16_t slot = static_cast<uint16_t>(std::min(n, kept - 1));
        actions.Action(0, slot);
        if (n >= kept - 1 && n + 1 < objects)
            actions.Action(1, slot);
    }
    // The count, now that it is known.
    const uint32_t count = static_cast<uint32_t>((actions.bytes.size() - 4) / 4);
    actions.bytes.replace(0, 4, GhostBytes().U32(count).bytes);
    sections.actions = actions.bytes;
    // The first tick is empty and the second holds all the actions.
    sections.ticks = GhostBytes().U32(2).U32(0).U32(count).bytes;
    GhostBytes creations;
    creations.U32(objects);
    for (uint32_t n = 0; n < objects; ++n)
        creations.U16(0);
    sections.creations = creations.bytes;
    // Nothing is updated, so a valid recording has no states.
    sections.states = GhostBytes().U32(0).bytes;
    sections.names = GhostBytes().U32(1).Name("Ghost").bytes;
    return sections;
}

// Ghost files come from disk and from other players: each of these is refused with one log
// line, without an assertion report, and no replay is added.
TEST_F(GhostFile, HostileFilesAreRefusedCleanly)
{
    const Sections valid;
    std::string log, reports;
    // The file the cases start from has to load; otherwise they could all be refused for a reason
    // that is not their own.
    ASSERT_TRUE(Load(valid.Join(), log, reports)) << log;
    world.replays.ClearGhostReplays();

    // Changes a copy, so each case starts again from the valid sections and differs from them in
    // one place.
    const auto with = [&valid](auto change)
    {
        Sections sections = valid;
        change(sections);
        return sections.Join();
    };
    // Written at byte 4 + 28 + 16 of the states: past the count, the first state and the second
    // one's rotation, which is where its position begins.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Some of the huge counts no longer fit 32 bits once multiplied by the size of an entry:
    // 0x40000000 tick ends of 4 bytes are 2^32, which wraps to 0 and would seem to fit into any
    // file. Offsets into the actions skip the count and then whole entries, so 4 + 5 * 4 is the
    // sixth action, the destroy. Where entries are left out, the count is lowered to match, so the
    // refusal has to come from comparing the arrays.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"wrong version", with([](Sections& s) { s.version = GhostBytes().U32(500000).bytes; })},
        {"huge action count",
         with([](Sections& s) { s.actions.replace(0, 4, GhostBytes().U32(0xFFFFFFFF).bytes); })},
        {"actions past the format's limit", with(
                                                [](Sections& s) {
                                                    // All the bytes for the 262,145 actions are there,
                                                    // so the file is not refused merely for being short.
                                                    s.actions = GhostBytes().U32(2 * 131072 + 1).bytes +
                                                                std::string(4 * (2 * 131072 + 1), '\0');
                                                })},
        {"huge tick count",
         with([](Sections& s) { s.ticks.replace(0, 4, GhostBytes().U32(0x40000000).bytes); })},
        {"ticks past the format's limit",
         with([](Sections& s) { s.ticks = GhostBytes().U32(8194).bytes + std::string(4 * 8194, '\0'); })},
        {"huge creation count",
         with([](Sections& s) { s.creations.replace(0, 4, GhostBytes().U32(0x7FFFFFFF).bytes); })},
        {"huge state count",
         with([](Sections& s) { s.states.replace(0, 4, GhostBytes().U32(0x10000000).bytes); })},
        {"huge name count",
         with([](Sections& s) { s.names.replace(0, 4, GhostBytes().U32(0xFFFFFFFF).bytes); })},
        {"huge name length",
         with([](Sections& s) { s.names = GhostBytes().U32(2).U32(0xFFFFFFF0).bytes + "Ghost"; })},
        {"a name of 500 characters",
         with([](Sections& s)
              { s.names = GhostBytes().U32(2).Name(std::string(500, 'G')).Name("Plain").bytes; })},
        {"a name without its NUL",
         with([](Sections& s) { s.names = GhostBytes().U32(2).U32(5).bytes + "GhostPlain"; })},
        {"a name of no bytes",
         with([](Sections& s) { s.names = GhostBytes().U32(2).U32(0).Name("Plain").bytes; })},
        {"a name with a NUL inside",
         with([](Sections& s)
              { s.names = GhostBytes().U32(2).Name(std::string("Gh\0st", 5)).Name("Plain").bytes; })},
        {"a creation name index past the names",
         with([](Sections& s) { s.creations = GhostBytes().U32(3).U16(0).U16(2).U16(0).bytes; })},
        {"a tick end past the actions",
         with([](Sections& s) { s.ticks = GhostBytes().U32(3).U32(2).U32(5).U32(8).bytes; })},
        {"tick ends going back",
         with([](Sections& s) { s.ticks = GhostBytes().U32(3).U32(5).U32(2).U32(7).bytes; })},
        {"a create out of slot order",
         with([](Sections& s) { s.actions.replace(4, 4, GhostBytes().Action(0, 1).bytes); })},
        {"a destroy of a slot never handed out",
         with([](Sections& s) { s.actions.replace(4 + 5 * 4, 4, GhostBytes().Action(1, 2).bytes); })},
        {"an update of a slot never handed out",
         with([](Sections& s) { s.actions.replace(4 + 1 * 4, 4, GhostBytes().Action(2, 1).bytes); })},
        {"an unknown action type",
         with([](Sections& s) { s.actions.replace(4 + 3 * 4, 4, GhostBytes().Action(9, 0).bytes); })},
        {"fewer creation name indices than creates",
         with([](Sections& s) { s.creations = GhostBytes().U32(2).U16(0).U16(1).bytes; })},
        {"fewer states than updates",
         with([](Sections& s)
              { s.states = s.states.substr(0, 4 + 2 * 28).replace(0, 4, GhostBytes().U32(2).bytes); })},
        {"a state that is not a number",
         with([nan](Sections& s) { s.states.replace(4 + 28 + 16, 4, GhostBytes().F32(nan).bytes); })},
        {"bytes after the names", with([](Sections& s) { s.tail = "x"; })},
        {"17 objects at once", Creating(17, 17).Join()},
        {"4,097 objects one after another", Creating(4097, 1).Join()},
        {"a name without a replay player",
         with([](Sections& s) { s.names = GhostBytes().U32(2).Name("Ghost").Name("Plain").bytes; })},
        {"the player's car",
         with([](Sections& s) { s.names = GhostBytes().U32(2).Name("Ghost").Name("Car").bytes; })},
        {"an unknown name",
         with([](Sections& s) { s.names = GhostBytes().U32(2).Name("Ghost").Name("Nowhere").bytes; })},
    };
    for (const auto& hostile : cases)
    {
        SCOPED_TRACE(hostile.name);
        EXPECT_FALSE(Load(hostile.bytes, log, reports));
        EXPECT_EQ(Count(log, "refused"), 1) << log;
        // A single line break means that the refusal is all the log holds.
        EXPECT_EQ(Count(log, "\n"), 1) << log;
        EXPECT_EQ(reports, "");
        EXPECT_EQ(world.replays.GetNumGhostReplays(), 0u);
    }

    // Cut short anywhere, in every section.
    const std::string whole = valid.Join();
    // Each length from 0 to 174 is tried, so the cut falls inside counts, inside entries and
    // exactly between sections.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(Load(whole.substr(0, size), log, reports));
        EXPECT_EQ(Count(log, "refused"), 1) << log;
        EXPECT_EQ(reports, "");
    }
    EXPECT_EQ(world.replays.GetNumGhostReplays(), 0u);

    // 16 objects at once, and 4,096 in all, are what a replay may make.
    EXPECT_TRUE(Load(Creating(16, 16).Join(), log, reports)) << log;
    EXPECT_TRUE(Load(Creating(4096, 1).Join(), log, reports)) << log;
    // Both limits together: 4,096 creates, with 16 objects alive whenever the last slot is filled.
    EXPECT_TRUE(Load(Creating(4096, 16).Join(), log, reports)) << log;
    // The three accepted files are all loaded at this point, as nothing removed them in between.
    world.replays.ClearGhostReplays();

    // The longest name the format allows, 499 characters and the NUL, is read (no blueprint
    // has such a name, so the replay system refuses it after reading).
    const std::string longest = with(
        [](Sections& s) { s.names = GhostBytes().U32(2).Name(std::string(499, 'G')).Name("GhostS").bytes; });
    // The length field of this name is 500 with its NUL; the name of 500 characters among the
    // refused cases comes to 501.
    Vo::ReplayRecording read;
    std::string reason;
    EXPECT_TRUE(
        Vo::GhostFile::Read(reinterpret_cast<const uint8_t*>(longest.data()), longest.size(), read, reason))
        << reason;
}

// At most ten ghosts load, one per entry of the colour table; an eleventh is refused with a
// message. A missing file is skipped without one.
TEST_F(GhostFile, AnEleventhGhostIsRefused)
{
    folder.Write("ghost.TzGhostBin", Sections().Join());
    // The last argument is the ghost's place in the colour table, so the ten ghosts take entries 0
    // to 9.
    for (size_t n = 0; n < 10; ++n)
        ASSERT_TRUE(world.replays.LoadGhostFromFile("ghost.TzGhostBin", 1, n));
    CaptureStdout();
    EXPECT_FALSE(world.replays.LoadGhostFromFile("ghost.TzGhostBin", 1, 10));
    // Ten ghosts are loaded by now, and still the missing file brings no message about the limit:
    // the one line in the log belongs to the eleventh ghost.
    EXPECT_FALSE(world.replays.LoadGhostFromFile("missing.TzGhostBin", 1, 0));
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(Count(log, "ghost file ghost.TzGhostBin refused: 10 ghosts are loaded already"), 1) << log;
    EXPECT_EQ(Count(log, "\n"), 1) << log;
    EXPECT_EQ(world.replays.GetNumGhostReplays(), 10u);
    // Refusing the eleventh must not disturb the ten before it: each still has the colour of the
    // index it was loaded with.
    for (unsigned n = 0; n < 10; ++n)
        EXPECT_EQ(world.replays.GetGhostReplay(n)->GetColor().x, world.replays.GetGhostColor(n).x);
}

} // namespace
