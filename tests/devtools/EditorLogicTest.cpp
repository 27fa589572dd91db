#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/LevelLayer.h"
#include "levels/autogen/RoadData.h"
#include "tests/devtools/EditorFixture.h"

#include <vector>

namespace
{

using EditorCursor = EditorFixture;

// Right-clicked at the middle of the screen, a light straight ahead becomes the primary; the
// camera's right axis is +X and its up axis +Z, and the grab moves by 0.0005 x the depth (20)
// per count: 130 counts right and 50 up are (1.3, 0, 0.5), which Ctrl makes (1, 0, 1) and the
// X constraint (1, 0, 0). Ctrl+Z then returns the light to the origin and Ctrl+Y moves it back.
// A second grab without Ctrl follows the pointer freely (70 counts: +0.7), and Escape puts it
// back where that grab began.
TEST_F(EditorCursor, GrabAlongXWithSnappingUndoesRedoesAndCancels)
{
    Hx::GameObject* light = Place("PointLight", Hx::Vec3());
    Play("1 mouse=400,300\n"
         "2 mouse_BUTTON2\n"
         "3\n"
         "4 key_G\n"
         "5\n"
         "6 key_X\n"
         "7 key_CONTROL\n"
         "8 key_CONTROL mouse=530,250\n"
         "9 key_CONTROL mouse_BUTTON1\n"
         "10\n",
         10);
    EXPECT_EQ(logic->GetPrimary(), light->GetHandle());
    EXPECT_EQ(logic->GetMode(), EditorLogic::ModeIdle);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 0.0f, 0.0f), PositionOf(light), 1e-5f);

    Play("1 mouse=530,250\n2 key_CONTROL\n3 key_CONTROL key_Z\n4\n", 4);
    EXPECT_VEC3_NEAR(Hx::Vec3(), PositionOf(light), 1e-5f);
    Play("1 mouse=530,250\n2 key_CONTROL\n3 key_CONTROL key_Y\n4\n", 4);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 0.0f, 0.0f), PositionOf(light), 1e-5f);

    Play("1 mouse=530,250\n2 key_G\n3 mouse=600,250\n", 3);
    EXPECT_EQ(logic->GetMode(), EditorLogic::ModeTool);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.7f, 0.0f, 0.0f), PositionOf(light), 1e-5f);
    Play("1 mouse=600,250\n2 key_ESCAPE\n3\n", 3);
    EXPECT_EQ(logic->GetMode(), EditorLogic::ModeIdle);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 0.0f, 0.0f), PositionOf(light), 1e-5f);
}

// X, X, X: world X, the primary's own X, then no constraint; Shift+X constrains to Y and Z.
TEST_F(EditorCursor, AxisKeysCycleThroughWorldLocalAndFree)
{
    struct Step
    {
        const char* keys;
        int mask;
        bool global;
    };
    const Step steps[] = {
        {"key_X", 1, true}, {"key_X", 1, false}, {"key_X", 0, true}, {"key_SHIFT key_X", 6, true}};
    for (const Step& step : steps)
    {
        Play(std::string("1\n2 ") + step.keys + "\n3\n", 3);
        EXPECT_EQ(logic->GetAxisMask(), step.mask) << step.keys;
        EXPECT_EQ(logic->IsGlobalFrame(), step.global) << step.keys;
    }
}

// Right-clicking again at one spot skips the primary, so it cycles through the objects nearest
// the ray; an object behind the camera is never picked, however close to the line.
TEST_F(EditorCursor, RepeatedRightClicksCycleThroughTheNearestObjects)
{
    Hx::GameObject* ahead = Place("PointLight", Hx::Vec3(0.0f, 0.0f, 0.0f));
    Hx::GameObject* beside = Place("PointLight", Hx::Vec3(1.0f, 0.0f, 0.0f));
    Place("PointLight", Hx::Vec3(-30.0f, 0.0f, 0.0f));
    Place("PointLight", Hx::Vec3(0.0f, -40.0f, 0.0f));
    const Hx::GameObjectHandle expected[] = {ahead->GetHandle(), beside->GetHandle(), ahead->GetHandle()};
    for (const Hx::GameObjectHandle& handle : expected)
    {
        Play("1 mouse=400,300\n2 mouse_BUTTON2\n3\n", 3);
        EXPECT_EQ(logic->GetPrimary(), handle);
    }
}

