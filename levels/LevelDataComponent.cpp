/*
 * Holds a level's own settings, shows them in the editor and sends the music choice as a message.
 * VInitialize and the editor's button both go through ChangeMusicNow, which sends whatever track
 * is in music at that moment, so the fields must be serialized before the object is initialised,
 * or track 0 goes out.
 */
#include "levels/LevelDataComponent.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void LevelDataComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The lambda captures nothing, so the component travels as the data pointer and is cast back.
    visitor->VVisitButton([](void* data) { static_cast<LevelDataComponent*>(data)->ChangeMusicNow(); },
                          "Change Music Now", this, nullptr);
    visitor->VVisitInt(reinterpret_cast<int*>(&levelId), "Level ID", nullptr);
    visitor->VVisitFloat(&devFastestTime, "Dev. Fastest Time", nullptr);
    visitor->VVisitCustomEnum(reinterpret_cast<int*>(&music), "Music", "MusicTrack",
                              " group='LevelDataComponent' ");
    visitor->VVisitCustomEnum(reinterpret_cast<int*>(&hxLevel), "HxLevel", "HxLevel",
                              " group='LevelDataComponent' ");
}

void LevelDataComponent::VInitialize(int)
{
    ChangeMusicNow();
}

// The same four fields pass for any version number.
void LevelDataComponent::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(hxLevel, "hx_level", "Integer");
    stream->Serialize(music, "music", "Integer");
    stream->Serialize(levelId, "level_id", "Integer");
    stream->Serialize(devFastestTime, "dev_fastest_time", "Float");
}

void LevelDataComponent::ChangeMusicNow()
{
    ChangeMusicMessage change(static_cast<int>(music));
    Hx::Message_System::GetInstance()->Send(&change);
}

} // namespace Vo
