#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

namespace Hx
{
class IMessage;
} // namespace Hx

namespace Vo
{
class BodyRigid;
class ControllerCar;
} // namespace Vo

class CarWheelLogic;

// An enemy gun truck on a car controller: it chases the watched car, turns its turret and gun
// toward it, fires phaser shots while close, gets three seconds to land back on its wheels when
// flipped, and breaks into wreck pieces when it is hit hard, touches a deadly material or has
// chased for a minute. A player reset at a checkpoint clears every humvee away.
class HumveeLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_HumveeLogic;

    enum State : int
    {
        StateChase = 0,
        StateFire = 1,
        StateFlipped = 2,
    };

    HumveeLogic() = default;
    ~HumveeLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Without the flag it also builds the turret and listens for player resets.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void OnPlayerReset(Hx::IMessage* message);
    // The wreck pieces fly and the humvee goes; a humvee already wrecked makes nothing.
    void Explode();

    // The settings; the blueprint gives them.
    float brakeTime = 0.5f;
    float steerReductionStartVelocity = 10.0f;
    float steerReductionFactor = 0.05f;
    float minimumGunPitch = -0.2f;
    float maximumGunPitch = 0.6f;
    float gunRotateSpeed = 2.0f;
    float shotsPerSecond = 2.0f;

    float steerTarget = 0.0f;
    // -1, 0 or +1.
    float driveTarget = 0.0f;
    float brakeTimer = 0.0f;
    bool forwardAllowed = false;
    bool reverseAllowed = false;
    bool scrapePlaying = false;
    bool skidPlaying = false;
    bool engineStarted = false;
    bool nearPlaying = false;
    float gunPitch = 0.0f;
    float shotAccumulator = 0.0f;
    State state = StateChase;
    float stateTimer = 0.0f;
    Hx::GameObjectHandle gunBase;
    Hx::GameObjectHandle gun;

    // The sound bank's names for what the humvee posts.
    static constexpr const char* EngineEvent = "Play_Humvee_Engine";
    static constexpr const char* NearEvent = "Play_Humvee_Near";
    static constexpr const char* FarEvent = "Play_Humvee_Far";
    static constexpr const char* SkidEvent = "Play_Humvee_Skid";
    static constexpr const char* SkidStopEvent = "Stop_Humvee_Skid";
    static constexpr const char* ScrapeEvent = "Play_Humvee_Scrape";
    static constexpr const char* ScrapeStopEvent = "Stop_Humvee_Scrape";
    static constexpr const char* HitEvent = "Play_Humvee_Hit";
    static constexpr const char* ExplosionEvent = "Play_Humvee_Explosion";
    static constexpr const char* EngineParameter = "humvee_engine";

private:
    void EnterState(State next);
    // false when the humvee exploded and is gone.
    bool RunStateMachine(const Hx::Vec3& carPosition, float dt);
    void AimDriving(const Hx::Vec3& carPosition);
    void AimGun(const Hx::Vec3& carPosition, float dt);
    void Fire(float dt);
    void Steer(Vo::ControllerCar& controller, Vo::BodyRigid& body, float dt);
    void Drive(Vo::ControllerCar& controller, Vo::BodyRigid& body, float dt);
    // false when a hit wrecked the humvee.
    bool CheckHits(Vo::BodyRigid& body);
    void UpdateSkidSound(const Vo::ControllerCar& controller);
    void UpdateEngineParameter(const Vo::BodyRigid& body);
    void UpdateProximitySound(const Hx::Vec3& carPosition);
    void PostEvent(const char* name, const Hx::GameObject* on);
    void Remove();
    // A blueprint whose own position is its offset in the humvee's frame; mirrored negates the
    // offset's x.
    void SpawnPiece(const char* blueprint, bool mirrored, const Hx::Vec3& velocity,
                    const Hx::Vec3& angularVelocity);
    Hx::GameObject* PlacePiece(const char* blueprint, const Hx::Vec3& position, const Hx::Mtx33& orientation,
                               const Hx::Vec3& velocity, const Hx::Vec3& angularVelocity);

    Vo::ControllerCar* Controller() const;
    Vo::BodyRigid* Body() const;
    CarWheelLogic* Wheels() const;

    bool subscribed = false;
    // A humvee without its controller or body is reported once.
    bool reportedIncomplete = false;
};
