/*
 * Checks the script functions that turn a general component into a light, body or collider, and
 * the members scripts can then call on it. SetUp builds one object and keeps C++ pointers to its
 * parts, so a test can change something from Lua and read it back in C++. A component of the wrong
 * kind casts to nil, while a wrong argument raises an error. The last test fixes the component ids
 * that scripts use to ask for components.
 */
#include "tests/scripting/ObjectScriptFixture.h"

#include <cmath>
#include <string>

namespace
{

// An initialised object with a light, a rigid body and an oriented box, scaled (2, 3, 4);
// scripts see it as `o`.
class ScriptCastsTest : public ObjectScriptFixture
{
protected:
    void SetUp() override
    {
        // The base must come first: it registers the component kinds that MakeObject asks the
        // factory for and prepares the script state that SetGlobal writes to.
        ObjectScriptFixture::SetUp();
        object = MakeObject({Hx::CID_Light, Hx::CID_BodyRigid, Hx::CID_ColliderOrientedBox});
        object->GetTransform().SetScale(Hx::Vec3(2.0f, 3.0f, 4.0f));
        object->Initialize(0);
        light = static_cast<Light*>(object->GetComponent(Hx::CID_Light));
        box = static_cast<Vo::ColliderOrientedBox*>(object->GetComponent(Hx::CID_ColliderOrientedBox));
        SetGlobal("o", object, "GameObject");
    }

