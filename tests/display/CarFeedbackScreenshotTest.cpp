#include "graphics/components/Light.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "tests/display/CarScreenshotFixture.h"

#include <string>

namespace
{

using namespace Hx;

// The car's visual feedback seen through its chase camera on the driving level at night (the
// sun switched off), so that its own lights and flames stand out. Each picture is one step
// of a drive; a new effect is one more step.
class CarFeedbackScreenshots : public CarScreenshotFixture
{
protected:
    void SetUp() override
    {
        CarScreenshotFixture::SetUp();
        if (HasFatalFailure())
            return;
        EnterDrivingLevel();
        if (HasFatalFailure())
            return;
        for (const GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == "SunLight")
                if (auto* sun = static_cast<Light*>(slot.object->GetComponent(Light::ComponentId)))
                    sun->visible = false;
        Steps({{{}, 30}});
    }

    struct Step
    {
        std::vector<int> keys;
        int frames;
    };
    void Steps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            Hold(step.keys);
            for (int frame = 1; frame < step.frames; ++frame)
                TenthDrawnFrame();
            DrawnFrame();
        }
    }

    Vec3 Behind(float distance) const { return Position() - Axis(1) * distance - Axis(2) * 0.5f; }
    static float Red(const Vec3& colour) { return colour.x; }
    static float Brightness(const Vec3& colour) { return colour.x + colour.y + colour.z; }
};

// Braking while rolling forward brightens the red back lights on the road behind the car.
TEST_F(CarFeedbackScreenshots, BrakeLightsShineWhileBraking)
{
    Steps({{{key_W, key_SHIFT}, 50}, {{}, 20}});
    ASSERT_TRUE(Shot("car_coasting"));
    const float coasting = Red(MeanColour(Behind(2.6f)));
    Steps({{{key_S}, 4}});
    ASSERT_GT(Velocity().Dot(Axis(1)), 6.0f);
    ASSERT_TRUE(Shot("car_braking"));
    const float braking = Red(MeanColour(Behind(2.6f)));
    EXPECT_GT(braking, coasting + 10.0f) << coasting << " " << braking;
}

// Boosting lights the booster's flames behind the car; roll mode fires the jets on the side of
// the lean.
TEST_F(CarFeedbackScreenshots, JetFlamesShowWhileBoostingAndRolling)
{
    ASSERT_TRUE(Shot("car_at_rest"));
    const float rest = Brightness(MeanColour(Position() - Axis(1) * 2.5f + Axis(2) * 0.15f));
    Steps({{{key_W, key_SHIFT}, 40}});
    ASSERT_TRUE(Shot("car_boosting"));
    const float boosting = Brightness(MeanColour(Position() - Axis(1) * 2.5f + Axis(2) * 0.15f));
    EXPECT_GT(boosting, rest + 60.0f) << rest << " " << boosting;

    Steps({{{}, 120}, {{key_Q, key_D}, 24}});
    ASSERT_TRUE(Shot("car_rolling"));
    // The ground 2 to either side of the car: the right jets' flames and lights shine on it.
    const Vec3 right = Axis(0) * 2.0f;
    const Vec3 ground(Position().x, Position().y, 0.05f);
    const float lit = Brightness(MeanColour(ground + Vec3(right.x, right.y, 0.0f)));
    const float dark = Brightness(MeanColour(ground - Vec3(right.x, right.y, 0.0f)));
    EXPECT_GT(lit, dark + 30.0f) << lit << " " << dark;
}

} // namespace
