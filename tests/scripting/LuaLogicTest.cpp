#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TextFileDataStream.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/scripting/ObjectScriptFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <string>

namespace
{

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class LuaLogicTest : public ObjectScriptFixture
{
protected:
    // An initialised object with one Lua logic component of these functions.
    Hx::LuaLogic* MakeLogic(const char* initialize, const char* update)
    {
        Hx::GameObject* object = MakeObject({Hx::CID_LuaLogic});
        auto* logic = static_cast<Hx::LuaLogic*>(object->GetComponent(Hx::CID_LuaLogic));
        logic->SetInitializeFunction(initialize);
        logic->SetUpdateFunction(update);
        object->Initialize(0);
        return logic;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            luaComponents.VUpdate(0.25f);
    }

    // The number of handles in ActiveLuaGameObjects.objects.
    std::string Registered()
    {
        return Eval("(function() local n = 0 for _, v in pairs(ActiveLuaGameObjects.objects) do "
                    "if type(v) == 'userdata' then n = n + 1 end end return n end)()");
    }
};

TEST_F(LuaLogicTest, BlueprintObjectInitialisesOnceAndUpdatesEveryFrame)
{
    Hx::GameObject* marker = factory.CreateObject("ScriptedMarker");
    ASSERT_NE(marker, nullptr);
    auto* logic = static_cast<Hx::LuaLogic*>(marker->GetComponent(Hx::CID_LuaLogic));
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->GetInitializeFunction(), "ScriptedMarker_Initialize");
    EXPECT_EQ(logic->GetUpdateFunction(), "ScriptedMarker_Update");

