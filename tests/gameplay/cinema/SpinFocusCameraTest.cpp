#include "gameplay/cinema/SpinFocusCamera.h"
#include "hexmoor/input/Input_.h"
#include "tests/gameplay/ViewerFixture.h"

#include <cmath>

namespace
{

const Hx::Vec3 Stage1End(324.5094f, -458.1972f, 257.9474f);
const Hx::Vec3 Stage2End(0.0f, 500.0f, -90.0f);
const Hx::Vec3 OutroStart(15.15792f, 565.4514f, -77.1536f);
const Hx::Vec3 OutroEnd(-421.4995f, -72.66436f, 521.0447f);
const Hx::Vec3 OutroLook(-0.133037f, 650.9208f, -20.26236f);
const Hx::Vec3 OutroRaisedLook(-0.133037f, 650.9208f, 337.26236f);

// The content's scene camera at the origin, unturned; its updates called by hand.
class SpinFocusCameraTest : public ViewerFixture
{
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        spin = Make<SpinFocusCamera>("SpinFocusCamera", Hx::Vec3());
        ASSERT_NE(spin, nullptr);
    }
    Hx::Transform& Transform() { return spin->GetOwner()->GetTransform(); }
    // The camera looks along its negative Z axis.
    void ExpectLooksAt(const Hx::Vec3& target, float tolerance = 1e-4f)
    {
        const Hx::Vec3 toward = (target - Transform().GetPos()).Normalize();
        EXPECT_VEC3_NEAR(toward * -1.0f, Transform().GetOrient().GetColumn(2), tolerance);
    }
    void StartOutro()
    {
        spin->StartOutro();
        spin->outroFlag = 1;
        spin->stage = 5;
    }

    SpinFocusCamera* spin = nullptr;
};

