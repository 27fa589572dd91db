/*
 * Checks the text form of recorded input, from parsing through lookup by frame to writing, then
 * plays such text through the input system. The first tests need only InputRecording: text goes
 * through Read, GetFrame gives the state at a frame, and Held or FormatLine turns that state into
 * something to compare. The replay tests share a fixture whose Update runs one input frame, so the
 * n-th Update after SetReplay is checked against frame n of the text. Recorder and replay are set
 * through static functions, so the fixture clears both after each test. The last test drives a
 * whole core from a script.
 */
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/input/IInputFilter.h"
#include "hexmoor/input/InputFrame.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/InputRecorder.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/Message_System.h"
#include "tests/hexmoor/FixedStepDrive.h"
#include "tests/hexmoor/TempFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

// Parses under the source name "drive". A failed parse is reported but the recording is still
// returned, because ASSERT_TRUE returns without a value and so cannot be used in a function that
// returns one.
InputRecording Read(const std::string& text)
{
    InputRecording recording;
    std::string error;
    EXPECT_TRUE(recording.Parse(text, "drive", error)) << error;
    return recording;
}

// Walks the codes upwards, so expected lists must be in numeric order and not in the order of the
// line: "key_W key_SPACE" comes back as {key_SPACE, key_W}.
std::vector<int> Held(const InputFrame& frame)
{
    std::vector<int> codes;
    for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
        if (frame.held.test(code))
            codes.push_back(code);
    return codes;
}

