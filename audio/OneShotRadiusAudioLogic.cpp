#include "audio/OneShotRadiusAudioLogic.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

void OneShotRadiusAudioLogic::VInitialize(int)
{
    inside = false;
}

void OneShotRadiusAudioLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(eventName, "Audio Name To Play", "String");
    stream->Serialize(radius, "Radius", "Float");
}

// A car exactly on the sphere is outside; leaving and coming back plays the event again.
void OneShotRadiusAudioLogic::VUpdate(float)
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car || !owner)
        return;
    const Hx::Vec3 apart = car->GetTransform().GetPos() - owner->GetTransform().GetPos();
    if (radius * radius > apart.Dot(apart))
    {
        if (!inside)
            Hx::GhostEngine_::GetInstance()->PostEventByName(eventName.c_str(),
                                                             Hx::GhostEngine_::SoundObjectOf(owner));
        inside = true;
    }
    else
        inside = false;
}
