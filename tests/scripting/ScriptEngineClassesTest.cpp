/*
 * Runs the engine's level, factory, object, component and transform bindings from Lua and compares
 * what scripts see with the C++ objects behind them. SetUp puts the shared objects into Lua
 * globals, ExpectAll sends rows through Eval as text, and ErrorOf runs code for its side effects
 * or its message. Globals and engine objects keep their state from row to row within a test, so
 * many rows rely on the values left by the rows above them. Where a script result can't show an
 * effect, the test reads the C++ side afterwards.
 */
#include "hexmoor/levels/Level.h"
#include "tests/scripting/ObjectScriptFixture.h"

#include <string>

namespace
{

// One row of ExpectAll or of the error table, where the second member is compared as text.
struct Case
{
    // In ExpectAll the text "return " decides how this is run; in the error table it is a plain
    // chunk for ErrorOf.
    const char* code;
    // Eval's text for several results is joined by ", ", so "nil, 5" means two results. In the
    // error table it is the message without the At prefix.
    const char* expected;
};

// A level whose callbacks do nothing, since the tests look only at which level the manager has
// picked, by its address.
class EmptyLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};

// Two initialised markers a and b (transforms ta and tb), a's handle h, the factory, and
// a level registered as "MainMenuLevel".
class ScriptEngineClassesTest : public ObjectScriptFixture
{
protected:
    void SetUp() override
    {
        ObjectScriptFixture::SetUp();
        // The pointer is kept in the member so that a test can compare it with what the manager
        // reports as its next level.
        mainMenu = new EmptyLevel;
        states.RegisterLevel(mainMenu, "MainMenuLevel");
        a = factory.CreateObject("Marker");
        b = factory.CreateObject("Marker");
        // A null object stops SetUp here, before the Initialize calls below would dereference it.
        ASSERT_TRUE(a && b);
        a->Initialize(0);
        b->Initialize(0);
        SetGlobal("a", a, "GameObject");
        SetGlobal("b", b, "GameObject");
        // A handle as scripts get one: a collected copy.
        tolua_pushusertype(
            L,
            tolua_copy(L, const_cast<Hx::GameObjectHandle*>(&a->GetHandle()), sizeof(Hx::GameObjectHandle)),
            "GameObjectHandle");
        // The copy must be registered for collection while it is still on top of the stack,
        // because lua_setglobal pops it. Being a copy, h can still be asked after the object it
        // names has gone.
        tolua_register_gc(L, lua_gettop(L));
        lua_setglobal(L, "h");
        SetGlobal("factory", &factory, "Factory_");
        // This chunk reads the globals a and b, so it has to come after both SetGlobal calls. It
        // leaves ta and tb as globals for the rows of the tests.
        ASSERT_EQ(ErrorOf("ta, tb = a:GetTransform(), b:GetTransform()"), "");
    }

    // Each case is an expression, or statements that end in a return.
    void ExpectAll(const std::initializer_list<Case>& cases)
    {
        for (const Case& c : cases)
        {
            const std::string code = c.code;
            // A row with statements becomes the body of a function that is called on the spot:
            // "fresh:Initialize() return initialized" turns into "(function() fresh:Initialize()
            // return initialized end)()". As the last argument of Show, that call passes on all
            // its results. The search includes the blank after "return", and a plain expression
            // goes through unchanged.
            const bool statements = code.find("return ") != std::string::npos;
            // A Lua error arrives as text starting with "error: ", so a failing row shows its
            // message as a mismatch and the remaining rows still run.
            EXPECT_EQ(Eval(statements ? "(function() " + code + " end)()" : code), c.expected) << code;
        }
    }

    Hx::Level* mainMenu = nullptr;
    Hx::GameObject* a = nullptr;
    Hx::GameObject* b = nullptr;
};