// A pixel 150 below the middle looks down by a quarter of the forward distance (the vertical
// half-angle's tangent is 0.5), so from 20 south at height 0 the ray meets the plane at height -5
// right at the origin. At the middle of the screen the ray runs level with the plane: the
// cursor stays.
TEST_F(EditorCursor, LeftClicksPutTheCursorOnTheWorkingPlane)
{
    logic->SetPlaneHeight(-5.0f);
    Hx::GameObject* cursor = logic->GetOwner();
    cursor->GetTransform().SetPos(Hx::Vec3(3.0f, 3.0f, 3.0f));
    Play("1 mouse=400,300\n2 mouse_BUTTON1\n3\n", 3);
    EXPECT_VEC3_NEAR(Hx::Vec3(3.0f, 3.0f, 3.0f), PositionOf(cursor), 1e-5f);
    Play("1 mouse=400,450\n2 mouse_BUTTON1\n3\n", 3);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, -5.0f), PositionOf(cursor), 1e-2f);
}

// B, then a drag from (300, 200) to (500, 400): the objects at the origin and 1 east project
// inside, the one 30 west far outside. Without a primary the lowest member becomes primary.
TEST_F(EditorCursor, ABoxSelectsWhatItEncloses)
{
    Hx::GameObject* ahead = Place("PointLight", Hx::Vec3(0.0f, 0.0f, 0.0f));
    Hx::GameObject* beside = Place("PointLight", Hx::Vec3(1.0f, 0.0f, 0.0f));
    Place("PointLight", Hx::Vec3(-30.0f, 0.0f, 0.0f));
    Play("1 mouse=300,200\n2 key_B\n3\n4 mouse_BUTTON1\n5 mouse_BUTTON1 mouse=500,400\n6 mouse=500,400\n", 6);
    EXPECT_EQ(logic->GetMode(), EditorLogic::ModeIdle);
    EXPECT_EQ(logic->GetPrimary(), ahead->GetHandle());
    ASSERT_EQ(logic->GetSelectionSet().size(), 1u);
    EXPECT_EQ(*logic->GetSelectionSet().begin(), beside->GetHandle());
}

// Shift+D copies the primary where it stands into the active layer and starts grabbing the copy;
// Escape leaves the copy where it was made. Delete destroys it: its handle stays in the pick list
// and the layer, dead, and picking passes over it.
TEST_F(EditorCursor, DuplicateThenDelete)
{
    Hx::LevelLayerFile file;
    Hx::LevelLayer* layer = file.CreateLayer("Props");
    Vo::LevelEditor::SetActiveLayer(layer);
    Hx::GameObject* light = Place("PointLight", Hx::Vec3(2.0f, 0.0f, 1.0f));
    logic->SelectObject(light->GetHandle());
    Play("1 mouse=400,300\n2 key_SHIFT\n3 key_SHIFT key_D\n4\n5 key_ESCAPE\n6\n", 6);
    Hx::GameObject* copy = logic->GetPrimary().getNonConst();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, light);
    EXPECT_EQ(copy->GetBlueprintName(), "PointLight");
    EXPECT_VEC3_NEAR(Hx::Vec3(2.0f, 0.0f, 1.0f), PositionOf(copy), 1e-5f);
    ASSERT_EQ(layer->GetObjects().size(), 1u);
    EXPECT_EQ(layer->GetObjects()[0], copy->GetHandle());

    const Hx::GameObjectHandle copied = copy->GetHandle();
    Play("1\n2 key_DELETE\n3\n", 3);
    factory->VUpdate(0.0f);
    EXPECT_EQ(copied.getNonConst(), nullptr);
    EXPECT_EQ(logic->GetPrimary().getNonConst(), nullptr);
    EXPECT_EQ(logic->GetPickList().size(), 2u);
    logic->SelectObjectAtMouse();
    EXPECT_EQ(logic->GetPrimary(), light->GetHandle());
    Vo::LevelEditor::SetActiveLayer(nullptr);
}