TEST(InputRecording, EachLineHoldsUntilTheNextAndTheLastToTheEnd)
{
    // Blank lines and everything from a '#' are skipped. A line states the whole held set, so "21
    // key_W" lets go of key_SPACE and the bare "30" lets go of everything.
    const InputRecording drive = Read("# a drive\n"
                                      "\n"
                                      "10 key_W\n"
                                      "20 key_W key_SPACE   # jump\n"
                                      "21 key_W\n"
                                      "30\n");
    const struct
    {
        int frame;
        std::vector<int> held;
    } cases[] = {
        {1, {}},       {9, {}},       {10, {key_W}}, {19, {key_W}}, {20, {key_SPACE, key_W}},
        {21, {key_W}}, {29, {key_W}}, {30, {}},      {100000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Held(drive.GetFrame(c.frame)), c.held) << "frame " << c.frame;
    // The last frame is the number of the last line, not a count of lines; a recording without
    // lines gives 0.
    EXPECT_EQ(drive.GetLastFrame(), 30);
    EXPECT_EQ(Read("").GetLastFrame(), 0);
    // After the last line its state holds for good.
    EXPECT_EQ(Held(Read("0 key_A\n").GetFrame(5000)), std::vector<int>{key_A});
}

// Codes go by every name of the code table; a pad's codes and axes connect it.
TEST(InputRecording, NamesCodesAndPads)
{
    // The text opens with a UTF-8 byte order mark and ends its lines with CR LF; neither may
    // become part of a number or a name. Frame 6 shows none of the codes of frame 5, since its
    // line replaces them.
    const InputFrame frame = Read("\xEF\xBB\xBF"
                                  "5 key_SHIFT 0x07 mouse_SCROLL_UP mouse_SCROLL_D key_HANGUL\r\n"
                                  "6 xpad1_A xpad2_LX=-0.5 xpad3_CONNECTED xpad4_RT=+1\r\n")
                                 .GetFrame(6);
    // Two of these codes are not written in the line: xpad2_AXIS_LX_N follows from LX=-0.5 and
    // xpad4_TRIGGER_R from RT=+1. The third pad holds no code and is connected by its CONNECTED
    // word alone.
    EXPECT_EQ(Held(frame), (std::vector<int>{xpad1_A, xpad2_AXIS_LX_N, xpad4_TRIGGER_R}));
    EXPECT_TRUE(frame.connected[0] && frame.connected[1] && frame.connected[2] && frame.connected[3]);
    EXPECT_EQ(frame.axes[1][InputFrame::AxisLX], -0.5f);
    EXPECT_EQ(frame.axes[3][InputFrame::AxisRT], 1.0f);

    // One line mixes the accepted spellings: constant names, a hexadecimal code (0x07 is 7), the
    // display name mouse_SCROLL_UP beside the constant mouse_SCROLL_D, and key_HANGUL, a second
    // name for code 21.
    const InputFrame keys = Read("5 key_SHIFT 0x07 mouse_SCROLL_UP mouse_SCROLL_D key_HANGUL\n").GetFrame(5);
    EXPECT_EQ(Held(keys), (std::vector<int>{7, key_SHIFT, 21, mouse_SCROLL_U, mouse_SCROLL_D}));
    EXPECT_FALSE(keys.connected[0]);
}

// An axis holds its direction code exactly where a live pad's raw reading would: a stick past
// 10000 of 32767 (0.0683 after the dead zone), a trigger past 75 of 255.
TEST(InputRecording, AxesHoldTheirDirectionCodesPastTheLivePadThresholds)
{
    // These are neighbouring raw readings on either side of the limit: 10000 must hold no code and
    // 10001 must hold one, so a limit that is off by one step shows up.
    const float stickEdge = Input_::StickValue(10000);
    const float stickPast = Input_::StickValue(10001);
    const struct
    {
        int axis;
        float value;
        int code; // 0: none held
    } cases[] = {
        {InputFrame::AxisLX, -stickPast, xpad1_AXIS_LX_N},  {InputFrame::AxisLX, -stickEdge, 0},
        {InputFrame::AxisLY, stickPast, xpad1_AXIS_LY_P},   {InputFrame::AxisRX, 1.0f, xpad1_AXIS_RX_P},
        {InputFrame::AxisRY, -1.0f, xpad1_AXIS_RY_N},       {InputFrame::AxisRY, stickEdge, 0},
        {InputFrame::AxisLT, 76 / 255.0f, xpad1_TRIGGER_L}, {InputFrame::AxisLT, 75 / 255.0f, 0},
        {InputFrame::AxisRT, 1.0f, xpad1_TRIGGER_R},
    };
    for (const auto& c : cases)
    {
        InputFrame frame;
        frame.axes[0][c.axis] = c.value;
        // The frame sets an axis and no held code, so a code that comes back was derived from the
        // axis value while parsing. The number must survive the text exactly, or 75/255 could come
        // back on the wrong side of the limit.
        const InputFrame read = Read(InputRecording::FormatLine(1, frame)).GetFrame(1);
        EXPECT_EQ(Held(read), c.code ? std::vector<int>{c.code} : std::vector<int>{})
            << c.axis << " " << c.value;
    }
}

TEST(InputRecording, BadLinesAreReportedWithTheirNumberAndNothingChanges)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 key_W\n2 key_WW\n", "drive:2: unknown input code 'key_WW'"},
        {"60 key_W\n\n30 key_S\n", "drive:3: frame 30 comes after frame 60: frames must rise"},
        {"5 key_W\n5 key_S\n", "drive:2: frame 5 comes after frame 5: frames must rise"},
        {"key_W\n", "drive:1: a line starts with its frame number (0 to 1000000000), not 'key_W'"},
        {"-1 key_W\n", "drive:1: a line starts with its frame number (0 to 1000000000), not '-1'"},
        {"1.5\n", "drive:1: a line starts with its frame number (0 to 1000000000), not '1.5'"},
        {"99999999999\n",
         "drive:1: a line starts with its frame number (0 to 1000000000), not '99999999999'"},
        {"1 xpad1_LX=2\n", "drive:1: 'xpad1_LX=2' is out of range (sticks -1 to 1, triggers 0 to 1)"},
        {"1 xpad1_RT=-0.1\n", "drive:1: 'xpad1_RT=-0.1' is out of range (sticks -1 to 1, triggers 0 to 1)"},
        {"1 xpad1_LX=abc\n", "drive:1: no number after '=' in 'xpad1_LX=abc'"},
        {"1 xpad1_LX=nan\n", "drive:1: no number after '=' in 'xpad1_LX=nan'"},
        {"1 xpad1_LX=0,5\n", "drive:1: no number after '=' in 'xpad1_LX=0,5'"},
        {"1 xpad1_LX=\n", "drive:1: no number after '=' in 'xpad1_LX='"},
        {"1 xpad5_LX=0.5\n",
         "drive:1: unknown pad axis 'xpad5_LX' (xpad1_ to xpad4_, then LX, LY, RX, RY, LT or RT)"},
        {"1 key_W=1\n",
         "drive:1: unknown pad axis 'key_W' (xpad1_ to xpad4_, then LX, LY, RX, RY, LT or RT)"},
        {"1 xpad1_LX=0.5 xpad1_LX=0.2\n", "drive:1: 'xpad1_LX' is given twice"},
        // Constants that are range markers, not codes.
        {"1 xpad_OFFSET\n", "drive:1: unknown input code 'xpad_OFFSET'"},
        {"1 key_LAST\n", "drive:1: unknown input code 'key_LAST'"},
        {"1 INPUT_KEY_BUFFER_SIZE\n", "drive:1: unknown input code 'INPUT_KEY_BUFFER_SIZE'"},
        {"1 key_NOTAKEY\n", "drive:1: unknown input code 'key_NOTAKEY'"},
        {"1 xpad1_connected\n", "drive:1: unknown input code 'xpad1_connected'"},
        {"1 key_W drop\n", "drive:1: 'drop' needs the dropped file's path after it"},
        {"1 key_W drop  \t\r\n", "drive:1: 'drop' needs the dropped file's path after it"},
        {"drop /tmp/a.lua\n", "drive:1: a line starts with its frame number (0 to 1000000000), not 'drop'"},
        {"1 mouse_DX=1.5\n", "drive:1: 'mouse_DX=1.5' needs whole pixels from -100000 to 100000"},
        {"1 mouse_DY=100001\n", "drive:1: 'mouse_DY=100001' needs whole pixels from -100000 to 100000"},
        {"1 mouse=5\n", "drive:1: 'mouse=5' is not a pointer position (mouse=X,Y in pixels, 0 to 100000)"},
        {"1 mouse=-1,3\n",
         "drive:1: 'mouse=-1,3' is not a pointer position (mouse=X,Y in pixels, 0 to 100000)"},
        {"1 mouse=1,100001\n",
         "drive:1: 'mouse=1,100001' is not a pointer position (mouse=X,Y in pixels, 0 to 100000)"},
        {"1 mouse=1,2 mouse=3,4\n", "drive:1: 'mouse=' is given twice"},
    };
    for (const auto& c : cases)
    {
        InputRecording recording = Read("1 key_Q\n");
        std::string error;
        EXPECT_FALSE(recording.Parse(c.text, "drive", error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Held(recording.GetFrame(1)), std::vector<int>{key_Q}) << c.text;
    }
}

