#pragma once
#include "hexmoor/input/Input_.h"
#include "tests/scripting/ScriptFixture.h"

// A script state beside a live, initialised input system; Update runs one frame of it.
class InputScriptFixture : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        input.VInitialize();
    }
    void Update() { input.VUpdate(0.016f); }

    Hx::Input_ input;
};