    CaptureStderr();
    marker->Initialize(0);
    EXPECT_EQ(logic->GetOwnerHandle(), marker->GetHandle());
    EXPECT_EQ(luaComponents.GetList().Count(), 1);
    EXPECT_EQ(Registered(), "1");
    EXPECT_EQ(Eval("rawequal(ActiveLuaGameObjects.objects[" + std::to_string(logic->GetObjectReference()) +
                   "].update, ScriptedMarker_Update)"),
              "true");
    Frames(3);
    Hx::Transform& transform = marker->GetTransform();
    EXPECT_EQ(transform.GetLocalPos(), Hx::Vec3(3.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(transform.GetRotateZ(), 0.0f);
    // The component's own update runs the same function directly.
    logic->VUpdate(0.25f);
    EXPECT_EQ(transform.GetLocalPos().x, 4.0f);
    EXPECT_EQ(GetCapturedStderr(), "");

    // Gone from the table when the object goes; a handle a script kept then names nothing.
    ASSERT_EQ(
        ErrorOf("kept = ActiveLuaGameObjects.objects[" + std::to_string(logic->GetObjectReference()) + "]"),
        "");
    EXPECT_EQ(Eval("tolua.type(kept:get())"), "GameObject");
    marker->Destroy();
    factory.VUpdate(0.0f);
    EXPECT_EQ(luaComponents.GetList().Count(), 0);
    EXPECT_EQ(Registered(), "0");
    EXPECT_EQ(Eval("kept:get()"), "nil");
}

TEST_F(LuaLogicTest, KeysAreReusedAndTheFreeListIsNoObject)
{
    ASSERT_EQ(ErrorOf("updates = 0 function Count(object, dt) updates = updates + 1 end"), "");
    Hx::LuaLogic* first = MakeLogic("nil", "Count");
    Hx::LuaLogic* second = MakeLogic("nil", "Count");
    const int firstKey = first->GetObjectReference();
    EXPECT_NE(firstKey, second->GetObjectReference());

    first->GetOwner()->Destroy();
    factory.VUpdate(0.0f);
    EXPECT_EQ(Eval("type(ActiveLuaGameObjects.objects[0])"), "number");
    Hx::LuaLogic* third = MakeLogic("nil", "Count");
    EXPECT_EQ(third->GetObjectReference(), firstKey);

    // luaL_ref's free list at key 0 is skipped by the start-up script's update.
    third->GetOwner()->Destroy();
    factory.VUpdate(0.0f);
    CaptureStderr();
    Frames(2);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(Eval("updates"), "2");
}

TEST_F(LuaLogicTest, VersionZeroHasNoInitializeFunction)
{
    TempFolder folder;
    const std::string path = folder.path + "/lualogic.txt";
    Hx::LuaLogic written;
    written.SetInitializeFunction("Begin");
    written.SetUpdateFunction("Step");
    {
        Data::TextFileDataStream out;
        ASSERT_TRUE(out.openFile(path.c_str(), "wt"));
        written.VStreamOut(out);
        out.write(std::string("Late"));
    }
    const struct
    {
        unsigned version;
        const char* initialize;
        const char* update;
    } cases[] = {{1, "Begin", "Step"}, {0, "nil", "Begin"}, {2, "keep", "keep"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        Hx::LuaLogic read;
        read.SetInitializeFunction("keep");
        read.SetUpdateFunction("keep");
        Data::TextFileDataStream in;
        ASSERT_TRUE(in.openFile(path.c_str(), "rt"));
        read.VLoad(in, c.version);
        EXPECT_EQ(read.GetInitializeFunction(), c.initialize);
        EXPECT_EQ(read.GetUpdateFunction(), c.update);
    }

    // "nil" calls nothing, but the handle is still taken.
    CaptureStderr();
    Hx::LuaLogic* logic = MakeLogic("nil", "");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(logic->GetOwnerHandle(), logic->GetOwner()->GetHandle());
}

TEST_F(LuaLogicTest, DataMapFormsByNameAndByPosition)
{
    Hx::LuaLogic written;
    written.SetInitializeFunction("Begin");
    written.SetUpdateFunction("Step");
    Hx::HexialDataMap map;
    map.getRoot()->setKind(Hx::HexialObject);
    Hx::HexialValue* first = map.getRoot()->appendChild(Hx::HexialNull);
    Hx::HexialValue* after = written.VSerializeOut(first, false);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(first->getName(), "Initialize Function");
    EXPECT_EQ(first->getTypeName(), "String");
    EXPECT_EQ(first->getText(), "Begin");
    EXPECT_EQ(first->getNext()->getName(), "Update Function");
    EXPECT_EQ(first->getNext()->getText(), "Step");
    EXPECT_EQ(first->getNext()->getNext(), after);

    Hx::LuaLogic byPosition;
    byPosition.VSerializeIn(first, false);
    EXPECT_EQ(byPosition.GetInitializeFunction(), "Begin");
    EXPECT_EQ(byPosition.GetUpdateFunction(), "Step");
    // By name, from the second value on: the initialize function is not among them.
    Hx::LuaLogic byName;
    byName.VSerializeIn(first->getNext(), true);
    EXPECT_EQ(byName.GetInitializeFunction(), "nil");
    EXPECT_EQ(byName.GetUpdateFunction(), "Step");
    byName.VSerializeIn(nullptr, false);
    EXPECT_EQ(byName.GetUpdateFunction(), "Step");
}

TEST_F(LuaLogicTest, ScriptErrorsAreReportedAndTheGameGoesOn)
{
    ASSERT_EQ(ErrorOf("updates = 0 function Count(object, dt) updates = updates + 1 end "
                      "function Broken(object, dt) error('boom') end"),
              "");
    CaptureStderr();
    Hx::LuaLogic* missing = MakeLogic("NoSuchFunction", "Count");
    const std::string initialisation = GetCapturedStderr();
    EXPECT_THAT(initialisation,
                HasSubstr("warning in function Hx::LuaLogic::VInitialize : LuaLogic VInitialize "
                          "failed.  Attempted to call function [NoSuchFunction]."));
    EXPECT_THAT(initialisation, HasSubstr("[1] - String: \"attempt to call a nil value\""));
    EXPECT_EQ(missing->GetOwnerHandle(), missing->GetOwner()->GetHandle());

    // One failing object does not keep the others from their update; the error is reported
    // once per frame and leaves the stack as it was.
    MakeLogic("nil", "Broken");
    MakeLogic("nil", "Count");
    // A name that names no global leaves the handle without an update function.
    Hx::LuaLogic* nameless = MakeLogic("nil", "NotAFunction");
    EXPECT_EQ(
        Eval("ActiveLuaGameObjects.objects[" + std::to_string(nameless->GetObjectReference()) + "].update"),
        "nil");
    lua_pushstring(L, "below");
    CaptureStderr();
    Frames(2);
    const std::string frames = GetCapturedStderr();
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
    EXPECT_EQ(Eval("updates"), "4");
    EXPECT_THAT(frames, HasSubstr("Error updating ActiveLuaGameObjects.  "));
    EXPECT_THAT(frames, HasSubstr("boom"));
    const size_t reports = CountOf(frames, "Error updating");
    EXPECT_EQ(reports, 2u);

    // The direct path reports its own way.
    CaptureStderr();
    missing->SetUpdateFunction("Broken");
    missing->VUpdate(0.5f);
    EXPECT_THAT(GetCapturedStderr(),
                HasSubstr("LuaLogic VUpdate failed.  Attempted to call function [Broken]."));
}

// A missing or broken start-up script leaves no ActiveLuaGameObjects.objects: components
// are kept out of the table with one report, and nothing ends the process.
TEST_F(LuaLogicTest, WithoutTheObjectTableNothingFails)
{
    for (const char* table : {"nil", "5", "{}", "{objects = 'x'}"})
    {
        SCOPED_TRACE(table);
        ASSERT_EQ(ErrorOf(std::string("ActiveLuaGameObjects = ") + table), "");
        // A manager of its own for each case, which reports once in its life.
        Hx::LuaComponentManager manager;
        manager.VInitialize();
        CaptureStderr();
        Hx::LuaLogic* a = MakeLogic("nil", "Count");
        Hx::LuaLogic* b = MakeLogic("nil", "Count");
        const std::string added = GetCapturedStderr();
        EXPECT_EQ(a->GetObjectReference(), Hx::LuaLogic::NoReference);
        EXPECT_EQ(manager.GetList().Count(), 2);
        const size_t reports = CountOf(added, "Hx::LuaComponentManager::AddLogic");
        EXPECT_EQ(reports, 1u) << added;

        CaptureStderr();
        manager.VUpdate(0.016f);
        const std::string updated = GetCapturedStderr();
        // Without the table the update does nothing; anything else without an update
        // function is reported as a failed call.
        EXPECT_EQ(updated.empty(), std::string(table) == "nil") << updated;

        a->GetOwner()->Destroy();
        b->GetOwner()->Destroy();
        factory.VUpdate(0.0f);
        EXPECT_EQ(manager.GetList().Count(), 0);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaLogicTest, ShutdownForgetsTheListButNotTheComponents)
{
    Hx::LuaLogic* logic = MakeLogic("nil", "Count");
    luaComponents.VShutdown();
    EXPECT_EQ(luaComponents.GetList().Count(), 0);
    EXPECT_TRUE(logic->IsActive());
    EXPECT_FALSE(logic->systemLink.IsLinked());
    // A later deactivation finds it in no list.
    logic->GetOwner()->Destroy();
    factory.VUpdate(0.0f);
    EXPECT_EQ(luaComponents.GetList().Count(), 0);
    EXPECT_EQ(Registered(), "0");
}

// A script that destroys every object while one initialises, reached the three ways the
// engine initialises objects. The object finishes its initialisation, and everything goes at
// the factory's next update.
TEST_F(LuaLogicTest, DestroyingEverythingWhileInitialisingWaitsForTheFactorysUpdate)
{
    factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                              new Hx::ComponentCreator<Hx::GameObjectSpawner>);
    Hx::LevelLayerManager layers;
    layers.VInitialize();
    TempFolder folder;
    folder.Write(
        "wipers.xml",
        "<GameObjectBlueprints><GameObjectBlueprint name=\"Wiper\"><Components>"
        "<LuaLogic version=\"1\"><String name=\"Initialize Function\">Wipe</String>"
        "<String name=\"Update Function\">Count</String></LuaLogic></Components></GameObjectBlueprint>"
        "<GameObjectBlueprint name=\"WiperSpawner\"><Components><GameObjectSpawner>"
        "<String name=\"Blueprint Name\">Wiper</String><String name=\"Spawn Event\">Wipe</String>"
        "<String name=\"Object Name\">Wiper</String></GameObjectSpawner></Components>"
        "</GameObjectBlueprint></GameObjectBlueprints>");
    folder.Write("wipe.xml", "<LevelLayers><LevelLayer name=\"Main\"><GameObjects>"
                             "<GameObject blueprint=\"Marker\"/><GameObject blueprint=\"Wiper\"/>"
                             "<GameObject blueprint=\"Marker\"/></GameObjects></LevelLayer></LevelLayers>");
    CaptureStderr();
    factory.AddBlueprint((folder.path + "/wipers.xml").c_str());
    GetCapturedStderr();
    ASSERT_EQ(ErrorOf("updates = 0 function Count(object, dt) updates = updates + 1 end "
                      "wiped = {} function Wipe(object) Factory_:DestroyAllGameObjects() "
                      "wiped[#wiped + 1] = object:GetComponent(Hx.CID_LuaLogic):VGetID() end"),
              "");

    const struct
    {
        const char* path;
        std::function<void()> make;
        // Objects alive after the factory's update: those made after the wipe.
        int survivors;
    } cases[] = {
        {"initialised directly", [this] { MakeLogic("Wipe", "Count"); }, 0},
        {"level layer",
         [&]
         {
             Hx::LevelLayerFile* file = layers.LoadLayerFile((folder.path + "/wipe.xml").c_str());
             ASSERT_NE(file, nullptr);
             EXPECT_EQ(file->GetLayer("Main")->GetObjects().size(), 3u);
         },
         1},
        {"spawner",
         [this]
         {
             factory.CreateObject("WiperSpawner")->Initialize(0);
             Hx::SpawnMessage message;
             message.eventName = "Wipe";
             Hx::Message_System::GetInstance()->Send(&message);
         },
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(ErrorOf("wiped = {}"), "");
        MakeObject()->Initialize(0);
        CaptureStderr();
        c.make();
        EXPECT_EQ(GetCapturedStderr(), "");
        // The script ran to its end on a live object, whose Lua logic was then activated.
        EXPECT_EQ(Eval("#wiped, wiped[1]"), "1, 2");
        EXPECT_EQ(luaComponents.GetList().Count(), 1);
        EXPECT_EQ(Registered(), "1");
        factory.VUpdate(0.0f);
        EXPECT_EQ(factory.GetObjectTable().GetLiveCount(), c.survivors);
        EXPECT_EQ(luaComponents.GetList().Count(), 0);
        EXPECT_EQ(Registered(), "0");
        factory.DestroyAllGameObjects();
    }
}

TEST_F(LuaLogicTest, DestroyingEverythingDuringAnUpdate)
{
    ASSERT_EQ(
        ErrorOf("ran = '' function Wipe(object, dt) ran = ran .. 'w' Factory_:DestroyAllGameObjects() end "
                "function Note(object, dt) ran = ran .. 'n' end "
                "function WipeAndFail(object, dt) Factory_:DestroyAllGameObjects() error('after') end"),
        "");
    // Through the manager: the objects after the wiping one are gone before their turn.
    MakeLogic("nil", "Wipe");
    MakeLogic("nil", "Note");
    CaptureStderr();
    Frames(1);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(Eval("ran"), "w");
    EXPECT_EQ(factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_EQ(luaComponents.GetList().Count(), 0);
    EXPECT_EQ(Registered(), "0");

    // The component's own update reports a failing function by name after the function has
    // deleted the component.
    Hx::LuaLogic* logic = MakeLogic("nil", "WipeAndFail");
    CaptureStderr();
    logic->VUpdate(0.5f);
    EXPECT_THAT(GetCapturedStderr(),
                HasSubstr("LuaLogic VUpdate failed.  Attempted to call function [WipeAndFail]."));
    EXPECT_EQ(factory.GetObjectTable().GetLiveCount(), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