TEST(InputRecording, FilesReadAndMissingOnesAreReported)
{
    TempFolder folder;
    const std::string path = folder.path + "/drive.txt";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // LoadFile opens it. Errors from a file carry its path where Parse puts the given source name.
    std::ofstream(path) << "3 key_E\n4 key_EE\n";
    InputRecording recording;
    std::string error;
    EXPECT_FALSE(recording.LoadFile(path, error));
    EXPECT_EQ(error, path + ":2: unknown input code 'key_EE'");

    // Opening the stream again empties the file, so only the good line is left. The same recording
    // is used again, which shows that a failed load does not spoil it for the next one.
    std::ofstream(path) << "3 key_E\n";
    EXPECT_TRUE(recording.LoadFile(path, error)) << error;
    EXPECT_TRUE(recording.GetFrame(3).held.test(key_E));

    const std::string missing = folder.path + "/none.txt";
    EXPECT_FALSE(recording.LoadFile(missing, error));
    EXPECT_EQ(error, missing + ": cannot open: No such file or directory");
}

TEST(InputRecording, LinesAreWrittenInCodeOrderWithTheShortestExactNumbers)
{
    // The codes are set out of order to show that writing sorts them. A pad gets the CONNECTED
    // word only when nothing else in the line implies it: xpad1 has a button and an axis, xpad2
    // has nothing else, and xpad3 is named by its axis although its connected flag is unset.
    InputFrame frame;
    frame.held.set(key_W);
    frame.held.set(key_SPACE);
    frame.held.set(xpad1_A);
    frame.connected[0] = true;
    frame.axes[0][InputFrame::AxisLX] = -0.5f;
    frame.connected[1] = true;
    frame.axes[2][InputFrame::AxisRT] = 0.25f;
    EXPECT_EQ(InputRecording::FormatLine(7, frame),
              "7 key_SPACE key_W xpad1_A xpad1_LX=-0.5 xpad2_CONNECTED xpad3_RT=0.25");
    // An empty frame is still written as its bare number, which reads back as a line that releases
    // everything.
    EXPECT_EQ(InputRecording::FormatLine(1, InputFrame()), "1");

    // Any reading of a live pad reads back as the very same float.
    for (int raw : {-32768, -20001, 8332, 12345, 32767})
    {
        InputFrame stick;
        stick.axes[0][InputFrame::AxisRY] = Input_::StickValue(static_cast<int16_t>(raw));
        // The low byte of the stick's raw value serves as a trigger reading: the five values give
        // 0, 223, 140, 57 and 255, which covers both ends and both sides of the trigger limit of
        // 75.
        stick.axes[0][InputFrame::AxisLT] = (raw & 255) / 255.0f;
        const InputFrame read = Read(InputRecording::FormatLine(1, stick)).GetFrame(1);
        EXPECT_EQ(read.axes[0][InputFrame::AxisRY], stick.axes[0][InputFrame::AxisRY]) << raw;
        EXPECT_EQ(read.axes[0][InputFrame::AxisLT], stick.axes[0][InputFrame::AxisLT]) << raw;
    }
}

