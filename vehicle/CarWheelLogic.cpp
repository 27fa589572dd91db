/*
 * Creates the visible wheels of a car and keeps them in step with the controller's wheels. Each
 * entry holds two blueprint names from the level data and, after VInitialize, handles to two
 * nested objects: an outer one that steers and follows the spring, and an inner model that spins.
 * Entries and controller wheels are paired by index, so the order in the data matters. The entries
 * must be read before VInitialize, which builds the objects that VUpdate moves.
 */
#include "vehicle/CarWheelLogic.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/WheelList.h"

#include <cstdio>
#include <numbers>

namespace
{

// The field names must match those in ReadEntry, which looks them up by name.
void WriteEntry(Hx::HexialValue* entry, const CarWheelLogic::WheelEntry& wheel)
{
    if (Hx::HexialValue* value = entry->appendChild(Hx::HexialNull))
        value->assignBoolean(wheel.flipWheel, "Flip Wheel", "Boolean");
    if (Hx::HexialValue* value = entry->appendChild(Hx::HexialNull))
        value->assignString(wheel.modelName, "Model Name", "String");
    if (Hx::HexialValue* value = entry->appendChild(Hx::HexialNull))
        value->assignString(wheel.discName, "Disc Name", "String");
}

// A missing field, or an entry that is not a container, leaves the defaults of the entry in place.
void ReadEntry(const Hx::HexialValue* entry, CarWheelLogic::WheelEntry& wheel, unsigned version)
{
    if (!entry->isContainer())
        return;
    if (const Hx::HexialValue* value = entry->findChild("Flip Wheel"))
        wheel.flipWheel = value->getInteger() != 0;
    if (const Hx::HexialValue* value = entry->findChild("Model Name"))
        wheel.modelName = value->getText();
    // Version 0 data takes the fixed blueprint name Empty for the outer object, whatever the entry
    // contains.
    if (version == 0)
        wheel.discName = "Empty";
    else if (const Hx::HexialValue* value = entry->findChild("Disc Name"))
        wheel.discName = value->getText();
}

} // namespace

// A blueprint that does not exist, or an entry beyond the controller's wheels, is reported
// once and that part of the wheel is left out.
void CarWheelLogic::VInitialize(int)
{
    if (!owner || !G::Factory)
        return;
    // An entry whose outer object fails gets no model either, since the model is created under it.
    // The entry stays in the list with empty handles, so the indices of the others still match the
    // controller.
    for (WheelEntry& entry : entries)
    {
        Hx::GameObject* wheel = G::Factory->CreateObject(entry.discName.c_str(), owner);
        if (!wheel)
        {
            Hx::ShowErrorBox(__FILE__, __LINE__, "No wheel blueprint [%s]", entry.discName.c_str());
            continue;
        }
        entry.wheelObject = wheel->GetHandle();
        Hx::GameObject* spin = G::Factory->CreateObject(entry.modelName.c_str(), wheel);
        if (!spin)
            Hx::ShowErrorBox(__FILE__, __LINE__, "No wheel model blueprint [%s]", entry.modelName.c_str());
        else
            entry.spinObject = spin->GetHandle();
    }
    const auto* car = static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId));
    const int count = car ? car->GetWheelCount() : 0;
    if (static_cast<int>(entries.size()) > count)
        Hx::ShowErrorBox(__FILE__, __LINE__, "%zu wheel visuals for %d controller wheels", entries.size(),
                         count);
    // Stops at the shorter of the two lists, as a surplus on either side has no partner.
    for (int i = 0; i < count && i < static_cast<int>(entries.size()); ++i)
    {
        WheelEntry& entry = entries[static_cast<size_t>(i)];
        if (Hx::GameObject* wheel = entry.wheelObject.getNonConst())
            wheel->GetTransform().SetPos(car->GetWheel(i).pos);
        Hx::GameObject* spin = entry.spinObject.getNonConst();
        if (!spin)
            continue;
        Hx::Transform& transform = spin->GetTransform();
        // The model sits at the centre of its outer object, which alone carries the wheel's
        // position.
        transform.SetPos(Hx::Vec3());
        // The model of the other side's wheels faces the other way.
        if (entry.flipWheel)
            transform.RotateGlobalZRad(std::numbers::pi_v<float>);
        transform.SetInvalid(true);
    }
}