// Angle (2 t + 1.5) x 3.1415193, radius 348 t + 500 (1 - t), height 300 t - 66.7 (1 - t), looking
// at (0, 690, 9.5 (1 - t) + 337 t); a t of 1.3 set from outside is stored back as 1.
TEST_F(SpinFocusCameraTest, TheSpiralCirclesTheAxisRisingAndClosingIn)
{
    struct Case
    {
        float t;
        Hx::Vec3 position;
        float focusZ;
        float stored;
    };
    const Case cases[] = {
        {0.0f, {-0.0550152f, 190.0f, -66.7f}, 9.5f, 0.0f},
        {0.5f, {0.0777548f, 1114.0f, 116.65f}, 173.25f, 0.5f},
        {1.3f, {-0.0893447f, 342.0f, 300.0f}, 337.0f, 1.0f},
        {-0.2f, {-0.0550152f, 190.0f, -66.7f}, 9.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        spin->t_val_ = c.t;
        spin->VUpdate(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(spin->t_val_, c.stored);
        EXPECT_VEC3_NEAR(c.position, Transform().GetPos(), 2e-3f);
        ExpectLooksAt(Hx::Vec3(0.0f, 690.0f, c.focusZ));
        // The up axis stays on the side of world up.
        EXPECT_GT(Transform().GetOrient().GetColumn(1).z, 0.0f);
    }
}

// From the origin: half-way through stage 1 s = 0.5; at e = 0.9 stage 1's pose (s = 0.97553)
// and stage 2's first (u' = 0.08333, s = 0.017037) are blended half and half; at e = 1 stage 2's
// pose at u' = 1/6 (s = 0.066987) is reached, the stage moves on, and stage 2's first frame
// starts from the same place.
TEST_F(SpinFocusCameraTest, StageOneEasesAndCrossFadesIntoStageTwoWithoutAJump)
{
    spin->SetStage(1);
    EXPECT_FLOAT_EQ(spin->GetStageProgress(), 0.0f);
    spin->VUpdate(1.5f);
    EXPECT_EQ(spin->stage, 1);
    EXPECT_FLOAT_EQ(spin->GetStageProgress(), 0.5f);
    EXPECT_VEC3_NEAR(Stage1End * 0.5f, Transform().GetPos(), 1e-3f);

    spin->VUpdate(1.2f);
    EXPECT_NEAR(spin->GetStageProgress(), 0.9f, 1e-6f);
    EXPECT_VEC3_NEAR(Hx::Vec3(317.7744f, -444.4283f, 251.8272f), Transform().GetPos(), 2e-3f);

    spin->VUpdate(0.3f);
    EXPECT_EQ(spin->stage, 2);
    const Hx::Vec3 atChange = Transform().GetPos();
    EXPECT_VEC3_NEAR(Hx::Vec3(302.7714f, -394.0102f, 234.6393f), atChange, 2e-3f);
    const Hx::Vec3 axisAtChange = Transform().GetOrient().GetColumn(2);
    spin->VUpdate(0.0f);
    EXPECT_EQ(spin->stage, 2);
    EXPECT_VEC3_NEAR(atChange, Transform().GetPos(), 1e-3f);
    EXPECT_VEC3_NEAR(axisAtChange, Transform().GetOrient().GetColumn(2), 1e-4f);
}

// Frames of 1/60 s: the four stages take 3 + 3.5 + 4 + 4 = 14.5 s (870 frames), after which
// stage 4's progress passes 0.999999; a stage's timer sums its frames in floats and may fall a
// hair short of its duration, so each stage may take one frame more (874 at most) and the camera holds at (0, -2600, 150), its Z axis 15 degrees above
// the horizontal, facing -Y. A frame longer than a stage moves one stage at most.
TEST_F(SpinFocusCameraTest, TheFlyThroughEndsHoldingItsLastPoseAfterFourteenAndAHalfSeconds)
{
    spin->SetStage(1);
    int frames = 0;
    while (!(spin->stage == 4 && spin->GetStageProgress() > 0.999999f) && frames < 2000)
    {
        spin->VUpdate(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_GE(frames, 870);
    EXPECT_LE(frames, 874);
    for (int i = 0; i < 3; ++i)
        spin->VUpdate(1.0f);
    EXPECT_EQ(spin->stage, 4);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, -2600.0f, 150.0f), Transform().GetPos(), 1e-2f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, -0.9659258f, 0.258819f), Transform().GetOrient().GetColumn(2), 1e-4f);

    spin->VInitialize(0);
    spin->SetStage(1);
    spin->VUpdate(100.0f);
    EXPECT_EQ(spin->stage, 2);
    spin->VUpdate(100.0f);
    EXPECT_EQ(spin->stage, 3);
}

// The outro runs along its curve by arc length over 25 s and stops at its end; its progress is
// clamped. Before 30 % it looks at the fixed point even with the core's spark above it.
TEST_F(SpinFocusCameraTest, TheOutroFollowsItsCurveForTwentyFiveSecondsLookingAtTheCore)
{
    Hx::GameObject* sparker = factory->CreateGameObject();
    sparker->GetTransform().SetPos(Hx::Vec3(10.0f, 600.0f, 50.0f));
    sparker->Initialize(0);
    sparker->NameObject("core_death_sparker");
    StartOutro();
    spin->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(OutroStart, Transform().GetPos(), 1e-3f);
    ExpectLooksAt(OutroLook);
    for (int i = 0; i < 60 * 7; ++i)
        spin->VUpdate(1.0f / 60.0f);
    EXPECT_NEAR(spin->GetOutroProgress(), 0.28f, 1e-4f);
    EXPECT_VEC3_NEAR(OutroLook, spin->smoothedLookTarget, 1e-4f);
    ExpectLooksAt(OutroLook);

    spin->VUpdate(25.0f - 7.0f);
    EXPECT_FLOAT_EQ(spin->GetOutroProgress(), 1.0f);
    EXPECT_VEC3_NEAR(OutroEnd, Transform().GetPos(), 1e-2f);
    spin->VUpdate(5.0f);
    EXPECT_FLOAT_EQ(spin->GetOutroProgress(), 1.0f);
    EXPECT_VEC3_NEAR(OutroEnd, Transform().GetPos(), 1e-2f);
}

// Past 30 % (and after the slow start of the smoothing, 0.9 a frame from 31.5 %) the look target
// settles on the spark when it stands above the fixed point, on the point above the core without
// it, and stays on the fixed point when the spark is below it.
TEST_F(SpinFocusCameraTest, PastThirtyPercentTheOutroTurnsToTheSparkOrAboveTheCore)
{
    struct Case
    {
        const char* name;
        bool sparker;
        Hx::Vec3 at;
        Hx::Vec3 settled;
    };
    const Case cases[] = {
        {"spark above", true, {10.0f, 600.0f, 50.0f}, {10.0f, 600.0f, 50.0f}},
        {"no spark", false, {}, OutroRaisedLook},
        {"spark below", true, {10.0f, 600.0f, -30.0f}, OutroLook},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hx::GameObject* sparker = nullptr;
        if (c.sparker)
        {
            sparker = factory->CreateGameObject();
            sparker->GetTransform().SetPos(c.at);
            sparker->Initialize(0);
            sparker->NameObject("core_death_sparker");
        }
        StartOutro();
        for (int i = 0; i < 60 * 13; ++i)
            spin->VUpdate(1.0f / 60.0f);
        EXPECT_VEC3_NEAR(c.settled, spin->smoothedLookTarget, 1e-2f);
        ExpectLooksAt(spin->smoothedLookTarget);
        if (sparker)
        {
            factory->DestroyGameObject(sparker);
            factory->VUpdate(0.0f);
        }
    }
}

// RaiseShake keeps the larger amplitude. One outro frame of 0.01 s: X 0.02 - 5 x 0.02 x 0.01 =
// 0.019 at phase 0.5, Y 0.0186 at phase 0.7; the camera turns sin(0.5) x 0.019 about its X axis,
// then sin(0.7) x 0.0186 about its Y axis, on top of the look. It decays to nothing (phases
// back to 0) and only the outro shakes: the spiral leaves the amplitudes alone.
TEST_F(SpinFocusCameraTest, TheOutroShakesOnTopOfItsLookAndTheShakeDiesAway)
{
    spin->RaiseShake(0.05f);
    spin->t_val_ = 0.5f;
    spin->VUpdate(1.0f);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeX, 0.05f);
    ExpectLooksAt(Hx::Vec3(0.0f, 690.0f, 173.25f));

    Hx::GameObject* still = factory->CreateObject("SpinFocusCamera");
    ASSERT_NE(still, nullptr);
    still->Initialize(0);
    auto* reference = static_cast<SpinFocusCamera*>(still->GetComponent(SpinFocusCamera::ComponentId));
    reference->StartOutro();
    reference->outroFlag = 1;
    StartOutro();
    spin->RaiseShake(0.02f);
    spin->RaiseShake(0.01f);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeY, 0.02f);
    spin->VUpdate(0.01f);
    reference->VUpdate(0.01f);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeX, 0.019f);
    EXPECT_FLOAT_EQ(spin->shakePhaseX, 0.5f);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeY, 0.0186f);
    EXPECT_FLOAT_EQ(spin->shakePhaseY, 0.7f);
    const Hx::Mtx33 expected = still->GetTransform().GetOrient() *
                               Hx::Mtx33::RotateX(std::sin(0.5f) * 0.019f) *
                               Hx::Mtx33::RotateY(std::sin(0.7f) * 0.0186f);
    for (int column = 0; column < 3; ++column)
        EXPECT_VEC3_NEAR(expected.GetColumn(column), Transform().GetOrient().GetColumn(column), 1e-5f);

    for (int i = 0; i < 120; ++i)
    {
        spin->VUpdate(1.0f / 60.0f);
        reference->VUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(spin->shakeAmplitudeX, 0.0f);
    EXPECT_EQ(spin->shakePhaseX, 0.0f);
    EXPECT_EQ(spin->shakeAmplitudeY, 0.0f);
    EXPECT_VEC3_NEAR(still->GetTransform().GetOrient().GetColumn(2), Transform().GetOrient().GetColumn(2),
                     1e-5f);
}

