#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

// The developers' way into the fly camera: with the developer keys on, F2 makes a "DebugCamera"
// where the current camera stands and looks through it; F2 again removes it, and the camera
// that was current before is current again.
class DebugCameraSwitch
{
public:
    static constexpr const char* Blueprint = "DebugCamera";

    // Reads F2 once a frame.
    void Update();
    void Toggle();
    bool IsOn() const { return flyCamera.get() != nullptr; }

private:
    Hx::GameObjectHandle flyCamera;
};
