#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/tricks/AirGroundTimer.h"
#include "vehicle/tricks/RotationClassifier.h"
#include "vehicle/tricks/TrickInputs.h"
#include "vehicle/tricks/TrickTuning.h"
#include "vehicle/tricks/WheelieTracker.h"

#include <string>

namespace Vo
{

class BodyRigid;

// Watches the player car and gathers the parts of its running trick: whole rotations in the
// air, two-wheel postures, wall and ceiling rides and grinds along objects. Every part kind
// present multiplies the trick's points, and landing on three or more wheels completes it.
class TrickSystem2 : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TrickSystem2;

    // One of the two surface rides: the ride is pending until it has covered its minimum
    // distance, then riding; leaving the surface for less than the overlook time resumes it.
    struct SurfaceRide
    {
        bool pending = false;
        bool riding = false;
        float pendingTime = 0.0f;
        float pendingDistance = 0.0f;
        float rideTime = 0.0f;
        float rideDistance = 0.0f;
        float offTime = 0.0f;
        int chains = 0;

        float minDistance = 0.0f;
        float pointsPerFoot = 0.5f;
        float minAirTimeToChain = 0.035f;
        int chainPoints = 0;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VUpdate(float dt) override;

    void ResetTricks();
    // int(points x part count + 0.5); the part count truncated when asked for.
    int GetTrickScore(int* partCountOut = nullptr) const;
    // Appends one "|"-terminated piece per part of the running trick.
    void BuildTrickText(std::string& text) const;
    bool IsTrickRunning() const { return points > 0; }
    bool IsWheelieActive() const { return wheelies.IsWheelieActive(); }

    void AwardRideAchievements() const;
    void UpdateWheelies(const Hx::Vec3& up, float dt, float speed);
    void UpdateSurfaceRides(const Hx::Vec3& up, float dt, float speed);
    void AccumulateRotation(const BodyRigid& body, float dt);
    void UpdateGrind(float dt);
    void ComputeScore();
    void ClassifyRotation();
    void CompleteTrick();

    // Achievement indices of the long wheelie, wall ride and ceiling ride.
    static constexpr int WheelieOfFortune = 37;
    static constexpr int WallRideAchievement = 9;
    static constexpr int GravityNoCare = 10;

    bool IsRiding() const { return wall.pending || wall.riding || ceiling.pending || ceiling.riding; }

    // Running trick.
    int points = 0;
    float partCount = 0.0f;
    float idleTime = 0.0f;
    Hx::Vec3 rotation;
    int rotations[RotationClassifier::KindCount] = {};
    WheelieTracker wheelies;
    SurfaceRide wall;
    SurfaceRide ceiling;
    float grindDistance = 0.0f;
    float grindGap = 999.0f;
    float grindGapLimit = 10.0f;
    AirGroundTimer air;

    TrickInputs inputs;
    float odometer = 0.0f;

    TrickTuning tuning;
    float wallMinDuration = 0.01f;
    float ceilingMinDuration = 0.01f;
    float grindMinDistance = 100.0f;
    float grindMinPerFrame = 1.2f;
    float grindPointsPerFoot = 2.0f;
    float rideOverlookTime = 0.4f;
    bool chainsDisabled = true;
    float idleLimit = 5.0f;

private:
    void UpdateRide(SurfaceRide& ride, bool onSurface, const char* label, float dt, float speed);
    void DrawRotation(const BodyRigid& body) const;
    // The phrase of a trick of one part; null for the random praise.
    const char* SinglePartPhrase() const;
};

} // namespace Vo
