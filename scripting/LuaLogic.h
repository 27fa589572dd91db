#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

namespace Hx
{

// Behaviour written in Lua: a blueprint names two global script functions, one run once
// with the object when it is initialised and one run with the object and the frame time
// every frame. While active the component keeps a copy of its object's handle in the
// start-up script's table ActiveLuaGameObjects.objects, with the update function as the
// handle's field "update"; the Lua component manager has the script run them all each frame.
class LuaLogic : public IUpdateComponent
{
public:
    static constexpr int ComponentId = CID_LuaLogic;
    // The reference of a component whose handle is not in the objects table (LUA_NOREF).
    static constexpr int NoReference = -2;
    // The initialize function's name when there is none.
    static constexpr const char* NoFunction = "nil";

    LuaLogic() = default;

    int VGetID() override { return CID_LuaLogic; }
    unsigned VGetVersion() override { return 1; }
    // Version 0 has only the update function; other versions read nothing.
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    HexialValue* VSerializeOut(HexialValue* value, bool flag) override;
    void VSerializeIn(HexialValue* value, bool byName) override;
    // Takes the owner's handle, then runs the initialize function.
    void VInitialize(int arg) override;
    void VSerialize(IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    // Runs the update function directly; the manager does not use this path.
    void VUpdate(float dt) override;

    const std::string& GetInitializeFunction() const { return initializeFunction; }
    const std::string& GetUpdateFunction() const { return updateFunction; }
    void SetInitializeFunction(const std::string& name) { initializeFunction = name; }
    void SetUpdateFunction(const std::string& name) { updateFunction = name; }
    const GameObjectHandle& GetOwnerHandle() const { return ownerHandle; }
    int GetObjectReference() const { return objectReference; }
    void SetObjectReference(int reference) { objectReference = reference; }

private:
    // Calls the global function of that name with the owner and, when withDt, dt; a failure
    // is reported from `function` with the format and the name.
    void CallScript(const std::string& name, bool withDt, float dt, const char* function, const char* format);

    GameObjectHandle ownerHandle;
    std::string initializeFunction = NoFunction;
    std::string updateFunction;
    int objectReference = NoReference;
};

} // namespace Hx
