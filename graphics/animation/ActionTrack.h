#pragma once
#include <cstdint>
#include <vector>

enum ActionTrackKind : int
{
    ActionTrack_Rotation = 0,
    ActionTrack_Position = 1,
    ActionTrack_Scale = 2,
    ActionTrack_Ignored = 3,
};

// One track of a channel: every frame's key of one kind, relative to the bind pose.
struct ActionTrack
{
    int kind = ActionTrack_Ignored;
    uint32_t byteSize = 0;
    std::vector<uint8_t> values;
};
