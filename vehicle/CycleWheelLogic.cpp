/*
 * Drives two objects per entry: one takes position and steering, the other holds the model and
 * takes the rolling turn. Serialization supplies the model names, initialization creates the
 * objects and keeps their handles, and each update resolves those handles and poses the objects
 * from the car's wheel state. The entries must therefore be filled before initialization, which
 * loops over them. An entry's index decides its pair of controller wheels, so the order of the
 * entries matters.
 */
#include "vehicle/CycleWheelLogic.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/WheelList.h"

#include <cstdio>

// A blueprint that does not exist, or an entry without its pair of controller wheels, is
// reported once and left out.
void CycleWheelLogic::VInitialize(int)
{
    if (!owner || !G::Factory)
        return;
    const auto* car = static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId));
    const int count = car ? car->GetWheelCount() : 0;
    // Three entries need six controller wheels; on a car with four, 3 * 2 > 4 reports the shortage
    // before the loop starts.
    if (static_cast<int>(entries.size()) * 2 > count)
        Hx::ShowErrorBox(__FILE__, __LINE__, "%zu wheel visuals for %d controller wheels", entries.size(),
                         count);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        Entry& entry = entries[i];
        Hx::GameObject* wheel = G::Factory->CreateObject("Empty", owner);
        if (!wheel)
        {
            Hx::ShowErrorBox(__FILE__, __LINE__, "No wheel blueprint [Empty]");
            // The failed entry stays in the list with no objects, so later entries keep their
            // index and with it their own wheel pair.
            continue;
        }
        entry.wheelObject = wheel->GetHandle();
        if (Hx::GameObject* spin = G::Factory->CreateObject(entry.modelName.c_str(), wheel))
        {
            entry.spinObject = spin->GetHandle();
            spin->GetTransform().SetPos(Hx::Vec3());
        }
        else
            Hx::ShowErrorBox(__FILE__, __LINE__, "No wheel model blueprint [%s]", entry.modelName.c_str());
        const int a = static_cast<int>(2 * i);
        if (a + 1 < count)
            wheel->GetTransform().SetPos((car->GetWheel(a).pos + car->GetWheel(a + 1).pos) * 0.5f);
    }
}

void CycleWheelLogic::VUpdate(float dt)
{
    auto* car = owner ? static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId))
                      : nullptr;
    if (!car)
        return;
    const Hx::Mtx33& carOrientation = owner->GetTransform().GetOrient();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int a = static_cast<int>(2 * i);
        // Pairs run in ascending order, so the first incomplete one ends the loop: with five
        // wheels, i = 2 gives a = 4, and 5 >= 5 stops.
        if (a + 1 >= car->GetWheelCount())
            break;
        const Vo::ControllerCar::Wheel& first = car->GetWheel(a);
        const Vo::ControllerCar::Wheel& second = car->GetWheel(a + 1);
        if (Hx::GameObject* spin = entries[i].spinObject.getNonConst())
        {
            // The roll builds up from frame to frame: speeds of 10 and 20 with a dt of 0.02 add
            // 0.3 radians. It has its own object because steering sets the other one's orientation
            // outright.
            spin->GetTransform().RotateGlobalXRad((first.angularSpeed + second.angularSpeed) * 0.5f * dt);
            spin->GetTransform().SetInvalid(true);
        }
        Hx::GameObject* wheel = entries[i].wheelObject.getNonConst();
        if (!wheel)
            continue;
        Hx::Transform& transform = wheel->GetTransform();
        // Multiplying by the transposed car orientation takes the car's own rotation out, leaving
        // the steering relative to the car.
        if (first.canSteer)
            transform.RotateToOrient(carOrientation.TransposeMult(car->GetWheelOrientation(a)));
        Hx::Vec3 position = (first.pos + second.pos) * 0.5f;
        // Height also drops by the mean spring length: with both wheels at z 0 and springs of 0.4
        // and 0.6, the visual wheel sits at -0.5.
        position.z = (first.pos.z + second.pos.z - first.springLength - second.springLength) * 0.5f;
        transform.SetPos(position);
    }
}

// Reading replaces the entries, so that data read twice does not double the wheels.
void CycleWheelLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on CycleWheelLogic Serializing <%u>\n", version);
        return;
    }
    Hx::HexialValue* component = stream->GetCurrentValue();
    if (stream->IsWriting())
    {
        WriteWheelList(component, entries.size(),
                       [this](Hx::HexialValue* wheel, size_t i)
                       {
                           if (Hx::HexialValue* value = wheel->appendChild(Hx::HexialNull))
                               value->assignString(entries[i].modelName, "Model Name", "String");
                       });
        return;
    }
    const Hx::HexialValue* list = FindWheelList(component);
    // Data without a wheel list keeps the present entries, which is why clearing waits until after
    // this check.
    if (!list)
        return;
    entries.clear();
    for (const Hx::HexialValue* node = list->getFirstChild(); node; node = node->getNext())
    {
        // A node without a model name still adds an entry, so the entries after it don't shift to
        // another wheel pair.
        Entry& entry = entries.emplace_back();
        if (node->isContainer())
            if (const Hx::HexialValue* value = node->findChild("Model Name"))
                entry.modelName = value->getText();
    }
}
