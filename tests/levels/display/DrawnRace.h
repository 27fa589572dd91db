#pragma once
#include "graphics/GraphicsManager_.h"
#include "tests/graphics/WindowedGraphics.h"
#include "tests/levels/RaceFixture.h"

#include <memory>

// A scripted race drawn by the real renderer in an X window of a chosen size.
class DrawnRace : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartGraphics(graphics));
    }
    void TearDown() override
    {
        RaceFixture::TearDown();
        graphics.reset();
    }

    // A frame of the race, drawn or not: a picture needs only its own frame drawn.
    void Frame(bool drawn)
    {
        drive->Run(1);
        graphics->SetDrawing(drawn);
        testing::internal::CaptureStdout();
        graphics->VUpdate(1.0f / 60.0f);
        testing::internal::GetCapturedStdout();
        graphics->SetDrawing(true);
    }

    std::unique_ptr<Vo::GraphicsManager_> graphics;
};
