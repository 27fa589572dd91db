#pragma once
#include "hexmoor/core/Core.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"

#include <gtest/gtest.h>
#include <string>

// Drives a built core (one that holds the input system) as `tarvic --fixed-step --input` does:
// every frame exactly 1/60 s, the input of an input recording (hexmoor/input/INPUT-RECORDING.md)
// in place of the devices. Frame 1 of the recording is the first frame run after loading it.
class FixedStepDrive
{
public:
    explicit FixedStepDrive(Hx::Core& core) : core(core) { core.UseFixedStep(60); }
    ~FixedStepDrive() { Hx::Input_::SetReplay(nullptr); }
    FixedStepDrive(const FixedStepDrive&) = delete;
    FixedStepDrive& operator=(const FixedStepDrive&) = delete;

    // False, and the test fails with the file's line and reason, when the text does not read.
    bool Load(const std::string& text) { return Replay(recording.Parse(text, "drive", error)); }
    bool LoadFile(const std::string& path) { return Replay(recording.LoadFile(path, error)); }

    // Runs that many frames, fewer when the core quits.
    void Run(int frames)
    {
        for (int i = 0; i < frames && !core.GetQuit(); ++i)
        {
            core.Update();
            ++frame;
        }
    }

    // Frames run since the recording was loaded.
    int GetFrame() const { return frame; }
    const Hx::InputRecording& GetRecording() const { return recording; }

private:
    bool Replay(bool loaded)
    {
        EXPECT_TRUE(loaded) << error;
        EXPECT_NE(Hx::Input_::GetInstance(), nullptr) << "the core has no input system to replay through";
        if (!loaded)
            return false;
        Hx::Input_::SetReplay(&recording);
        frame = 0;
        return true;
    }

    Hx::Core& core;
    Hx::InputRecording recording;
    std::string error;
    int frame = 0;
};
