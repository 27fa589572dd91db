/*
 * Fixes the parts of the message classes that other code relies on: the numeric type ids, the
 * sorting of dropped files by extension, and the text sent to the log window. The first two tests
 * work on the message objects alone. The last runs the whole path, from a Debug call through the
 * logger and the message system to a callback that stores each line for comparison.
 */
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/core/Singleton.h"
#include "hexmoor/messages/AchievementMessage.h"
#include "hexmoor/messages/ChangeActiveState.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/DeviceChange.h"
#include "hexmoor/messages/DisplayResultsMessage.h"
#include "hexmoor/messages/EditableLevelLoadRequestMessage.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/LogInWindowMessage.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/NewLevelLoadedMessage.h"
#include "hexmoor/messages/ObjectCreated.h"
#include "hexmoor/messages/PlayerDeathMessage.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/messages/ProfileEvent.h"
#include "hexmoor/messages/QueueAnnouncerMessage.h"
#include "hexmoor/messages/Resize.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"
#include "hexmoor/messages/ShowLogWindowMessage.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "hexmoor/messages/WindowsMessage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The ids are the contract between senders and listeners of every subsystem.
TEST(MessageTypes, FixedTypeIds)
{
    // Each message is built as its own class but held through the base, so the id is read the way
    // a listener would read it. Changing an id here means changing every sender and listener that
    // uses the number.
    const struct
    {
        std::shared_ptr<Hx::IMessage> message;
        int id;
    } cases[] = {
        {std::make_shared<Hx::ProfileEvent>(), 2},
        {std::make_shared<Hx::WindowsMessage>(), 3},
        {std::make_shared<Hx::ShowLogWindowMessage>(), 7},
        {std::make_shared<Hx::LogInWindowMessage>(), 8},
        {std::make_shared<Hx::FileDrop>(), 10},
        {std::make_shared<Hx::SpawnMessage>(), 11},
        {std::make_shared<Hx::ChangeActiveState>(), 12},
        {std::make_shared<Hx::ObjectCreated>(), 13},
        {std::make_shared<Hx::Resize>(), 14},
        {std::make_shared<Hx::GamePause>(true), 15},
        {std::make_shared<Hx::DeviceChange>(), 16},
        {std::make_shared<Vo::LevelFinishedMessage>(true), 19},
        {std::make_shared<Vo::DisplayResultsMessage>(true, 61.5f), 20},
        {std::make_shared<Vo::PlayerDeathMessage>(4), 21},
        {std::make_shared<Vo::PlayerResetAtCheckpointMessage>(), 22},
        {std::make_shared<Vo::ChangeMusicMessage>(1), 23},
        {std::make_shared<Vo::MenuButtonUsedMessage>('>'), 26},
        {std::make_shared<Vo::NewLevelLoadedMessage>(), 27},
        {std::make_shared<Vo::RestartHxLevelMessage>(), 28},
        {std::make_shared<Vo::EditableLevelLoadRequestMessage>(), 30},
        {std::make_shared<Vo::QueueAnnouncerMessage>(), 31},
        {std::make_shared<Vo::AchievementMessage>("Airborne"), 33},
        {std::make_shared<Vo::SetColorFromPaletteMessage>(11, Hx::Vec4(1, 0.5f, 0, 1)), 36},
    };
    for (const auto& c : cases)
    {
        // Applied to a reference to a polymorphic class, typeid names the actual message class, so
        // a failure tells which row is wrong.
        const Hx::IMessage& message = *c.message;
        EXPECT_EQ(message.GetType(), c.id) << typeid(message).name();
    }

    const Vo::DisplayResultsMessage results(true, 61.5f);
    // A copy must keep the type id along with the fields, otherwise it would be delivered to the
    // wrong listeners.
    const Vo::DisplayResultsMessage copy(results);
    EXPECT_EQ(copy.GetType(), 20);
    EXPECT_TRUE(copy.askForName);
    EXPECT_TRUE(copy.flag);
    EXPECT_EQ(copy.time, 61.5f);
}