TEST_F(ScriptEngineClassesTest, GameStateManagerFindsChangesLevelsAndSetsModes)
{
    // Extra parentheses around a call cut it to its first result, which tolua.type needs because
    // ChangeLevelTo also returns the name. The number 5 passes as a name and comes back as the
    // second result.
    ExpectAll({
        {"tolua.type(GameStateManager_:GetInstance())", "GameStateManager_"},
        {"GameStateManager_:GetInstance():GetCurrentLevel()", "nil"},
        // Functions that take the name by reference give it back after the level.
        {"select('#', GameStateManager_:GetInstance():ChangeLevelTo('MainMenuLevel'))", "2"},
        {"tolua.type((GameStateManager_:GetInstance():ChangeLevelTo('MainMenuLevel')))", "Level"},
        {"select(2, GameStateManager_:GetInstance():ChangeLevelTo('MainMenuLevel'))", "MainMenuLevel"},
        {"GameStateManager_:GetInstance():ChangeLevelTo('Nowhere')", "nil, Nowhere"},
        {"GameStateManager_:GetInstance():FindLevel(5)", "nil, 5"},
        {"tolua.type((GameStateManager_:GetInstance():FindLevel('MainMenuLevel')))", "Level"},
        {"tolua.type((GameStateManager_:ChangeLevelTo_toluaSupportVersion('MainMenuLevel')))", "Level"},
        {"select(2, GameStateManager_:ChangeLevelTo_toluaSupportVersion('X'))", "X"},
    });
    // The rows ended with requests for the unknown names 'Nowhere' and 'X'. The chosen level is
    // still the earlier one, so a failed request leaves it in place.
    EXPECT_EQ(states.GetNextLevel(), mainMenu);

    // Mode 0 comes last, so reaching it takes a real change from mode 2 and can't be mistaken for
    // a state that was there from the start.
    const struct
    {
        const char* call;
        int mode;
    } modes[] = {{"SetPauseState", 1}, {"SetDevPauseState", 2}, {"SetPlayState", 0}};
    for (const auto& m : modes)
    {
        EXPECT_EQ(ErrorOf(std::string("GameStateManager_:GetInstance():") + m.call + "()"), "") << m.call;
        EXPECT_EQ(states.GetActiveState(), m.mode) << m.call;
    }
    EXPECT_EQ(ErrorOf("GameStateManager_:GetInstance():Quit()"), "");
    // The next level was mainMenu before Quit, so the null pointer here is the effect of that
    // call.
    EXPECT_EQ(states.GetNextLevel(), nullptr);
}

TEST_F(ScriptEngineClassesTest, FactoryMakesFindsAndDestroysObjects)
{
    // NameObject has to run before the lookup of 'Fred'. The rawequal row shows that both handle
    // getters give back the very userdata stored in the global a, not another wrapper for the same
    // object.
    ExpectAll({
        {"tolua.type(Factory_:CreateObjectL('Gantry'))", "GameObject"},
        {"Factory_:CreateObjectL('NoSuchBlueprint')", "nil"},
        {"tolua.type(factory:GetGameObject(h))", "Hx::GameObject"},
        {"factory:GetGameObject('Nobody')", "nil"},
        {"(a:NameObject('Fred'))", "Fred"},
        {"tolua.type(factory:GetGameObject('Fred'))", "Hx::GameObject"},
        {"rawequal(h:get(), a) and rawequal(h:getNonConst(), a)", "true"},
    });
    EXPECT_EQ(factory.GetGameObject("Fred"), a);
    // Eval prints numbers with "%g", which keeps six significant digits. The texts agree for ids
    // below 1000000; that id itself would print as "1e+06".
    EXPECT_EQ(Eval("h:getCreationId()"), std::to_string(a->GetHandle().getCreationId()));
    // The gantry and its two posts, besides a and b.
    EXPECT_EQ(factory.GetObjectTable().GetLiveCount(), 5);

    // Counting the difference keeps the check independent of how many blueprints the fixture has
    // loaded already.
    const int before = factory.CountBlueprints();
    EXPECT_EQ(ErrorOf("factory:AddBlueprint('Objects/basics.xml')"), "");
    EXPECT_EQ(factory.CountBlueprints(), before + 3);

    // Destroy queues the object; it stays resolvable until the factory's next update.
    EXPECT_EQ(ErrorOf("a:Destroy()"), "");
    EXPECT_EQ(Eval("rawequal(h:get(), a)"), "true");
    // A step of zero is enough, because clearing the queue does not wait for time to pass.
    factory.VUpdate(0.0f);
    // The handle now resolves to nil. From here on the test asks the handle and the factory and
    // leaves the pointer a alone.
    EXPECT_EQ(Eval("h:get()"), "nil");

    // Unlike Destroy above, this takes effect at once: the live count is zero with no VUpdate in
    // between.
    EXPECT_EQ(ErrorOf("Factory_:DestroyAllGameObjects()"), "");
    EXPECT_EQ(factory.GetObjectTable().GetLiveCount(), 0);
}

