#include "graphics/Particle.h"
#include "hexmoor/math/Rand.h"
#include "tests/graphics/SceneFixture.h"

#include <cmath>

namespace
{

class ParticleEmitterTest : public SceneFixture
{
protected:
    // An emitter with no spreads at the position, straight up at speed 2, living one second.
    ParticleEmitter* MakeEmitter(const Hx::Vec3& position, float frequency,
                                 const Hx::Mtx33& orientation = Hx::Mtx33::Identity())
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        object->GetTransform().SetOrient(orientation);
        object->GetTransform().UpdateHierarchy();
        ParticleEmitter* emitter = object->AddComponent<ParticleEmitter>();
        emitter->spawnFrequency = frequency;
        emitter->particleLifetime = 1.0f;
        emitter->direction = Hx::Vec3(0, 0, 1);
        emitter->speed = 2.0f;
        emitter->colorIndex = 1.0f;
        emitter->textureIndex = 1.0f;
        emitter->sizeIntensity = 0.5f;
        emitter->colorIntensity = 1.0f;
        object->Initialize(0);
        return emitter;
    }

    Vo::Particle out[32] = {};
};

TEST_F(ParticleEmitterTest, EmitsWhatItOwesAtItsRate)
{
    // 4 a second for an eighth of a second owes half a particle, then one.
    ParticleEmitter* slow = MakeEmitter(Hx::Vec3(), 4.0f);
    EXPECT_EQ(ParticleEmitter::EmitParticles(*slow, 0.125f, out, 32), 0u);
    EXPECT_FLOAT_EQ(slow->accumulator, 0.5f);
    EXPECT_EQ(ParticleEmitter::EmitParticles(*slow, 0.125f, out, 32), 1u);
    EXPECT_FLOAT_EQ(slow->accumulator, 0.0f);
    // Colour row 1 is the centre of the first of 64 rows.
    EXPECT_FLOAT_EQ(out[0].f[5], 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(out[0].f[4], 1.0f / 128.0f);

    // 600 a second for 0.016 s: 9 particles (9.6 truncated), spread back along the path from
    // the last emission point, each pre-aged by its share of the frame.
    ParticleEmitter* fast = MakeEmitter(Hx::Vec3(9, 0, 0), 600.0f);
    fast->previousPoint = Hx::Vec3(0, 0, 0);
    ASSERT_EQ(ParticleEmitter::EmitParticles(*fast, 0.016f, out, 32), 9u);
    EXPECT_NEAR(fast->accumulator, 0.6f, 1e-4f);
    const float* last = out[8].f;
    const float tau = 8.0f * 0.016f / 9.0f;
    EXPECT_NEAR(last[0], 9.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(last[2], 2.0f * tau, 1e-6f);
    EXPECT_NEAR(last[3], tau, 1e-6f);
    EXPECT_NEAR(last[13], 1.0f - tau, 1e-6f);
    EXPECT_FLOAT_EQ(last[11], 2.0f);
    EXPECT_FLOAT_EQ(out[0].f[0], 9.0f);
    EXPECT_TRUE(fast->previousPoint == Hx::Vec3(9, 0, 0));

    // Room for 3 of 5: the other 2 stay owed.
    ParticleEmitter* full = MakeEmitter(Hx::Vec3(), 50.0f);
    EXPECT_EQ(ParticleEmitter::EmitParticles(*full, 0.1f, out, 3), 3u);
    EXPECT_NEAR(full->accumulator, 2.0f, 1e-5f);
    EXPECT_EQ(ParticleEmitter::EmitParticles(*full, 0.0f, out, 32), 2u);
}

TEST_F(ParticleEmitterTest, SpreadsFollowTheGeneratorAndTheTurnedDirection)
{
    // Turned a quarter about z: the emitter's +x is the world's +y.
    ParticleEmitter* turned = MakeEmitter(Hx::Vec3(), 100.0f, Hx::Mtx33::RotateZ(1.5707964f));
    turned->direction = Hx::Vec3(1, 0, 0);
    ASSERT_EQ(ParticleEmitter::EmitParticles(*turned, 0.1f, out, 32), 10u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(out[i].f[9], 0.0f, 1e-5f);
        EXPECT_NEAR(out[i].f[10], 2.0f, 1e-5f);
    }

    // Angle 90 spreads every axis by up to 1; spreads are steps of 1/1024 in [-1, 1).
    turned->angle = 90.0f;
    turned->textureIndexRandomness = 1.0f;
    Hx::SRand(7);
    ASSERT_EQ(ParticleEmitter::EmitParticles(*turned, 0.1f, out, 32), 10u);
    bool spread = false;
    for (int i = 0; i < 10; ++i)
    {
        const float vx = out[i].f[9] / 2.0f;
        EXPECT_GE(vx, -1.0f);
        EXPECT_LT(vx, 1.0f);
        spread = spread || std::fabs(vx) > 0.01f;
        const float r = out[i].f[4] * 64.0f + 0.5f - 1.0f;
        EXPECT_GE(r, -1.0f);
        EXPECT_LT(r, 1.0f);
        EXPECT_NEAR(r * 1024.0f, std::round(r * 1024.0f), 1e-2f);
    }
    EXPECT_TRUE(spread);
    // The same seed gives the same particles.
    const float first = out[0].f[9];
    Hx::SRand(7);
    ParticleEmitter::EmitParticles(*turned, 0.1f, out, 32);
    EXPECT_FLOAT_EQ(out[0].f[9], first);
}

// Every particle divides by its lifetime: without a positive one nothing comes out and
// nothing is owed.
TEST_F(ParticleEmitterTest, ALifetimeThatIsNotPositiveEmitsNothing)
{
    ParticleEmitter* broken = MakeEmitter(Hx::Vec3(), 100.0f);
    for (float lifetime : {0.0f, -1.0f, NAN})
    {
        broken->particleLifetime = lifetime;
        EXPECT_EQ(ParticleEmitter::EmitParticles(*broken, 1.0f, out, 32), 0u);
        EXPECT_FLOAT_EQ(broken->accumulator, 0.0f);
    }
}

// The sample level's exhaust, sparks and boost rings fill the shared pool at their rates,
// never past its size, and all of it is one instanced draw.
TEST_F(ParticleEmitterTest, TheSampleLevelFillsThePoolAndDrawsItInstanced)
{
    ASSERT_NE(LoadLevel("Levels/effects.xml"), nullptr);
    ASSERT_EQ(graphics->emitterList.Count(), 3);
    // 60, 120 and 5 a second for a tenth of a second: 6, 12 and none.
    Frame(0.1f);
    EXPECT_EQ(graphics->liveParticles, 18u);
    const unsigned withParticles = graphics->drawCalls;
    Frame(0.1f);
    EXPECT_EQ(graphics->liveParticles, 37u);
    EXPECT_EQ(graphics->drawCalls, withParticles);
    Hx::GameObject* eye = graphics->cameraObject.getNonConst();
    ASSERT_NE(eye, nullptr);
    viewer = static_cast<Camera*>(eye->GetComponent(Camera::ComponentId));
    unsigned x = 0;
    unsigned y = 0;
    ASSERT_TRUE(Project(Hx::Vec3(0, 0, 1.2f), x, y));
    const Rgba sparks = Pixel(x, y);

    // A burst far beyond the pool: it fills the pool and the rest stays owed.
    ParticleEmitter* burst = MakeEmitter(Hx::Vec3(0, 0, 1), 1.0e6f);
    Frame(0.1f);
    EXPECT_EQ(graphics->liveParticles, Vo::GraphicsManager_::MaxParticles);
    EXPECT_GT(burst->accumulator, 70000.0f);
    EXPECT_EQ(graphics->drawCalls, withParticles);
    EXPECT_TRUE(graphics->SaveScreenshot((std::string(TARVIC_ARTIFACT_DIR) + "/particles.png").c_str()));
    const Rgba crowded = Pixel(x, y);
    EXPECT_GT(crowded[0] + crowded[1] + crowded[2], sparks[0] + sparks[1] + sparks[2]);
    Frame(0.1f);
    EXPECT_LE(graphics->liveParticles, Vo::GraphicsManager_::MaxParticles);

    // Without emitters and particles there is nothing to draw: one draw fewer.
    std::vector<Hx::Component*> emitters;
    for (Hx::Component* emitter : graphics->emitterList)
        emitters.push_back(emitter);
    for (Hx::Component* emitter : emitters)
        emitter->VDeactivate();
    graphics->liveParticles = 0;
    Frame(0.1f);
    EXPECT_EQ(graphics->liveParticles, 0u);
    EXPECT_EQ(graphics->drawCalls, withParticles - 1);
}

} // namespace