// Durations of 0 count as over: no division by zero, no NaN in the pose. Stage values outside
// the fly-through report no progress and hold the camera; an unknown outro flag holds it too.
TEST_F(SpinFocusCameraTest, ZeroDurationsAndUnknownStagesNeverDivideByZeroOrMove)
{
    spin->stageRecords[0].duration = 0.0f;
    spin->SetStage(1);
    EXPECT_FLOAT_EQ(spin->GetStageProgress(), 1.0f);
    spin->VUpdate(0.0f);
    EXPECT_EQ(spin->stage, 2);
    EXPECT_TRUE(std::isfinite(Transform().GetPos().x));
    EXPECT_TRUE(std::isfinite(Transform().GetOrient().GetColumn(2).y));

    StartOutro();
    spin->outroDuration = 0.0f;
    EXPECT_FLOAT_EQ(spin->GetOutroProgress(), 1.0f);
    spin->VUpdate(0.0f);
    EXPECT_VEC3_NEAR(OutroEnd, Transform().GetPos(), 1e-2f);

    const Hx::Vec3 held = Transform().GetPos();
    for (int flagAndStage : {2, -1})
    {
        spin->outroFlag = flagAndStage == 2 ? 2 : 0;
        spin->stage = flagAndStage == 2 ? 0 : -1;
        EXPECT_FLOAT_EQ(spin->GetStageProgress(), 0.0f);
        spin->VUpdate(1.0f);
        EXPECT_VEC3_NEAR(held, Transform().GetPos(), 1e-6f);
    }
}

// "key_4" makes the scene camera current, with developer keys on only.
TEST_F(SpinFocusCameraTest, KeyFourMakesItCurrentOnlyWithDeveloperKeys)
{
    auto* camera = static_cast<Camera*>(spin->GetOwner()->GetComponent(Camera::ComponentId));
    ASSERT_NE(camera, nullptr);
    for (bool developer : {false, true})
    {
        SCOPED_TRACE(developer);
        Hx::Input_::SetDevKeysEnabled(developer);
        const unsigned before = camera->stamp;
        Hx::Input_::HandleKey(Hx::key_4, true);
        Hx::Input_::GetInstance()->VUpdate(0.0f);
        spin->VUpdate(0.0f);
        Hx::Input_::HandleKey(Hx::key_4, false);
        Hx::Input_::GetInstance()->VUpdate(0.0f);
        EXPECT_EQ(camera->stamp > before, developer);
    }
    Hx::Input_::SetDevKeysEnabled(false);
}

} // namespace