// Kept at file level because the message callback is a plain function with no object to store
// into. The test that uses it empties it after every frame.
std::vector<FileDrop> inbox;

// The cast is unchecked and holds only because the callback is registered for FileDrop::Id alone.
// The message is copied, so the test does not depend on how long the original lives.
void Inbox(IMessage* message)
{
    inbox.push_back(*static_cast<FileDrop*>(message));
}

class InputReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input.VInitialize();
        Input_::SetDevKeysEnabled(true);
    }
    // The tests pass the addresses of local recorders and recordings, which are gone once the test
    // body returns. Clearing both here also covers a body left early by a failed ASSERT.
    void TearDown() override
    {
        Input_::SetReplay(nullptr);
        Input_::SetRecorder(nullptr);
    }
    void Update() { input.VUpdate(1 / 60.0f); }

    Input_ input;
};

// A live session is recorded, then replayed: frame by frame the input system holds the same
// codes, and recording the replay gives the same text.
TEST_F(InputReplayTest, RecordingThenReplayingGivesTheSameCodesEveryFrame)
{
    InputRecorder live;
    Input_::SetRecorder(&live);
    std::vector<std::vector<int>> seen;
    // Reads the codes through the input system as a game would, not from the recording. Code 0 is
    // left out, as it stands for no key.
    auto capture = [&]
    {
        std::vector<int> codes;
        for (int code = 1; code < INPUT_KEY_BUFFER_SIZE; ++code)
            if (Input_::GetKeyState(code))
                codes.push_back(code);
        seen.push_back(codes);
    };
    // Frame by frame: what the devices deliver before each update.
    const std::vector<std::function<void()>> session = {
        [] {},
        [] { Input_::HandleKey(key_W, true); },
        [] {},
        [] { Input_::HandleKey(key_SPACE, true); },
        []
        {
            Input_::HandleKey(key_SPACE, false);
            Input_::HandleMouseWheel(0, 1);
        },
        [] { Input_::HandleMouseButton(mouse_BUTTON1, true); },
        []
        {
            Input_::HandleKey(key_A, true);
            Input_::HandleKey(key_A, false);
        },
        []
        {
            Input_::HandleKey(key_W, false);
            Input_::HandleMouseButton(mouse_BUTTON1, false);
        },
        [] {},
    };
    for (const auto& deliver : session)
    {
        deliver();
        Update();
        capture();
    }
    Input_::SetRecorder(nullptr);
    const std::vector<std::vector<int>> liveCodes = seen;
    // A line is written only when the state changes. Frame 1 is written although it is empty,
    // while frames 3, 7 and 9 repeat the state before them and get no line.
    EXPECT_EQ(live.GetText(),
              "# tarvic input: frame, input codes held, pad axes (hexmoor/input/INPUT-RECORDING.md)\n"
              "1\n"
              "2 key_W\n"
              "4 key_SPACE key_W\n"
              "5 key_W mouse_SCROLL_UP\n"
              "6 key_W mouse_BUTTON1\n"
              "8\n");

    InputRecording recording;
    std::string error;
    ASSERT_TRUE(recording.Parse(live.GetText(), "live", error)) << error;
    InputRecorder replayed;
    Input_::SetRecorder(&replayed);
    Input_::SetReplay(&recording);
    seen.clear();
    for (size_t frame = 0; frame < session.size(); ++frame)
    {
        Input_::HandleKey(key_D, true); // the devices are not heard during a replay
        Update();
        capture();
    }
    EXPECT_EQ(seen, liveCodes);
    EXPECT_EQ(replayed.GetText(), live.GetText());
}