TEST_F(ScriptEngineClassesTest, ObjectsAndComponents)
{
    // Two components with the same id form a chain: GetComponent gives the first and Next leads to
    // the second, then to nil.
    Hx::GameObject* fresh = MakeObject({Hx::CID_LuaLogic, Hx::CID_LuaLogic});
    SetGlobal("fresh", fresh, "GameObject");
    // The counter and its function must exist in Lua before a component that names the function is
    // initialised.
    ASSERT_EQ(ErrorOf("initialized = 0 function CountInitialize(object) initialized = initialized + 1 end"),
              "");
    // GetComponent returns the head of the chain, so the second LuaLogic stays without a function
    // and adds nothing to the counter.
    static_cast<Hx::LuaLogic*>(fresh->GetComponent(Hx::CID_LuaLogic))
        ->SetInitializeFunction("CountInitialize");

    // The counter goes 0, 1, 2: initialising the component calls the function once, and
    // initialising the whole object calls it again. These rows can't be reordered.
    ExpectAll({
        // Id 0 is the transform, as a Component until a script has met it as a Transform.
        {"tolua.type(fresh:GetComponent(0))", "Component"},
        {"fresh:GetComponent(0):VGetID()", "0"},
        {"fresh:GetComponent(99)", "nil"},
        {"fresh:GetComponent(Hx.CID_LuaLogic):VGetID()", "2"},
        {"tolua.type(fresh:GetComponent(Hx.CID_LuaLogic):Next())", "Component"},
        {"fresh:GetComponent(Hx.CID_LuaLogic):Next():Next()", "nil"},
        {"tolua.type(fresh:GetTransform())", "Transform"},
        // The transform answers the functions of its base.
        {"ta:VGetID()", "0"},
        {"initialized", "0"},
        // Initialising a component initialises its chain; only the first names a function.
        {"fresh:GetComponent(Hx.CID_LuaLogic):Initialize() return initialized", "1"},
        {"fresh:Initialize() return initialized", "2"},
    });
    EXPECT_EQ(fresh->GetInitState(), Hx::GameObject::Initialized);
    // The list holds two entries, one for each LuaLogic, although the chain was initialised twice.
    EXPECT_EQ(luaComponents.GetList().Count(), 2);

    // A child's DestroyEntity takes its whole hierarchy.
    Hx::GameObject* gantry = factory.CreateObject("Gantry");
    gantry->Initialize(0);
    // The first child stands for the hierarchy, so the call below has to find its way up to the
    // parent.
    SetGlobal("post", gantry->GetChildren().First(), "GameObject");
    EXPECT_EQ(ErrorOf("post:DestroyEntity()"), "");
    // Three are queued: the gantry and its two posts. They are waiting here, not yet destroyed.
    EXPECT_EQ(factory.GetQueuedCount(), 3u);
}