// Colour bytes (blue 0, green 128, red 255, fourth 20) copy as (1, 128/255, 0, 2); pasted onto
// another mesh they write 255, 128, 0 into both colours and keep its fourth bytes, and the alpha
// key writes the fourth byte 20.
TEST_F(EditorCursor, MeshColoursCopyAndPasteThroughTheRegister)
{
    auto mesh = [&](uint32_t colour)
    {
        Hx::GameObject* object = factory->CreateGameObject();
        auto* render = object->AddComponent<RenderMesh>();
        render->color1 = render->color2 = colour;
        return object;
    };
    Hx::GameObject* source = mesh(0x14FF8000u);
    Hx::GameObject* target = mesh(0x05102030u);
    logic->SelectObject(source->GetHandle());
    logic->CopyMeshColour();
    const float* reg = logic->GetColourRegister();
    EXPECT_FLOAT_EQ(reg[0], 1.0f);
    EXPECT_NEAR(reg[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(reg[2], 0.0f);
    EXPECT_FLOAT_EQ(reg[3], 2.0f);

    logic->SelectObject(target->GetHandle());
    logic->PasteMeshColour();
    auto* render = static_cast<RenderMesh*>(target->GetComponent(RenderMesh::ComponentId));
    EXPECT_EQ(render->color1, 0x05FF8000u);
    EXPECT_EQ(render->color2, 0x05FF8000u);
    logic->PasteMeshAlpha();
    EXPECT_EQ(render->color1, 0x14FF8000u);

    // A primary with neither a mesh nor a light leaves the register as it was.
    logic->SelectObject(factory->CreateGameObject()->GetHandle());
    logic->CopyLightColour();
    EXPECT_FLOAT_EQ(logic->GetColourRegister()[3], 2.0f);
}

// A register past a byte's range pastes the nearest byte: 1.5 red is 255 (not 382 wrapped to
// 126), -0.2 green is 0 (not -51 wrapped to 205), 0.5 blue 127, and a fourth value of 30 is 255.
TEST_F(EditorCursor, PastedColourBytesSaturate)
{
    Hx::GameObject* object = factory->CreateGameObject();
    auto* render = object->AddComponent<RenderMesh>();
    render->color1 = render->color2 = 0x05102030u;
    logic->SelectObject(object->GetHandle());
    logic->SetColourRegister(1.5f, -0.2f, 0.5f, 30.0f);
    logic->PasteMeshColour();
    EXPECT_EQ(render->color1, 0x05FF007Fu);
    EXPECT_EQ(render->color2, 0x05FF007Fu);
    logic->PasteMeshAlpha();
    EXPECT_EQ(render->color1, 0xFFFF007Fu);
    EXPECT_EQ(render->color2, 0xFFFF007Fu);
}

// Lines drawn, for checking where the grid lies.
class LineRecorder : public Hx::IDebugDraw
{
public:
    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to) override { lines.push_back({from, to}); }
    void VSetShapeColor(const Hx::Vec3& rgb) override { shapeColour = rgb; }
    void VDrawPoint(const Hx::Vec3&) override {}
    void VDrawCircle(const Hx::Vec3& normal, const Hx::Vec3& centre, float radius) override
    {
        circles.push_back({normal, centre, radius, shapeColour});
    }
    struct Circle
    {
        Hx::Vec3 normal, centre;
        float radius;
        Hx::Vec3 colour;
    };
    std::vector<std::pair<Hx::Vec3, Hx::Vec3>> lines;
    std::vector<Circle> circles;
    Hx::Vec3 shapeColour;
};

// A point light of far range 10 and near range 2 shows two circles of those radii about it,
// facing the camera (its third axis, (0, -1, 0)) however the light is turned; the cursor's own
// circle of radius 2 comes first.
TEST_F(EditorCursor, APointLightShowsItsRangesFacingTheCamera)
{
    Hx::GameObject* lamp = Place("PointLight", Hx::Vec3(3.0f, 4.0f, 5.0f));
    auto* light = static_cast<Light*>(lamp->GetComponent(Light::ComponentId));
    light->SetKind(0);
    light->SetAttenuation(2.0f, 10.0f);
    lamp->GetTransform().SetOrient(Hx::Mtx33::RotateX(0.7f) * Hx::Mtx33::RotateZ(1.1f));
    logic->SelectObject(lamp->GetHandle());
    LineRecorder recorder;
    Hx::IDebugDraw::SetCurrent(&recorder);
    logic->DrawOverlays();
    Hx::IDebugDraw::SetCurrent(nullptr);
    ASSERT_EQ(recorder.circles.size(), 3u);
    const float radii[] = {10.0f, 2.0f};
    for (int i = 0; i < 2; ++i)
    {
        const LineRecorder::Circle& circle = recorder.circles[1 + i];
        EXPECT_FLOAT_EQ(circle.radius, radii[i]);
        EXPECT_VEC3_NEAR(Hx::Vec3(3.0f, 4.0f, 5.0f), circle.centre, 1e-5f);
        EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, -1.0f, 0.0f), circle.normal, 1e-5f);
    }
}