// A drop line holds its codes like any line and drops its path, which runs to the line end with
// its blanks, quotes and '#', once, in that frame; mouse motion repeats every frame of its line.
TEST_F(InputReplayTest, ReplayedDropsArriveOnceAndMouseMotionEveryFrame)
{
    const std::string hostile = "/tmp/x'); os.execute('touch /tmp/pwned')--  #1.lua";
    // At 3009 characters, this path would show a reader that cuts paths to a short fixed length.
    const std::string longPath = "/tmp/" + std::string(3000, 'n') + ".obj";
    InputRecording recording;
    std::string error;
    // The blank and the carriage return after the first path are trimmed, as the comparison with
    // the bare path shows. Both "/no.lua" drops stand behind a '#', so exactly two drops are
    // expected.
    ASSERT_TRUE(recording.Parse("2 key_W mouse_DX=4 mouse_DY=-2\n"
                                "4 key_W drop " +
                                    hostile + " \r\n5 drop " + longPath +
                                    "\n# drop /no.lua\n6 key_E #drop /no.lua\n",
                                "drops", error))
        << error;
    std::vector<std::pair<int, FileDrop>> seen;
    Message_System::GetInstance()->AddCallback(&Inbox, FileDrop::Id);
    Input_::SetReplay(&recording);
    std::vector<std::pair<int, int>> motion;
    for (int frame = 1; frame <= 6; ++frame)
    {
        Update();
        // The inbox is emptied right after each update, so every drop is tagged with the frame
        // that delivered it; a drop repeated in a later frame would raise the count above two.
        for (const FileDrop& drop : inbox)
            seen.emplace_back(frame, drop);
        inbox.clear();
        motion.emplace_back(Input_::GetMouseDeltaX(), Input_::GetMouseDeltaY());
    }
    // Removed before the ASSERT below, which would otherwise return on failure and leave the
    // callback registered for later tests.
    Message_System::GetInstance()->RemoveCallback(&Inbox, FileDrop::Id);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 4);
    EXPECT_EQ(seen[0].second.path, hostile);
    EXPECT_EQ(seen[0].second.kind, 3);
    EXPECT_EQ(seen[1].first, 5);
    EXPECT_EQ(seen[1].second.path, longPath);
    EXPECT_EQ(seen[1].second.kind, 6);
    EXPECT_TRUE(recording.GetFrame(4).held.test(key_W));
    EXPECT_FALSE(recording.GetFrame(5).held.test(key_W));
    EXPECT_EQ(motion, (std::vector<std::pair<int, int>>{{0, 0}, {4, -2}, {4, -2}, {0, 0}, {0, 0}, {0, 0}}));
    // Motion is written back as it reads.
    InputFrame moved;
    moved.mouseDX = -7;
    moved.mouseDY = 3;
    EXPECT_EQ(InputRecording::FormatLine(9, moved), "9 mouse_DX=-7 mouse_DY=3");
    EXPECT_EQ(Read(InputRecording::FormatLine(9, moved)).GetFrame(9), moved);
}