// The engine's vectors can't be read from Lua, so a row passes one to tb:SetPos and reads the
// position back as numbers. Rotated results are rounded with math.floor(x + 0.5), which hides
// float error: a half turn of x = 2 about the pivot x = 1 lands near 0 and prints as 0. Without a
// pivot the position stays at 2 and only the axes turn.
TEST_F(ScriptEngineClassesTest, TransformsTakeNumbersAndTheEnginesOwnVectors)
{
    // SetOrient takes its nine numbers row by row, and the axes are the columns. For 0, -1, 0, 1,
    // 0, 0, 0, 0, 1 the right axis is (0, 1, 0), up is (-1, 0, 0) and dir is (0, 0, 1), as the
    // rows below read them.
    ExpectAll({
        {"ta:SetPos(1, 2, 3) return ta:GetPosX(), ta:GetPosY(), ta:GetPosZ()", "1, 2, 3"},
        {"tolua.type(ta:GetPos())", "const Hx::Vec3"},
        {"tb:SetPos(ta:GetPos()) return tb:GetPosX(), tb:GetPosY(), tb:GetPosZ()", "1, 2, 3"},
        {"ta:SetPosX(-4) ta:SetPosY(5) ta:SetPosZ('6') return ta:GetPosX(), ta:GetPosY(), ta:GetPosZ()",
         "-4, 5, 6"},
        {"ta:SetScale(2, 3, 4) return ta:GetScaleX(), ta:GetScaleY(), ta:GetScaleZ()", "2, 3, 4"},
        {"tb:SetScale(ta:GetScale()) return tb:GetScaleZ()", "4"},
        {"ta:SetScaleX(1) ta:SetScaleY(1) ta:SetScaleZ(1) return ta:GetScaleX() + ta:GetScaleY() + "
         "ta:GetScaleZ()",
         "3"},
        {"tolua.type(ta:GetOrient())", "const Hx::Mtx33"},
        {"ta:SetOrient(0, -1, 0, 1, 0, 0, 0, 0, 1) tb:SetOrient(ta:GetOrient()) "
         "tb:SetPos(tb:GetRight()) return tb:GetPosX(), tb:GetPosY(), tb:GetPosZ()",
         "0, 1, 0"},
        {"tb:SetPos(tb:GetUp()) return tb:GetPosX(), tb:GetPosY()", "-1, 0"},
        {"tb:SetPos(tb:GetDir()) return tb:GetPosZ(), tolua.type(tb:GetDir())", "1, const Hx::Vec3"},
        {"tb:SetRotateZ(0.5) return tb:GetRotateZ(), tb:GetRotateX(), tb:GetRotateY()", "0.5, 0, 0"},
        {"tb:SetRotateX(0.25) tb:SetRotateY(0.125) return tb:GetRotateX(), tb:GetRotateY()", "0.25, 0.125"},
        {"tolua.type(tb:GetFakeVel()), tb:GetFakeVel():Length()", "const Vec3, 0"},
        {"tb:GetParent()", "nil"},
        {"tb:SetParent(ta) return rawequal(tb:GetParent(), ta)", "true"},
        {"tb:SetParent(nil) return tb:GetParent()", "nil"},
        {"tb:SetPrevPos(ta:GetPos()) tb:SetInvalid(false) return 1", "1"},
    });
    // The last row returns 1 just to show that its calls ran through; the flag set by
    // SetInvalid(false) is read here.
    EXPECT_FALSE(b->GetTransform().IsInvalid());

    // Rotations: a script vector for the axis, the engine's own vectors for pivots.
    ExpectAll({
        {"tb:SetOrient(1, 0, 0, 0, 1, 0, 0, 0, 1) tb:SetPos(0, 0, 0) "
         "tb:Rotate(math.pi / 2, Vec3(0, 0, 1)) tb:SetPos(tb:GetRight()) "
         "return math.floor(tb:GetPosY() + 0.5)",
         "1"},
        {"ta:SetPos(1, 0, 0) tb:SetOrient(1, 0, 0, 0, 1, 0, 0, 0, 1) tb:SetPos(2, 0, 0) "
         "tb:RotateGlobalZRad(math.pi, ta:GetPos()) return math.floor(tb:GetPosX() + 0.5)",
         "0"},
        {"tb:SetOrient(1, 0, 0, 0, 1, 0, 0, 0, 1) tb:SetPos(2, 0, 0) tb:RotateGlobalZRad(math.pi) "
         "local x = tb:GetPosX() tb:SetPos(tb:GetRight()) return x, math.floor(tb:GetPosX() + 0.5)",
         "2, -1"},
        {"tb:SetOrient(1, 0, 0, 0, 1, 0, 0, 0, 1) tb:SetPos(2, 0, 0) "
         "tb:Rotate(math.pi, tb:GetUp(), ta:GetPos()) return math.floor(tb:GetPosX() + 0.5)",
         "0"},
        {"tb:RotateLocalXRad(0.1) tb:RotateLocalYRad(0.1) tb:RotateLocalZRad(0.1) tb:RotateGlobalXRad(0.1) "
         "tb:RotateGlobalYRad(0.1, ta:GetPos()) tb:OrthogonalizeOrient() return 1",
         "1"},
        {"tb:SetOrient(1, 0, 0, 0, 1, 0, 0, 0, 1) tb:SetPos(0, 0, 0) tb:TranslateLocal(ta:GetPos()) "
         "return tb:GetPosX()",
         "1"},
        {"ta:SetPos(0, 5, 0) tb:LookAt(ta:GetPos()) tb:SetPos(tb:GetDir()) "
         "return math.floor(tb:GetPosY() + 0.5)",
         "-1"},
    });
    // The count is zero although earlier rows turned tb in small steps; later rows orthogonalised
    // it and replaced its orientation. The last one also shows that dir points away from the
    // LookAt target: from (1, 0, 0) towards (0, 5, 0) its y is about -0.98, which rounds to -1.
    EXPECT_EQ(b->GetTransform().GetRotationCount(), 0u);
}

