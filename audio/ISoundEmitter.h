#pragma once
#include "hexmoor/objects/IntrusiveList.h"
#include "platform/sound/SoundTypes.h"

namespace Hx
{

class GameObject;

// What the sound system needs of an active sound-emitter component to place it each frame:
// its object, whether it is heard in 3D, and its distance to the listener one frame ago.
class ISoundEmitter
{
public:
    IntrusiveLink<ISoundEmitter> emitterLink;
    // Distance to the listener in the previous frame; 0 until the first placement.
    float lastDistance = 0.0f;

    virtual ~ISoundEmitter() = default;
    // The object that carries the emitter; null when it has none.
    virtual GameObject* VGetEmitterObject() = 0;
    virtual bool VIs3D() = 0;
};

using SoundEmitterList = IntrusiveList<ISoundEmitter, &ISoundEmitter::emitterLink>;

} // namespace Hx