void CarWheelLogic::VUpdate(float dt)
{
    auto* car = owner ? static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId))
                      : nullptr;
    if (!car)
        return;
    const Hx::Mtx33& carOrientation = owner->GetTransform().GetOrient();
    for (int i = 0; i < car->GetWheelCount() && i < static_cast<int>(entries.size()); ++i)
    {
        const WheelEntry& entry = entries[static_cast<size_t>(i)];
        const Vo::ControllerCar::Wheel& wheel = car->GetWheel(i);
        if (Hx::GameObject* spin = entry.spinObject.getNonConst())
        {
            // Angular speed times dt is this frame's turn: 10 radians per second over 0.02 s adds
            // 0.2 radians. The turn builds up on the inner object, so setting the outer
            // orientation below does not wipe it out.
            spin->GetTransform().RotateGlobalXRad(wheel.angularSpeed * dt);
            spin->GetTransform().SetInvalid(true);
        }
        Hx::GameObject* object = entry.wheelObject.getNonConst();
        if (!object)
            continue;
        Hx::Transform& transform = object->GetTransform();
        // The transpose of a rotation is its inverse, so this takes the car's orientation out of
        // the wheel's. With the car turned 90 degrees and the wheel 100, the outer object is
        // turned 10 degrees relative to the car.
        if (wheel.canSteer)
            transform.RotateToOrient(carOrientation.TransposeMult(car->GetWheelOrientation(i)));
        // A longer spring puts the wheel lower: a mount at height 2 with a spring length of 12
        // places it at -10.
        transform.SetPos(Hx::Vec3(wheel.pos.x, wheel.pos.y, wheel.pos.z - wheel.springLength));
    }
}

// Gives the current position of the outer object. A bad index, or an entry without an object, such
// as before VInitialize, is reported and yields a zero vector.
Hx::Vec3 CarWheelLogic::GetWheelPosition(int index)
{
    if (index < 0 || index >= static_cast<int>(entries.size()))
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "Index out of Range");
        return Hx::Vec3();
    }
    Hx::GameObject* wheel = entries[static_cast<size_t>(index)].wheelObject.getNonConst();
    if (!wheel)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "No Error Message.");
        return Hx::Vec3();
    }
    return wheel->GetTransform().GetPos();
}

void CarWheelLogic::DestroyWheels()
{
    // The model goes first because it was created under the outer object. Each handle is resolved
    // just before its own destruction, so an object that is already gone is skipped.
    for (WheelEntry& entry : entries)
        for (Hx::GameObjectHandle* handle : {&entry.spinObject, &entry.wheelObject})
            if (Hx::GameObject* object = handle->getNonConst(); object && G::Factory)
                G::Factory->DestroyGameObject(object);
    // The blueprint names go with the handles, so new wheels need the data to be read again first.
    entries.clear();
}

// Reading replaces the entries, so that data read twice does not double the wheels.
void CarWheelLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    Hx::HexialValue* component = stream->GetCurrentValue();
    if (stream->IsWriting())
    {
        WriteWheelList(component, entries.size(),
                       [this](Hx::HexialValue* wheel, size_t i) { WriteEntry(wheel, entries[i]); });
        return;
    }
    const Hx::HexialValue* list = FindWheelList(component);
    // Without a wheel list in the data the present entries are kept.
    if (!list)
        return;
    entries.clear();
    for (const Hx::HexialValue* node = list->getFirstChild(); node; node = node->getNext())
    {
        // The entry is added before the version check, so data of an unknown version still gives
        // one default entry per node.
        WheelEntry& entry = entries.emplace_back();
        if (version > 1)
            std::printf("unrecognized version on CarWheelLogic Serializing <%u>\n", version);
        else
            ReadEntry(node, entry, version);
    }
}