    // Not owned here: the factory made the object and its components, and the base TearDown shuts
    // the factory down, so these must not be used after that.
    Hx::GameObject* object = nullptr;
    Light* light = nullptr;
    Vo::ColliderOrientedBox* box = nullptr;
};

TEST_F(ScriptCastsTest, CastsAnswerTheirKindOrNil)
{
    // Successful casts are mostly compared by type name and failed ones by nil. A body or collider
    // comes back as its abstract type, so a script needs AbstractToOrientedBox as a second step to
    // reach the box's own members.
    const struct
    {
        const char* code;
        const char* expected;
    } cases[] = {
        {"tolua.type(componentToLight(o:GetComponent(Hx.CID_Light)))", "Light"},
        {"componentToLight(o:GetTransform())", "nil"},
        {"componentToLight(o:GetComponent(Hx.CID_BodyRigid))", "nil"},
        {"componentToLight(nil)", "nil"},
        {"tolua.type(componentToBody(o:GetComponent(Hx.CID_BodyRigid)))", "BodyAbstract"},
        {"componentToBody(o:GetComponent(Hx.CID_Light))", "nil"},
        {"componentToBody(o:GetComponent(Hx.CID_BodyRigid)):Collider()", "nil"},
        {"tolua.type(componentToCollider(o:GetComponent(Hx.CID_ColliderOrientedBox)))", "ColliderAbstract"},
        {"componentToCollider(o:GetComponent(Hx.CID_BodyRigid))", "nil"},
        {"tolua.type(componentToCollider(o:GetComponent(Hx.CID_ColliderOrientedBox)):AbstractToOrientedBox()"
         ")",
         "ColliderOrientedBox"},
        // The component itself, still a Component; no cast is made.
        {"rawequal(componentToStaticMesh(o:GetTransform()), o:GetTransform())", "true"},
        {"tolua.type(componentToStaticMesh(o:GetComponent(Hx.CID_Light)))", "Component"},
        // The static mesh's second base gives no value.
        {"tolua.cast(o:GetComponent(Hx.CID_Light), 'StaticMesh').__Hx__Reflection__Editable__", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(ScriptCastsTest, LightSettersChangeTheLight)
{
    ASSERT_EQ(
        ErrorOf("local light = componentToLight(o:GetComponent(Hx.CID_Light)) "
                "light:SetColor(0.5, 0.25, 1, 2) light:SetSpecularStrength(3) light:SetAmbientStrength('4') "
                "light:SetAttenuation(5, 6)"),
        "");
    EXPECT_EQ(light->GetColor(), Hx::Vec4(0.5f, 0.25f, 1.0f, 2.0f));
    EXPECT_EQ(light->GetSpecularStrength(), 3.0f);
    // The script passed '4' as a string; Lua accepts a numeral in a string where a number is
    // wanted, so it is converted and not refused.
    EXPECT_EQ(light->GetAmbientStrength(), 4.0f);
    EXPECT_EQ(light->GetAttenuationNear(), 5.0f);
    EXPECT_EQ(light->GetAttenuationFar(), 6.0f);

    // The angles are stored as given and cached as cosines and a tangent, not halved.
    ASSERT_EQ(ErrorOf("componentToLight(o:GetComponent(Hx.CID_Light)):SetSpotAnglesDegrees(30, 60)"), "");
    EXPECT_EQ(light->GetInnerAngle(), 30.0f);
    EXPECT_EQ(light->GetOuterAngle(), 60.0f);
    // For 30 and 60 degrees the cosines are about 0.866 and 0.5 and the tangent about 1.732;
    // halved angles would give 0.966, 0.866 and 0.577. The tangent's tolerance is wider because
    // its slope at 60 degrees is 4, which enlarges rounding in the angle.
    EXPECT_NEAR(light->GetCosInner(), std::sqrt(3.0f) / 2.0f, 1e-6f);
    EXPECT_NEAR(light->GetCosOuter(), 0.5f, 1e-6f);
    EXPECT_NEAR(light->GetTanOuter(), std::sqrt(3.0f), 1e-5f);
    // The tube length shares the tangent's field.
    ASSERT_EQ(ErrorOf("componentToLight(o:GetComponent(Hx.CID_Light)):SetTubeLength(7)"), "");
    // Has to follow the tangent check, as setting the length replaces the 1.732 stored there with
    // 7.
    EXPECT_EQ(light->GetTubeLength(), 7.0f);
}

TEST_F(ScriptCastsTest, OrientedBoxSizeIsTheBoxsOwnScaledSize)
{
    ASSERT_EQ(
        ErrorOf(
            "box = componentToCollider(o:GetComponent(Hx.CID_ColliderOrientedBox)):AbstractToOrientedBox()"),
        "");
    EXPECT_EQ(Eval("box:Size()"), "2 3 4");
    // The scaled size follows a new size only when the box updates its transform.
    ASSERT_EQ(ErrorOf("box:SizeX(0.5) box:SizeY(2) box:SizeZ('3')"), "");
    EXPECT_EQ(Eval("box:Size()"), "2 3 4");
    EXPECT_EQ(box->GetSize(), Hx::Vec3(0.5f, 2.0f, 3.0f));
    // Recomputes the scaled size as size times scale on each axis: 0.5 x 2 = 1, 2 x 3 = 6, 3 x 4 =
    // 12. Until this call scripts go on reading 2 3 4.
    box->UpdateTransform();
    EXPECT_EQ(Eval("box:Size()"), "1 6 12");
    // Writing to the vector writes to the box.
    ASSERT_EQ(ErrorOf("box:Size():setComponent(0, 9)"), "");
    EXPECT_EQ(box->GetScaledSize().x, 9.0f);
}

TEST_F(ScriptCastsTest, WrongArgumentsRaiseTheBindingsErrors)
{
    // Self counts as argument 1, so a SetColor with three numbers lacks argument 5. A nil passes
    // tolua's check for user types, which is why those cases reach the separate 'self' test and
    // get a different message.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"componentToLight(5)",
         "error in function 'componentToLight'.\n     argument #1 is 'number'; 'Component' expected.\n"},
        {"componentToBody(Vec3())",
         "error in function 'componentToBody'.\n     argument #1 is 'Vec3'; 'Component' expected.\n"},
        {"componentToCollider(o)", "error in function 'componentToCollider'.\n     argument #1 is "
                                   "'GameObject'; 'Component' expected.\n"},
        {"componentToLight(o:GetComponent(Hx.CID_Light)):SetColor(1, 2, 3)",
         "error in function 'SetColor'.\n     argument #5 is '[no object]'; 'number' expected.\n"},
        {"StaticMesh.SetRGBA(o:GetTransform(), 1, 2, 3, 4)",
         "error in function 'SetRGBA'.\n     argument #1 is 'Transform'; 'StaticMesh' expected.\n"},
        {"tolua.cast(o:GetTransform(), 'StaticMesh'):SetRGBA2(1, 2, 3, {})",
         "error in function 'SetRGBA2'.\n     argument #5 is 'table'; 'number' expected.\n"},
        {"Light.SetColor(nil, 1, 2, 3, 4)", "invalid 'self' in function 'SetColor'"},
        {"StaticMesh.SetRGBA(nil, 1, 2, 3, 4)", "invalid 'self' in function 'SetRGBA'"},
        {"ColliderOrientedBox.Size(nil)", "invalid 'self' in function 'Size'"},
        {"BodyAbstract.Collider(nil)", "invalid 'self' in function 'Collider'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), At + c.error) << c.code;

    // tolua.cast relabels any component: a member on a component of another kind is an error.
    const struct
    {
        const char* kind;
        const char* call;
    } relabelled[] = {
        {"Light", "SetColor(1, 2, 3, 4)"},   {"Light", "SetSpecularStrength(1)"},
        {"Light", "SetAmbientStrength(1)"},  {"Light", "SetAttenuation(1, 2)"},
        {"Light", "SetTubeLength(1)"},       {"Light", "SetSpotAnglesDegrees(1, 2)"},
        {"ColliderOrientedBox", "Size()"},   {"ColliderOrientedBox", "SizeX(1)"},
        {"ColliderOrientedBox", "SizeY(1)"}, {"ColliderOrientedBox", "SizeZ(1)"},
    };
    // The new label satisfies tolua's type check, so the binding has to look at the component's
    // real kind as well; otherwise a light setter would write into a rigid body as if it were a
    // Light.
    for (const auto& r : relabelled)
    {
        const std::string code =
            std::string("tolua.cast(o:GetComponent(Hx.CID_BodyRigid), '") + r.kind + "'):" + r.call;
        // Takes the text before the bracket: in `SetTubeLength(1)` the bracket is at index 13,
        // which leaves the first 13 characters, `SetTubeLength`.
        const std::string function(r.call, std::string(r.call).find('('));
        EXPECT_EQ(ErrorOf(code), At + "error in function '" + function +
                                     "'.\n     argument #1 is a component of another kind; '" + r.kind +
                                     "' expected.\n")
            << code;
    }
    // Static mesh setters check their arguments and change nothing.
    EXPECT_EQ(ErrorOf("tolua.cast(o:GetTransform(), 'StaticMesh'):SetRGBA(1, 2, 3, 4)"), "");
}

TEST_F(ScriptCastsTest, ComponentIdsInModuleHx)
{
    // Written as plain numbers and not as the C++ enumerators, so that a renumbering fails here
    // instead of changing both sides alike. A new id in the module also changes the count at the
    // end: 1 class, 307 input codes and these 23 ids make 331.
    const struct
    {
        const char* name;
        int value;
    } ids[] = {
        {"CID_Transform", 0},
        {"CID_Logic", 1},
        {"CID_LuaLogic", 2},
        {"CID_GameObjectSpawner", 3},
        {"CID_Body", 6},
        {"CID_Audio", 7},
        {"CID_StaticMesh", 8},
        {"CID_CulledStatic", 9},
        {"CID_Camera", 10},
        {"CID_Light", 11},
        {"CID_AnimBasic", 12},
        {"CID_EnumLogic", 13},
        {"CID_ParticleEmitter", 14},
        {"CID_BodyKinematic", 15},
        {"CID_BodyRigid", 16},
        {"CID_ColliderAlignedBox", 17},
        {"CID_ColliderOrientedBox", 18},
        {"CID_ColliderSphere", 19},
        {"CID_ColliderTriMesh", 20},
        {"CID_ColliderGroundPlane", 21},
        {"CID_ControllerCar", 27},
        {"CID_CameraObjectFollowLogic", 29},
        {"CID_Total", 171},
    };
    for (const auto& id : ids)
    {
        // Both module names must give the same number, so a script may use either.
        EXPECT_EQ(Eval(std::string("Hx.") + id.name), std::to_string(id.value)) << id.name;
        EXPECT_EQ(Eval(std::string("Hexmoor.") + id.name), std::to_string(id.value)) << id.name;
    }
    // The input class, the 307 input codes and these.
    EXPECT_EQ(Eval("(function() local n = 0 for name in pairs(Hx) do n = n + 1 end return n end)()"), "331");
}

} // namespace
