/*
 * Tells the factory how to build the game's component types, by giving it for each one a name, an
 * id and a creator object. GameMain calls this once, after adding the systems to the core and
 * before loading the blueprint manifest, so the types are known when blueprints are read. No
 * component is made here, only the creators. The triangle mesh collider is also given the function
 * by which it finds its meshes, and that function asks for the resource manager at each call.
 */
#include "game/RegisterComponentTypes.h"

#include "audio/OneShotRadiusAudioLogic.h"
#include "audio/Phantom.h"
#include "audio/TunnelReverbLogic.h"
#include "frontend/AchievementDisplayComponent.h"
#include "frontend/HudLogic.h"
#include "frontend/LevelStartTextLogic.h"
#include "frontend/TutorialInfoDisplay.h"
#include "frontend/menus/MenuButton.h"
#include "gameplay/TurnOffBlur.h"
#include "gameplay/cameras/CameraPanLogic.h"
#include "gameplay/cameras/ChaseCameraLogic.h"
#include "gameplay/effects/ExplosionLogic.h"
#include "gameplay/effects/ShockNearbyLogic.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "gameplay/effects/SparkLogic.h"
#include "gameplay/hazards/AirMineLogic.h"
#include "gameplay/hazards/AirMineParentLogic.h"
#include "gameplay/hazards/MortarGunLogic.h"
#include "gameplay/hazards/MortarMineLogic.h"
#include "gameplay/props/BoostRingLogic.h"
#include "gameplay/props/ChildObjectLogic.h"
#include "gameplay/props/FadeOutLogic.h"
#include "gameplay/props/FlameLogic.h"
#include "gameplay/props/ScreenBreaker.h"
#include "gameplay/props/SingleName.h"
#include "gameplay/props/StartTunnelLogic.h"
#include "gameplay/props/StreetlightBreaker.h"
#include "gameplay/props/TimedDeathLogic.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerAchievement.h"
#include "gameplay/triggers/TriggerAnnouncer.h"
#include "gameplay/triggers/TriggerAtFinish.h"
#include "gameplay/triggers/TriggerBranchOnVehicle.h"
#include "gameplay/triggers/TriggerControlScheme.h"
#include "gameplay/triggers/TriggerCylinderZone.h"
#include "gameplay/triggers/TriggerDelay.h"
#include "gameplay/triggers/TriggerEndStory.h"
#include "gameplay/triggers/TriggerRespawnLocation.h"
#include "gameplay/triggers/TriggerSphereZone.h"
#include "gameplay/triggers/TriggerTutorialText.h"
#include "gameplay/triggers/TriggerZoneAABox.h"
#include "gameplay/triggers/TriggerZoneOrientedBox.h"
#include "graphics/animation/AnimBasic.h"
#include "graphics/animation/Armature.h"
#include "graphics/animation/RagdollLogic.h"
#include "graphics/components/Camera.h"
#include "graphics/components/ColorPaletteComponent.h"
#include "graphics/components/CulledStatic.h"
#include "graphics/components/FogTweaks.h"
#include "graphics/components/Light.h"
#include "graphics/components/LightPulse.h"
#include "graphics/components/Material.h"
#include "graphics/components/ParticleEmitter.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/StaticMesh.h"
#include "graphics/components/Text.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/Transform.h"
#include "levels/EnumLogic.h"
#include "levels/FailedReplayCar.h"
#include "levels/FailedRunCameraLogic.h"
#include "levels/LevelDataComponent.h"
#include "levels/LevelSwitch.h"
#include "levels/ObjectLevelDataComponent.h"
#include "levels/PlayerName.h"
#include "levels/ReplayPlayer.h"
#include "levels/ReplayRecorder.h"
#include "levels/TrackPath.h"
#include "online/ProximityCarCooler.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderCone.h"
#include "physics/colliders/ColliderConvexMesh.h"
#include "physics/colliders/ColliderCylinder.h"
#include "physics/colliders/ColliderEllipsoid.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderPill.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "physics/volumes/TV_RadialForce.h"
#include "physics/volumes/TV_RadialImpulse.h"
#include "scripting/LuaLogic.h"
#include "vehicle/CarCooler.h"
#include "vehicle/CarFrictionScalar.h"
#include "vehicle/CarLogic.h"
#include "vehicle/CarWheelLogic.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"
#include "vehicle/CustomDeathSpeed.h"
#include "vehicle/CycleWheelLogic.h"
#include "vehicle/DeadCarLogic.h"
#include "vehicle/DeadJetLogic.h"
#include "vehicle/GravityCenterLogic.h"
#include "vehicle/IntroCarLogic.h"
#include "vehicle/TargetIndicator.h"
#include "vehicle/TireTrailFadeLogic.h"
#include "vehicle/TireTrailLogic.h"
#include "vehicle/tricks/FuzzyCarAnalyzer.h"
#include "vehicle/tricks/FuzzyTrickSystem.h"
#include "vehicle/tricks/TrickSystem2.h"