TEST(MessageTypes, FileDropKindsAndBaseName)
{
    // Only the text after the last dot of the last path part counts, with either slash as
    // separator, and case matters: "XML" falls to kind 8, the kind for everything unrecognised. A
    // dot in a folder name is ignored, and a leading dot belongs to the name, so ".png" is a whole
    // base name. A trailing dot is dropped.
    const struct
    {
        const char* path;
        int kind;
        const char* baseName;
    } cases[] = {
        {"level.xml", 1, "level"},
        {"level.XML", 8, "level"},
        {"shot.final.png", 7, "shot.final"},
        {"C:\\levels\\city.hie", 2, "city"},
        {"/home/me/scripts/boot.lua", 3, "boot"},
        {"a.b/readme", 8, "readme"},
        {"readme", 8, "readme"},
        {".png", 8, ".png"},
        {"/tmp/.obj", 8, ".obj"},
        {"mesh.", 8, "mesh"},
        {"", 8, ""},
    };
    for (const auto& c : cases)
    {
        const Hx::FileDrop drop(c.path);
        EXPECT_EQ(drop.kind, c.kind) << c.path;
        EXPECT_EQ(drop.GetBaseName(), c.baseName) << c.path;
    }
}

// The callback is a plain function with no object to write to, so its results are kept here.
std::vector<std::string> windowLines;

void KeepWindowLine(Hx::IMessage* message)
{
    auto* line = static_cast<Hx::LogInWindowMessage*>(message);
    // Format has to come first, because the text is read from the FormatArgs buffer and not from
    // the message.
    line->line.Format();
    // Everything is turned into an owned string during delivery, so nothing in the list points
    // back into the message. The three values follow as digits, so 0, 0 and 3 become "003".
    windowLines.push_back(std::string(line->category) + "|" + Hx::FormatArgs::Buffer() + "|" +
                          std::to_string(line->values[0]) + std::to_string(line->values[1]) +
                          std::to_string(line->values[2]));
}

TEST(MessageTypes, LogAndWindowWarningReachTheLogWindow)
{
    // The logger must exist before the first Debug call and stay until the last one.
    Debug::GlobalLogger logger;
    windowLines.clear();
    Hx::Message_System* system = Hx::Message_System::GetInstance();
    system->AddCallback(&KeepWindowLine, Hx::LogInWindowMessage::Id);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Debug::Log("level.cpp", 3, "Level::Load", "loaded %s", "city.xml");
    Debug::WindowWarning(2, "car.cpp", 40, "CarLogic::VUpdate", "heat %d", 98);
    // The first argument is printed in front of the file name; 9 is passed on to the window just
    // as 2 is.
    Debug::WindowWarning(9, "car.cpp", 41, "CarLogic::VUpdate", "quiet");
    // This one must not reach the window, which is why five calls give four expected lines.
    Debug::Warning(2, "car.cpp", 42, "CarLogic::VUpdate", "stderr only");
    // Called on the logger itself, the number comes after the function name instead of first.
    logger.VWindowWarning("gui.cpp", 7, "Gui::Draw", 1, "font %s", "missing");
    const std::string out = testing::internal::GetCapturedStdout();
    // The text is not compared, but the call is needed to end the capture.
    testing::internal::GetCapturedStderr();
    // The message system outlives this test, so the callback is taken off again to keep later log
    // lines out of windowLines.
    system->RemoveCallback(&KeepWindowLine, Hx::LogInWindowMessage::Id);

    // Standard output gets the bare text of Log only; the place and function are added for the
    // window, and warnings do not appear here.
    EXPECT_EQ(out, "loaded city.xml\n");
    const std::vector<std::string> expected = {
        "Log|1>level.cpp(3) : log in function Level::Load : loaded city.xml\n|003",
        "Warning|2>car.cpp(40) : warning in function CarLogic::VUpdate : heat 98\n|003",
        "Warning|9>car.cpp(41) : warning in function CarLogic::VUpdate : quiet\n|003",
        "Warning|1>gui.cpp(7) : warning in function Gui::Draw : font missing\n|003",
    };
    EXPECT_EQ(windowLines, expected);
}

} // namespace