// Wrong arguments raise the binding's message of the name's first registration.
TEST_F(ScriptEngineClassesTest, WrongArgumentsRaiseTheBindingsErrors)
{
    // A colon call passes the object as argument 1, so the first written argument is reported as
    // #2. Where a name has several forms, the message can seem too narrow: RotateGlobalZRad does
    // take a pivot, yet the form that reports expects nothing there.
    const Case cases[] = {
        {"tb:SetPos(Vec3(1, 2, 3))",
         "error in function 'SetPos'.\n     argument #2 is 'Vec3'; 'const Hx::Vec3' expected.\n"},
        {"tb:GetPosX(5)",
         "error in function 'GetPosX'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"tb:Rotate(1, Hx.Input_:Get3DMouseRot())",
         "error in function 'Rotate'.\n     argument #3 is 'const Vec3'; 'Vec3' expected.\n"},
        {"tb:SetOrient(Mtx33())",
         "error in function 'SetOrient'.\n     argument #2 is 'Mtx33'; 'const Hx::Mtx33' expected.\n"},
        {"tb:RotateGlobalZRad(1, Vec3())",
         "error in function 'RotateGlobalZRad'.\n     argument #3 is 'Vec3'; '[no object]' expected.\n"},
        {"tb:SetParent(a)",
         "error in function 'SetParent'.\n     argument #2 is 'GameObject'; 'Transform' expected.\n"},
        {"a:GetComponent('x')",
         "error in function 'GetComponent'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"Factory_.GetGameObject(Factory_, 'a')",
         "error in function 'GetGameObject'.\n     argument #1 is 'class Factory_'; 'Factory_' expected.\n"},
        {"factory:GetGameObject(a)",
         "error in function 'GetGameObject'.\n     argument #2 is 'GameObject'; 'const GameObjectHandle' "
         "expected.\n"},
        {"GameStateManager_.GetInstance(a)", "error in function 'GetInstance'.\n     argument #1 is "
                                             "'GameObject'; 'GameStateManager_' expected.\n"},
        // A class function needs the class table, not an object of the class.
        {"factory:CreateObjectL('Marker')",
         "error in function 'CreateObjectL'.\n     argument #1 is 'Factory_'; 'Factory_' expected.\n"},
        // Texts the factory cannot take as nil.
        {"Factory_:CreateObjectL(nil)",
         "error in function 'CreateObjectL'.\n     argument #2 is nil; a text expected.\n"},
        {"factory:AddBlueprint(nil)",
         "error in function 'AddBlueprint'.\n     argument #2 is nil; a text expected.\n"},
        // A nil self.
        {"Transform.SetParent(nil, nil)", "invalid 'self' in function 'SetParent'"},
        {"GameObject.GetTransform(nil)", "invalid 'self' in function 'GetTransform'"},
        {"GameObjectHandle.get(nil)", "invalid 'self' in function 'get'"},
        {"Component.VGetID(nil)", "invalid 'self' in function 'VGetID'"},
        {"GameStateManager_.Quit(nil)", "invalid 'self' in function 'Quit'"},
        {"Factory_.AddBlueprint(nil, 'x')", "invalid 'self' in function 'AddBlueprint'"},
    };
    // ErrorOf names its chunk "test" and each row is a single line, so the prefix At fits every
    // one of them.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.code), At + c.expected) << c.code;
    // The engine's own vectors have no functions.
    EXPECT_EQ(ErrorOf("ta:GetPos():Length()"),
              "[string \"test\"]:1: attempt to call method 'Length' (a nil value)");
}

TEST_F(ScriptEngineClassesTest, ClassesLiveWhereScriptsLookForThem)
{
    // Input_ is found in the module table, which has two names, while Transform and Factory_ are
    // plain globals and absent from it. Scripts depend on this split, whatever prefix tolua.type
    // prints for a type.
    ExpectAll({
        {"rawequal(Hx, Hexmoor) and rawequal(Hx.Input_, Hexmoor.Input_)", "true"},
        {"type(Level) == 'table' and type(ISystem) == 'table' and type(HexialDataMap) == 'table'", "true"},
        {"Hx.Transform == nil and Hx.Factory_ == nil and type(Transform) == 'table'", "true"},
        {"type(CreateConsole) == 'function' and type(MinimizeWindow) == 'function'", "true"},
    });
}

} // namespace