namespace
{

// The name comes from the engine's table of types, so a line names only the class and its id.
template <typename T> void Register(Hx::Factory_& factory, Hx::ComponentID id)
{
    // An id that the type table does not know is skipped without a message, and no creator is made
    // for it. The type then simply stays unregistered, so a component that cannot be created is
    // worth checking against the table first. The creator goes to the factory, and nothing here
    // keeps a pointer to it.
    if (const Hx::ComponentType* type = Hx::FindComponentType(id))
        factory.RegisterComponent(type->typeName, id, new Hx::ComponentCreator<T>);
}

// The manager is fetched at each call and not stored, so this function can be handed out whether
// or not a manager exists at that moment. The answer is null while there is none, and callers have
// to allow for that.
Hx::PhysicsMesh* PhysicsMeshFromResources(const char* name)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    return resources ? resources->GetPhysicsMesh(name) : nullptr;
}

} // namespace

// One line per type, in the order of hexmoor/objects/ComponentTypeTable.h; each
// subsystem adds the lines of its types as it builds them.
void RegisterComponentTypes(Hx::Factory_& factory)
{
    // The class and the id on a line are independent arguments, and the compiler does not compare
    // them. A wrong pair builds without an error and files the creator of one class under the name
    // and id of another. Each id here is CID_ followed by the class name without its namespace,
    // which makes a mismatch easy to spot.
    Register<Hx::Transform>(factory, Hx::CID_Transform);
    // GameMain has initialized the Lua state, opened its bindings and run the init script before
    // it calls this function, so script components can only be created after all of that.
    Register<Hx::LuaLogic>(factory, Hx::CID_LuaLogic);
    Register<Hx::GameObjectSpawner>(factory, Hx::CID_GameObjectSpawner);
    // The components are spread over the Hx and Vo namespaces and the global one, and the id does
    // not tell which. A new line has to name the class with the namespace its header declares.
    Register<StaticMesh>(factory, Hx::CID_StaticMesh);
    Register<CulledStatic>(factory, Hx::CID_CulledStatic);
    Register<Camera>(factory, Hx::CID_Camera);
    Register<Light>(factory, Hx::CID_Light);
    Register<AnimBasic>(factory, Hx::CID_AnimBasic);
    Register<ParticleEmitter>(factory, Hx::CID_ParticleEmitter);
    Register<Vo::BodyRigid>(factory, Hx::CID_BodyRigid);
    Register<Vo::ColliderAlignedBox>(factory, Hx::CID_ColliderAlignedBox);
    Register<Vo::ColliderOrientedBox>(factory, Hx::CID_ColliderOrientedBox);
    Register<Vo::ColliderSphere>(factory, Hx::CID_ColliderSphere);
    Register<Vo::ColliderTriMesh>(factory, Hx::CID_ColliderTriMesh);
    // This is a setting of the class as a whole and not of one collider, so one call serves them
    // all. It has to be made before a collider asks for a mesh by name, which holds here because
    // the blueprints are loaded later. ColliderTriMesh is the only type in this function that gets
    // more than its Register line.
    Vo::ColliderTriMesh::SetMeshSource(PhysicsMeshFromResources);
    Register<Vo::ColliderGroundPlane>(factory, Hx::CID_ColliderGroundPlane);
    Register<Vo::ColliderCylinder>(factory, Hx::CID_ColliderCylinder);
    Register<Vo::ColliderCone>(factory, Hx::CID_ColliderCone);
    Register<Vo::ColliderPill>(factory, Hx::CID_ColliderPill);
    Register<Vo::ColliderConvexMesh>(factory, Hx::CID_ColliderConvexMesh);
    Register<Vo::ColliderEllipsoid>(factory, Hx::CID_ColliderEllipsoid);
    Register<Vo::CollisionInfoCollector>(factory, Hx::CID_CollisionInfoCollector);
    // The two radial volumes are separate types with ids of their own, so the choice between force
    // and impulse is made by the type a blueprint names. As their names are so close, check both
    // halves of the line when copying one.
    Register<Vo::TV_RadialForce>(factory, Hx::CID_TV_RadialForce);
    Register<Vo::TV_RadialImpulse>(factory, Hx::CID_TV_RadialImpulse);
    Register<Material>(factory, Hx::CID_Material);
    Register<Text>(factory, Hx::CID_Text);
    Register<FogTweaks>(factory, Hx::CID_FogTweaks);
    Register<RenderMesh>(factory, Hx::CID_RenderMesh);
    Register<Armature>(factory, Hx::CID_Armature);
    Register<LightPulse>(factory, Hx::CID_LightPulse);
    Register<TurnOffBlur>(factory, Hx::CID_TurnOffBlur);
    Register<RagdollLogic>(factory, Hx::CID_RagdollLogic);
    Register<Vo::ColorPaletteComponent>(factory, Hx::CID_ColorPaletteComponent);
    Register<Hx::Phantom>(factory, Hx::CID_Phantom);
    Register<TunnelReverbLogic>(factory, Hx::CID_TunnelReverbLogic);
    Register<OneShotRadiusAudioLogic>(factory, Hx::CID_OneShotRadiusAudioLogic);
    Register<Vo::ControllerCar>(factory, Hx::CID_ControllerCar);
    Register<Vo::ControllerWings>(factory, Hx::CID_ControllerWings);
    Register<CarWheelLogic>(factory, Hx::CID_CarWheelLogic);
    Register<DeadCarLogic>(factory, Hx::CID_DeadCarLogic);
    // The trail and its fading are two component types, and registering one does not bring in the
    // other.
    Register<TireTrailLogic>(factory, Hx::CID_TireTrailLogic);
    Register<TireTrailFadeLogic>(factory, Hx::CID_TireTrailFadeLogic);
    Register<DeadJetLogic>(factory, Hx::CID_DeadJetLogic);
    Register<CycleWheelLogic>(factory, Hx::CID_CycleWheelLogic);
    Register<CarLogic>(factory, Hx::CID_CarLogic);
    Register<IntroCarLogic>(factory, Hx::CID_IntroCarLogic);
    Register<Vo::CustomDeathSpeed>(factory, Hx::CID_CustomDeathSpeed);
    Register<GravityCenterLogic>(factory, Hx::CID_GravityCenterLogic);
    Register<CarFrictionScalar>(factory, Hx::CID_CarFrictionScalar);
    Register<StartTunnelLogic>(factory, Hx::CID_StartTunnelLogic);
    Register<ChaseCameraLogic>(factory, Hx::CID_ChaseCameraLogic);
    // Both trick systems are registered side by side under different ids, so neither replaces the
    // other in the factory. The fuzzy logic self-test has already run by then, near the top of
    // GameMain.
    Register<Vo::TrickSystem2>(factory, Hx::CID_TrickSystem2);
    Register<Vo::FuzzyCarAnalyzer>(factory, Hx::CID_FuzzyCarAnalyzer);
    Register<Vo::FuzzyTrickSystem>(factory, Hx::CID_FuzzyTrickSystem);
    // The base class is registered as a type in its own right, so it has to stay a class that can
    // be instantiated: a pure virtual method added to it would break this line. The lines from
    // here to TutorialInfoDisplay are repeated in the same order in fuzz/TriggerFuzz.cpp, which
    // registers its own small set of types. A new trigger type has to be added there as well, or
    // the fuzz target will not create it.
    Register<Vo::TriggerBase>(factory, Hx::CID_TriggerBase);
    Register<Vo::TriggerDelay>(factory, Hx::CID_TriggerDelay);
    Register<Vo::TriggerSphereZone>(factory, Hx::CID_TriggerSphereZone);
    Register<Vo::TriggerCylinderZone>(factory, Hx::CID_TriggerCylinderZone);
    Register<Vo::TriggerTutorialText>(factory, Hx::CID_TriggerTutorialText);
    Register<Vo::TriggerAnnouncer>(factory, Hx::CID_TriggerAnnouncer);
    Register<Vo::TriggerControlScheme>(factory, Hx::CID_TriggerControlScheme);
    Register<Vo::TriggerRespawnLocation>(factory, Hx::CID_TriggerRespawnLocation);
    Register<Vo::TriggerAchievement>(factory, Hx::CID_TriggerAchievement);
    Register<Vo::TriggerEndStory>(factory, Hx::CID_TriggerEndStory);
    Register<Vo::TriggerZoneAABox>(factory, Hx::CID_TriggerZoneAABox);
    Register<Vo::TriggerZoneOrientedBox>(factory, Hx::CID_TriggerZoneOrientedBox);
    Register<Vo::TriggerAtFinish>(factory, Hx::CID_TriggerAtFinish);
    Register<Vo::TriggerBranchOnVehicle>(factory, Hx::CID_TriggerBranchOnVehicle);
    Register<Vo::CheckpointLogic>(factory, Hx::CID_CheckpointLogic);
    // Stands with the triggers although it is a display: the fuzz target puts this component on an
    // object named "Tutorial_Display" before it runs the triggers.
    Register<TutorialInfoDisplay>(factory, Hx::CID_TutorialInfoDisplay);
    Register<CarCooler>(factory, Hx::CID_CarCooler);
    Register<Vo::ProximityCarCooler>(factory, Hx::CID_ProximityCarCooler);
    Register<Vo::TargetIndicator>(factory, Hx::CID_TargetIndicator);
    Register<BoostRingLogic>(factory, Hx::CID_BoostRingLogic);
    Register<ScreenBreaker>(factory, Hx::CID_ScreenBreaker);
    Register<StreetlightBreaker>(factory, Hx::CID_StreetlightBreaker);
    Register<FlameLogic>(factory, Hx::CID_FlameLogic);
    // This is the component; EnumLogicManager_ is a system, which GameMain adds to the core
    // separately. Registering the one does not set up the other.
    Register<EnumLogic>(factory, Hx::CID_EnumLogic);
    Register<LevelSwitch>(factory, Hx::CID_LevelSwitch);
    // One id is the other with "Object" in front, and both classes are in Vo, so a swapped pair
    // would compile here without complaint.
    Register<Vo::LevelDataComponent>(factory, Hx::CID_LevelDataComponent);
    Register<Vo::ObjectLevelDataComponent>(factory, Hx::CID_ObjectLevelDataComponent);
    Register<TrackPath>(factory, Hx::CID_TrackPath);
    Register<MenuButton>(factory, Hx::CID_MenuButton);
    Register<LevelStartTextLogic>(factory, Hx::CID_LevelStartTextLogic);
    // GameMain looks this component up through its static Get each time an achievement popup is
    // due and copes with null. Registering the type therefore does not mean that a banner exists,
    // only that the factory can make one.
    Register<Vo::AchievementDisplayComponent>(factory, Hx::CID_AchievementDisplayComponent);
    Register<HudLogic>(factory, Hx::CID_HudLogic);
    Register<Vo::PlayerName>(factory, Hx::CID_PlayerName);
    // These two are components made by the factory. They are not the InputRecorder and
    // InputRecording behind --record-input and --input, which GameMain creates itself and hands to
    // the input system.
    Register<Vo::ReplayRecorder>(factory, Hx::CID_ReplayRecorder);
    Register<Vo::ReplayPlayer>(factory, Hx::CID_ReplayPlayer);
    Register<Vo::FailedReplayCar>(factory, Hx::CID_FailedReplayCar);
    Register<CameraPanLogic>(factory, Hx::CID_CameraPanLogic);
    Register<Vo::FailedRunCameraLogic>(factory, Hx::CID_FailedRunCameraLogic);
    Register<SingleName>(factory, Hx::CID_SingleName);
    Register<TimedDeathLogic>(factory, Hx::CID_TimedDeathLogic);
    Register<SparkLogic>(factory, Hx::CID_SparkLogic);
    Register<ExplosionLogic>(factory, Hx::CID_ExplosionLogic);
    Register<SparkBetweenLogic>(factory, Hx::CID_SparkBetweenLogic);
    // The mine and its parent object's logic are two types, so an object gets only the one that is
    // named for it.
    Register<AirMineLogic>(factory, Hx::CID_AirMineLogic);
    Register<AirMineParentLogic>(factory, Hx::CID_AirMineParentLogic);
    Register<ChildObjectLogic>(factory, Hx::CID_ChildObjectLogic);
    Register<FadeOutLogic>(factory, Hx::CID_FadeOutLogic);
    Register<ShockNearbyLogic>(factory, Hx::CID_ShockNearbyLogic);
    Register<MortarGunLogic>(factory, Hx::CID_MortarGunLogic);
    // Nothing compares this list with the type table at the end. A type whose line is forgotten
    // gives no error here and is missed only when something asks the factory for it.
    Register<MortarMineLogic>(factory, Hx::CID_MortarMineLogic);
}
