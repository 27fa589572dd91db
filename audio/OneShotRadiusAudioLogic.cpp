#include "audio/OneShotRadiusAudioLogic.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/sound/NameHash.h"

namespace
{

const Snd::ParameterId EngineRevs = Snd::HashName("engine_revs");

} // namespace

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
        {
            Hx::GhostEngine_::GetInstance()->PostEventByName(eventName.c_str(),
                                                             Hx::GhostEngine_::SoundObjectOf(owner));
            Debug::Verbose("[sound] \"%s\" as the car comes within %g", eventName.c_str(), radius);
        }
        inside = true;
    }
    else
        inside = false;
    // The car keeps its engine revs on its own sound object; the sphere's sound follows them.
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    float revs = 0.0f;
    if (sound && sound->GetManager() &&
        sound->GetManager()->GetEngine().GetRTPCValue(EngineRevs, Hx::GhostEngine_::SoundObjectOf(car), revs))
        sound->SetRTPCValue(EngineRevs, revs, Hx::GhostEngine_::SoundObjectOf(owner));
}