// A replay gives pads exactly: connection, axes and the analog actions bound to them.
// Counts what reaches it and hides the presses of one code, as the tweak bars do with a click
// that lands on a bar.
class HidingFilter : public IInputFilter
{
public:
    String GetName() override { return String("HidingFilter"); }
    // A press is a 1 in pressed, a release is a 0 in releaseMask. Writing 0 and 1 back after
    // counting turns both into "nothing happened", so the code is hidden in both directions.
    void Filter(unsigned char* pressed, unsigned char* releaseMask) override
    {
        presses += pressed[mouse_BUTTON1];
        releases += releaseMask[mouse_BUTTON1] == 0;
        pressed[mouse_BUTTON1] = 0;
        releaseMask[mouse_BUTTON1] = 1;
    }
    int presses = 0;
    int releases = 0;
};

// The pointer holds from line to line and its moves are the mouse motion; a replayed click
// passes the input filters once as a press and once as a release, and what a filter hides the
// game never sees. Recording the replay writes the pointer back, with the hidden click.
TEST_F(InputReplayTest, ReplayedPointerMovesAndClicksPassTheFilters)
{
    // The pointer is kept to read the counts later. The test does not delete the filter itself,
    // and last uses it before the VShutdown at the end.
    auto* filter = new HidingFilter;
    Input_::AddInputFilter(filter);
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(recording.Parse("1 mouse=100,200\n2 mouse_BUTTON1 mouse=130,190\n3 mouse_BUTTON1\n4\n",
                                "pointer", error))
        << error;
    InputRecorder again;
    Input_::SetRecorder(&again);
    Input_::SetReplay(&recording);
    const struct
    {
        // The motion is the difference between successive pointer positions: 130-100 gives 30 and
        // 190-200 gives -10. The first position has nothing before it in the recording and so
        // counts as no motion.
        int x, y, dx, dy;
    } frames[] = {{100, 200, 0, 0}, {130, 190, 30, -10}, {130, 190, 0, 0}, {130, 190, 0, 0}};
    for (const auto& f : frames)
    {
        Update();
        EXPECT_EQ(Input_::GetPointerPosition().x, static_cast<float>(f.x));
        EXPECT_EQ(Input_::GetPointerPosition().y, static_cast<float>(f.y));
        EXPECT_EQ(Input_::GetMouseDeltaX(), f.dx);
        EXPECT_EQ(Input_::GetMouseDeltaY(), f.dy);
        EXPECT_FALSE(Input_::GetKeyState(mouse_BUTTON1));
    }
    // The button is held in frames 2 and 3, yet the filter may see one press only, in frame 2, and
    // one release, in frame 4.
    EXPECT_EQ(filter->presses, 1);
    EXPECT_EQ(filter->releases, 1);
    EXPECT_NE(again.GetText().find("\n2 mouse_BUTTON1 mouse=130,190\n4 mouse=130,190\n"), std::string::npos)
        << again.GetText();
    input.VShutdown();
}

// The game may move a replay's pointer, as the menus put a waking mouse on the focused item: it
// stays there while the lines leave the pointer where they had it, and a line that moves the
// pointer takes it on from there. The motion is the lines' own moves.
TEST_F(InputReplayTest, AGameMovedPointerStaysUntilALineMovesIt)
{
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(
        recording.Parse("1 mouse=100,200\n3 key_W mouse=100,200\n5 mouse=130,190\n", "pointer", error))
        << error;
    Input_::SetReplay(&recording);
    Update();
    // Placed after frame 1, so the loop below starts at frame 2.
    Input_::SetPointerPosition(Vec2(640.0f, 360.0f));
    const struct
    {
        int x, y, dx, dy;
    } frames[] = {
        {640, 360, 0, 0}, {640, 360, 0, 0}, {640, 360, 0, 0}, {130, 190, 30, -10}, {130, 190, 0, 0}};
    for (const auto& f : frames)
    {
        Update();
        EXPECT_EQ(Input_::GetPointerPosition().x, static_cast<float>(f.x));
        EXPECT_EQ(Input_::GetPointerPosition().y, static_cast<float>(f.y));
        EXPECT_EQ(Input_::GetMouseDeltaX(), f.dx);
        EXPECT_EQ(Input_::GetMouseDeltaY(), f.dy);
    }
}

