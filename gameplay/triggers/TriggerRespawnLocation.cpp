/*
 * Gives the car a respawn point built from the trigger's location and its object's pose.
 * VOnTriggered looks up the car's logic, has GetRespawnPoint fill position and orientation, and
 * offers both to RespawnPoint::Set; a refusal is reported once per trigger. VSerialize saves and
 * loads the settings and asks LayerNeedsLocation whether the location has to be written.
 */
#include "gameplay/triggers/TriggerRespawnLocation.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/LevelLayerSaveStream.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"
#include "vehicle/RespawnPoint.h"

#include <cmath>

namespace Vo
{

namespace
{

// Whether a level layer needs the location: only where the blueprint has one that differs
// by more than 0.00001 in a coordinate.
bool LayerNeedsLocation(Hx::IStream* stream, const Hx::Vec3& location)
{
    // Any other kind of stream fails the cast and gets the location in full.
    auto* layer = dynamic_cast<Hx::LevelLayerSaveStream*>(stream);
    if (!layer)
        return true;
    const Hx::HexialValue* blueprint = layer->GetBlueprintNode();
    const Hx::HexialValue* saved = blueprint ? blueprint->findChild("Respawn Location") : nullptr;
    if (!saved)
        return false;
    float values[3] = {};
    // A blueprint value that cannot be read cannot be compared, so the location is written.
    if (!Hx::HexialValue::readFloats(saved, values, 3, "Vo::TriggerRespawnLocation::VSerialize"))
        return true;
    // One differing coordinate is enough: blueprint (1, 2, 3) against location (1, 2, 3.5) differs
    // by 0.5 in z and is written.
    return std::fabs(values[0] - location.x) > 0.00001f || std::fabs(values[1] - location.y) > 0.00001f ||
           std::fabs(values[2] - location.z) > 0.00001f;
}

} // namespace

void TriggerRespawnLocation::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitBool(&absolutePositioning, "Absolute Positioning", nullptr);
    visitor->VVisitVec3(&respawnLocation, "Respawn Location", 0, nullptr);
}

void TriggerRespawnLocation::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(absolutePositioning, "Absolute Positioning", "Boolean");
    // The test applies to writing alone; reading always asks for the location.
    if (!stream->IsWriting() || LayerNeedsLocation(stream, respawnLocation))
        Hx::SerializeVec3(respawnLocation, "Respawn Location", stream);
}

bool TriggerRespawnLocation::GetRespawnPoint(Hx::Vec3& position, Hx::Mtx33& orientation) const
{
    if (!owner)
        return false;
    Hx::Transform& pose = owner->GetTransform();
    // With the object at (10, 0, 5) and the location (0, 2, 0), the point is (10, 2, 5), or (0, 2,
    // 0) with absolute positioning.
    position = absolutePositioning ? respawnLocation : pose.GetPos() + respawnLocation;
    orientation = pose.GetOrient();
    return true;
}

void TriggerRespawnLocation::VOnTriggered()
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    auto* logic = car ? static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)) : nullptr;
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    // The order matters: GetRespawnPoint must fill both values before Set reads them. A missing
    // car, logic or owner ends here silently, as does a point that was accepted.
    if (!logic || !GetRespawnPoint(position, orientation) ||
        RespawnPoint::Set(*logic, position, orientation) || unusableReported)
        return;
    unusableReported = true;
    Debug::Warning(2, __FILE__, __LINE__, "Vo::TriggerRespawnLocation::VOnTriggered",
                   "Respawn trigger [%s] on object [%s] is left out: its respawn point (%g, %g, %g) is not "
                   "finite or its object's orientation is not a rotation; the car keeps its last respawn "
                   "point.",
                   GetIncoming().c_str(), GetOwnerName().c_str(), position.x, position.y, position.z);
}

} // namespace Vo
