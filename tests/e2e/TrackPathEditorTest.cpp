#include "levels/TrackPath.h"
#include "tests/e2e/EditorTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The editor over the first race, its Tracks/ a folder of the tree's own holding a copy of the
// race's track.
class TrackEditorTree : public EditorTree
{
public:
    TrackEditorTree() : EditorTree("track-editor")
    {
        namespace fs = std::filesystem;
        const fs::path tracks = tree.root / "data" / "Tracks";
        fs::remove(tracks);
        fs::create_directories(tracks);
        fs::copy_file(TARVIC_SOURCE_DIR "/content/Tracks/campaign_1.trk", tracks / "campaign_1.trk");
    }

    std::filesystem::path Track(const std::string& name) const
    {
        return tree.root / "data" / "Tracks" / (name + ".trk");
    }
};

// Recorded input built frame by frame: each step starts where the last one ended.
class Recording
{
public:
    explicit Recording(int frame) : frame(frame) {}

    // A key, or keys held together, down for one frame.
    Recording& Tap(const std::string& keys)
    {
        text += std::to_string(frame) + " " + keys + "\n" + std::to_string(frame + 1) + "\n";
        frame += 3;
        return *this;
    }

    // A left click at (x, y) of the screen.
    Recording& Click(int x, int y)
    {
        const std::string at = " mouse=" + std::to_string(x) + "," + std::to_string(y) + "\n";
        text += std::to_string(frame) + at + std::to_string(frame + 2) + " mouse_BUTTON1" + at +
                std::to_string(frame + 4) + at;
        frame += 6;
        return *this;
    }

    // The text of the bar field at (x, y) replaced: a click, Ctrl+A (Ctrl down a frame first),
    // the lower-case letters typed, Enter.
    Recording& Retype(int x, int y, const std::string& value)
    {
        Click(x, y);
        text += std::to_string(frame) + " key_CONTROL\n" + std::to_string(frame + 1) +
                " key_CONTROL key_A\n" + std::to_string(frame + 2) + "\n";
        frame += 4;
        for (const char c : value)
            Tap(std::string("key_") + static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        return Tap("key_RETURN");
    }

    // The left button pressed at (x, y), held while the pointer goes to (toX, toY), released.
    Recording& Drag(int x, int y, int toX, int toY)
    {
        const auto at = [](int px, int py)
        { return " mouse=" + std::to_string(px) + "," + std::to_string(py) + "\n"; };
        text += std::to_string(frame) + at(x, y);
        for (int step = 0; step <= 4; ++step)
            text += std::to_string(frame + 2 + step * 2) + " mouse_BUTTON1" +
                    at(x + (toX - x) * step / 4, y + (toY - y) * step / 4);
        text += std::to_string(frame + 12) + at(toX, toY);
        frame += 14;
        return *this;
    }

    Recording& Wait(int frames)
    {
        frame += frames;
        return *this;
    }

    std::string text;
    int frame;
};

// The header values and the counts of a track file, and its bytes.
struct TrackFile
{
    uint32_t start = 0;
    uint32_t points = 0;
    uint32_t edges = 0;
    std::string bytes;
};

TrackFile ReadTrack(const std::filesystem::path& path)
{
    TrackFile file;
    file.bytes = ReadFile(path.string());
    if (file.bytes.size() < 22)
        return file;
    std::memcpy(&file.start, file.bytes.data() + 10, 4);
    std::memcpy(&file.points, file.bytes.data() + 18, 4);
    if (file.bytes.size() >= 26 + 16 * size_t{file.points})
        std::memcpy(&file.edges, file.bytes.data() + 22 + 16 * size_t{file.points}, 4);
    return file;
}

// In the editor over the first race, the bar of the object "track" (opened by name, its
// Transform group folded and the bar drawn out to show every entry): "Add Point" puts a point at
// the editor cursor (on the car), "SelectEdge" takes the stretch nearest to it, "ConnectPoints"
// joins that stretch's end to the new point, and "SaveTrackData" under a new "Track Name" writes
// the edited path beside the race's own, which stays as it was. "ToggleTrackBounds" shows the
// corridors: the picture keeps the road's centre line in magenta and its boxes in blue.
TEST(TrackPathEditor, TheTracksBarEditsAndSavesThePath)
{
    const TrackEditorTree tree;
    const TrackFile original = ReadTrack(tree.Track("campaign_1"));
    ASSERT_GT(original.edges, 0u);
    Recording keys(200);
    keys.Tap("key_ALT key_TILDA").Wait(20).Retype(860, 248, "track").Click(893, 202).Wait(10);
    keys.Click(58, 96).Wait(4).Drag(257, 352, 257, 740).Wait(10);
    keys.Click(104, 202).Click(108, 225).Click(118, 363);
    keys.Retype(120, 432, "edited").Click(118, 478).Click(132, 501).Wait(20);
    // Every frame is drawn: the bars read the mouse only in drawn frames, and with gaps between
    // them a click on an object's bar closed it.
    const std::string out = tree.Play("edit", keys.text, keys.frame, "track_path_editor", 1);

    const TrackFile edited = ReadTrack(tree.Track("edited"));
    ASSERT_EQ(edited.points, original.points + 1) << out.substr(0, 3000);
    ASSERT_EQ(edited.edges, original.edges + 1);
    ASSERT_EQ(edited.bytes.size(), 26 + 16 * size_t{edited.points} + 56 * size_t{edited.edges});
    EXPECT_EQ(edited.start, original.start);
    TrackPath::Edge added;
    std::memcpy(&added, edited.bytes.data() + edited.bytes.size() - sizeof added, sizeof added);
    EXPECT_EQ(added.to, static_cast<int32_t>(original.points));
    EXPECT_GE(added.from, 0);
    EXPECT_LT(added.from, static_cast<int32_t>(original.points));
    EXPECT_GT(added.length, 0.0f);
    EXPECT_EQ(ReadTrack(tree.Track("campaign_1")).bytes, original.bytes);
}

} // namespace