TEST_F(InputReplayTest, ReplayedPadsDriveAnalogAndDigitalActions)
{
    // The action is bound to the code for the negative direction but reads the signed value of the
    // axis, -0.75 below.
    Input_::BindAnalog("Steer", xpad1_AXIS_LX_N);
    Input_::BindDigital("Gas", xpad1_TRIGGER_R);
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(recording.Parse("2 xpad1_LX=-0.75 xpad1_RT=0.5\n3 xpad2_CONNECTED\n", "pads", error))
        << error;
    Input_::SetReplay(&recording);

    // Frame 1 lies before the first line, so no pad is connected yet.
    Update();
    EXPECT_FALSE(Input_::GetPad(0)->connected);
    Update();
    EXPECT_TRUE(Input_::GetPad(0)->connected);
    EXPECT_EQ(Input_::GetXPadAxisLX(0), -0.75f);
    EXPECT_EQ(Input_::GetXPadAxisRTrig(0), 0.5f);
    EXPECT_EQ(Input_::GetAnalog("Steer"), -0.75f);
    // The trigger's 0.5 is past 75/255, about 0.29, so its code is held and the digital action
    // fires.
    EXPECT_TRUE(Input_::GetDigitalTriggered("Gas"));
    Update();
    EXPECT_FALSE(Input_::GetPad(0)->connected);
    EXPECT_TRUE(Input_::GetPad(1)->connected);
    EXPECT_EQ(Input_::GetAnalog("Steer"), 0.0f);
    EXPECT_TRUE(Input_::GetDigitalReleased("Gas"));
}

TEST_F(InputReplayTest, RecordingsStreamToTheirFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/session.txt";
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    Input_::SetRecorder(&recorder);
    Update();
    Input_::HandleKey(key_R, true);
    Update();
    // The file is read while the recorder still has it open, so each line must reach the file
    // during the update that makes it, not when the recorder closes.
    std::ifstream file(path);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, recorder.GetText());
    EXPECT_NE(written.find("\n2 key_R\n"), std::string::npos) << written;

    EXPECT_FALSE(recorder.Open(folder.path + "/no/such.txt", error));
    EXPECT_EQ(error, folder.path + "/no/such.txt" + ": cannot create: No such file or directory");
}

// Notes what a component updated after the input system would see each frame.
class ActionProbe : public ISystem
{
public:
    const char* VName() override { return "Probe"; }
    void VReadConfig(ConfigFile&) override {}
    void VInitialize() override {}
    void VShutdown() override {}
    // Takes one sample of each kind per update, so index i in all three lists belongs to frame i +
    // 1.
    void VUpdate(float dt) override
    {
        steps.push_back(dt);
        gas.push_back(Input_::GetAnalog("Gas"));
        jumps.push_back(Input_::GetDigitalTriggered("Jump"));
    }

    std::vector<float> steps;
    std::vector<float> gas;
    std::vector<bool> jumps;
};

// The drive of a test: a built core runs a scripted input at exactly 1/60 s a frame.
TEST(FixedStepDrive, RunsAScriptThroughABuiltCore)
{
    Core* core = Core::Create();
    {
        core->AddSystem(new Input_, true);
        ActionProbe probe;
        core->AddSystem(&probe, false);
        core->InitializeSystems();
        // The first key pulls the action to -1 and the second to 1.
        Input_::BindAnalog("Gas", key_S, key_W);
        Input_::BindDigital("Jump", key_SPACE);

        FixedStepDrive drive(*core);
        ASSERT_TRUE(drive.Load("2 key_W\n4 key_W key_SPACE\n5 key_S\n"));
        drive.Run(6);
        EXPECT_EQ(drive.GetFrame(), 6);
        // Compared exactly, so the step must be the same float in all six frames and not drift
        // with the clock.
        EXPECT_EQ(probe.steps, std::vector<float>(6, static_cast<float>(1 / 60.0)));
        EXPECT_EQ(probe.gas, (std::vector<float>{0, 1, 1, 1, -1, -1}));
        EXPECT_EQ(probe.jumps, (std::vector<bool>{false, false, false, true, false, false}));
    }
    // Comes after the inner block, so the drive built on the core has ended before the core is
    // destroyed.
    Core::Destroy();
}

} // namespace
