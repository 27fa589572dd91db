#include "graphics/GraphicsManager_.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

Vo::Particle Make(float life, float seed)
{
    Vo::Particle p = {};
    for (int i = 0; i < 19; ++i)
        p.f[i] = seed + static_cast<float>(i);
    p.f[13] = life;
    return p;
}

TEST(ParticlePool, ParticlesMoveAgeAndDie)
{
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    Vo::Particle moving = {};
    moving.f[9] = 1.0f;
    moving.f[10] = 2.0f;
    moving.f[12] = -10.0f;
    moving.f[16] = 4.0f;
    moving.f[14] = 6.0f;
    moving.f[15] = 8.0f;
    moving.f[13] = 1.0f;
    graphics->particles[0] = moving;
    // Slot 1 runs out of life exactly; the last particle takes its place, is moved in the
    // same pass and dies too; then the one before it takes the slot and lives on.
    graphics->particles[1] = Make(0.25f, 100.0f);
    graphics->particles[2] = Make(5.0f, 300.0f);
    graphics->particles[3] = Make(0.1f, 200.0f);
    graphics->liveParticles = 4;
    graphics->UpdateParticles(0.25f);

    ASSERT_EQ(graphics->liveParticles, 2u);
    const float* f = graphics->particles[0].f;
    EXPECT_FLOAT_EQ(f[0], 0.25f);
    EXPECT_FLOAT_EQ(f[1], 0.5f);
    EXPECT_FLOAT_EQ(f[11], -2.5f);
    EXPECT_FLOAT_EQ(f[2], -0.625f); // with the vertical velocity of this step
    EXPECT_FLOAT_EQ(f[3], 1.0f);
    EXPECT_FLOAT_EQ(f[4], 1.5f);
    EXPECT_FLOAT_EQ(f[8], 2.0f);
    EXPECT_FLOAT_EQ(f[13], 0.75f);
    EXPECT_FLOAT_EQ(graphics->particles[1].f[13], 4.75f);
    EXPECT_FLOAT_EQ(graphics->particles[1].f[5], 305.0f);
    // The instance array holds floats 0-8 of every live particle in order.
    EXPECT_FLOAT_EQ(graphics->particleInstanceData[0], 0.25f);
    EXPECT_FLOAT_EQ(graphics->particleInstanceData[9 + 5], 305.0f);
}

TEST(ParticlePool, StagedParticlesJoinWhileThereIsRoom)
{
    auto graphics = std::make_unique<Vo::GraphicsManager_>();
    for (unsigned i = 0; i < Vo::GraphicsManager_::MaxParticles - 2; ++i)
        graphics->particles[i] = Make(10.0f, 0.0f);
    graphics->liveParticles = Vo::GraphicsManager_::MaxParticles - 2;

    unsigned room = 0;
    Vo::Particle* space = graphics->GetStagingSpace(room);
    EXPECT_EQ(room, Vo::GraphicsManager_::MaxParticles);
    for (int i = 0; i < 5; ++i)
        space[i] = Make(1.0f, 1000.0f + static_cast<float>(i));
    graphics->AddStaged(5);
    graphics->GetStagingSpace(room);
    EXPECT_EQ(room, Vo::GraphicsManager_::MaxParticles - 5);

    graphics->UpdateParticles(0.0f);
    EXPECT_EQ(graphics->liveParticles, Vo::GraphicsManager_::MaxParticles);
    EXPECT_EQ(graphics->stagedCount, 0u);
    EXPECT_FLOAT_EQ(graphics->particles[Vo::GraphicsManager_::MaxParticles - 1].f[0], 1001.0f);
}

} // namespace