// A road piece at (10, 0, 0) turned a quarter left (its right axis +Y, its up axis -X) with end
// point 0 at (0, 5, 0) (axes Z, X, Y) and end point 1 at (0, -5, 0) (unturned), primary and snap
// target at end point 0. The snap target shows an orange circle of radius 3 at that end point in
// the world, (5, 0, 0), about the end point's up axis in the world, R x (1, 0, 0) = (0, 1, 0).
// After the cursor's two lines and the piece's own axes come one set of axes per end point: at
// (5, 0, 0) towards +Z, +Y and -X, and at (15, 0, 0) towards +Y, -X and +Z.
TEST_F(EditorCursor, ARoadPieceShowsItsSnapPointAndTheAxesOfItsEndPoints)
{
    Hx::GameObject* piece = factory->CreateGameObject();
    auto* road = piece->AddComponent<RoadData>();
    const Hx::Vec3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    road->endPoints = {{Hx::Vec3(0.0f, 5.0f, 0.0f), Hx::Mtx33(z, x, y)},
                       {Hx::Vec3(0.0f, -5.0f, 0.0f), Hx::Mtx33::Identity()}};
    road->endPointCount = 2;
    piece->GetTransform().SetPos(Hx::Vec3(10.0f, 0.0f, 0.0f));
    piece->GetTransform().SetOrient(Hx::Mtx33(y, -x, z));
    piece->GetTransform().ComputeWorldMatrix();
    logic->SelectObject(piece->GetHandle());
    logic->UseSelectionAsSnapTarget();

    LineRecorder recorder;
    Hx::IDebugDraw::SetCurrent(&recorder);
    logic->DrawOverlays();
    Hx::IDebugDraw::SetCurrent(nullptr);

    ASSERT_EQ(recorder.circles.size(), 2u);
    const LineRecorder::Circle& snap = recorder.circles[1];
    EXPECT_FLOAT_EQ(snap.radius, 3.0f);
    EXPECT_VEC3_NEAR(Hx::Vec3(5.0f, 0.0f, 0.0f), snap.centre, 1e-5f);
    EXPECT_VEC3_NEAR(y, snap.normal, 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 0.5f, 0.1f), snap.colour, 1e-6f);

    ASSERT_EQ(recorder.lines.size(), 2u + 3u + 6u);
    const Hx::Vec3 ends[6] = {Hx::Vec3(5.0f, 0.0f, 1.0f),  Hx::Vec3(5.0f, 1.0f, 0.0f),
                              Hx::Vec3(4.0f, 0.0f, 0.0f),  Hx::Vec3(15.0f, 1.0f, 0.0f),
                              Hx::Vec3(14.0f, 0.0f, 0.0f), Hx::Vec3(15.0f, 0.0f, 1.0f)};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_VEC3_NEAR(i < 3 ? Hx::Vec3(5.0f, 0.0f, 0.0f) : Hx::Vec3(15.0f, 0.0f, 0.0f),
                         recorder.lines[5 + i].first, 1e-5f);
        EXPECT_VEC3_NEAR(ends[i], recorder.lines[5 + i].second, 1e-5f);
    }
}

// The grid: nine lines each way, 4 spacings either side of the cursor, at the plane's height
// whatever the cursor's.
TEST_F(EditorCursor, TheGridLiesOnTheWorkingPlane)
{
    LineRecorder recorder;
    Hx::IDebugDraw::SetCurrent(&recorder);
    logic->SetPlaneHeight(-2.0f);
    logic->DrawGrid(Hx::Vec3(10.0f, 20.0f, 7.0f), 0.5f);
    Hx::IDebugDraw::SetCurrent(nullptr);
    ASSERT_EQ(recorder.lines.size(), 18u);
    EXPECT_VEC3_NEAR(Hx::Vec3(8.0f, 18.0f, -2.0f), recorder.lines[0].first, 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(8.0f, 22.0f, -2.0f), recorder.lines[0].second, 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(12.0f, 22.0f, -2.0f), recorder.lines[17].second, 1e-5f);
}

} // namespace
