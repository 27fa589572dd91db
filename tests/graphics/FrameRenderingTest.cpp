#include "tests/graphics/SceneFixture.h"

#include "graphics/DebugDrawLists.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/input/Input_.h"

#include <cmath>
#include <filesystem>

namespace
{

// Where a test keeps a picture; the path is printed.
std::string Artefact(const std::string& name)
{
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + name;
    std::printf("picture: %s\n", path.c_str());
    return path;
}

class FrameRenderingTest : public SceneFixture
{
protected:
    // A crate, a painted cube and a glowing ramp side by side in front of the camera, under
    // the sky; the exposure starts where a level's fade-in leaves it.
    void MakeScene()
    {
        graphics->exposureA = 1.0f;
        graphics->exposureB = 1.0f;
        graphics->resetExposureChain = true;
        MakeCamera(Hx::Vec3(0, -14, 6), Hx::Vec3(0, 0, 0));
        sky = MakeMesh("skybox.msh", {"sky"}, Hx::Vec3(), false);
        sky->NameObject("skybox");
        sky->Initialize(0);
        crate = MakeMesh("cube.msh", {"crate"}, Hx::Vec3(-4, 0, 0));
        painted = MakeMesh("cube.msh", {"painted"}, Hx::Vec3(0, 0, 0), false);
        MeshOf(painted)->SetColor1(Hx::Vec4(0.1f, 0.9f, 0.2f, 1.0f));
        painted->Initialize(0);
        glow = MakeMesh("ramp.msh", {"glow"}, Hx::Vec3(5, 0, -1), false);
        MeshOf(glow)->SetColor1(Hx::Vec4(1.0f, 0.6f, 0.2f, 5.0f));
        glow->Initialize(0);
        MakeSun();
    }

    Rgba At(Hx::GameObject* object, const Hx::Vec3& offset = Hx::Vec3())
    {
        unsigned x = 0;
        unsigned y = 0;
        if (!Project(object->GetTransform().GetPos() + offset, x, y))
            return {};
        return Pixel(x, y);
    }

    Hx::GameObject* sky = nullptr;
    Hx::GameObject* crate = nullptr;
    Hx::GameObject* painted = nullptr;
    Hx::GameObject* glow = nullptr;
};

TEST_F(FrameRenderingTest, QueuedMeshesBecomeAPicture)
{
    MakeScene();
    const std::string printed = Frame();
    EXPECT_FALSE(Contains(printed, "failed")) << printed;
    // The exposure adapts from the black of new targets: a tenth of a second takes A all the
    // way, B a quarter of it.
    for (int frame = 0; frame < 24; ++frame)
        Frame(0.1f);
    EXPECT_TRUE(graphics->SaveScreenshot(Artefact("frame.png").c_str()));

    // The crate's top in the crate's browns, the painted cube green, the ramp glowing orange
    // over the ground, the sky above; the sky box sits on the camera.
    const Rgba top = At(crate, Hx::Vec3(0, 0, 1));
    ASSERT_EQ(top.size(), 4u);
    EXPECT_GT(top[0], top[1]);
    EXPECT_GT(top[1], top[2]);
    EXPECT_GT(top[0], 80);
    const Rgba green = At(painted, Hx::Vec3(0, 0, 1));
    EXPECT_GT(green[1], 2 * green[0]);
    EXPECT_GT(green[1], 2 * green[2]);
    const Rgba orange = At(glow, Hx::Vec3(0, 2, 1.5f));
    EXPECT_GT(orange[0], 150);
    EXPECT_GT(orange[0], orange[2]);
    const Rgba skyPixel = Pixel(2, 2);
    EXPECT_GT(skyPixel[2], skyPixel[0]);
    EXPECT_GT(skyPixel[2], 100);
    EXPECT_NEAR(sky->GetTransform().GetPos().y, -14.0f, 1e-5f);

    // The G-buffer views: normals (the top faces up, toward the camera's y) and depth (the
    // nearer front brighter than the farther top, nothing black).
    graphics->debugViewMode = 3;
    Frame();
    EXPECT_TRUE(graphics->SaveScreenshot(Artefact("frame-normals.png").c_str()));
    const Rgba normalTop = At(crate, Hx::Vec3(0, 0, 1));
    const Rgba normalFront = At(crate, Hx::Vec3(0, -1, -0.5f));
    EXPECT_GT(normalTop[1], 160);
    EXPECT_LT(normalFront[1], 160);
    EXPECT_NEAR(Pixel(2, 2)[0], 128, 2);
    // The glowing ramp is in no G-buffer pass.
    EXPECT_NEAR(At(glow, Hx::Vec3(0, 2, 1.5f))[0], 128, 2);

    graphics->debugViewMode = 1;
    Frame();
    EXPECT_TRUE(graphics->SaveScreenshot(Artefact("frame-depth.png").c_str()));
    const Rgba nearer = At(painted, Hx::Vec3(0, -1, -0.5f));
    const Rgba farther = At(painted, Hx::Vec3(0, 0.8f, 1));
    EXPECT_GT(nearer[0], farther[0]);
    EXPECT_GT(farther[0], 0);
    EXPECT_EQ(Pixel(2, 2)[0], 0);
}

// The engine's debug lines and points are drawn over the frame once, then the lists are empty.
TEST_F(FrameRenderingTest, DebugListsAreDrawnAndEmptiedEveryFrame)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Vo::DebugDrawLists& lists = graphics->GetDebugLists();
    lists.VSetLineColor(Hx::Vec3(1, 0, 0));
    lists.VDrawLine(Hx::Vec3(-3, 0, 1), Hx::Vec3(3, 0, 1));
    lists.VSetShapeColor(Hx::Vec3(0, 1, 0));
    lists.VDrawPoint(Hx::Vec3(2, 0, -1));
    Frame();
    EXPECT_TRUE(lists.worldLines.empty());
    EXPECT_TRUE(lists.points.empty());

    // Somewhere in the pixels around each projected place.
    auto seen = [&](const Hx::Vec3& place, const Rgba& colour)
    {
        unsigned x = 0;
        unsigned y = 0;
        if (!Project(place, x, y))
            return false;
        for (unsigned dy = 0; dy < 3; ++dy)
            for (unsigned dx = 0; dx < 3; ++dx)
                if (Pixel(x + dx - 1, y + dy - 1) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(seen(Hx::Vec3(0, 0, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(seen(Hx::Vec3(2, 0, -1), {0, 255, 0, 255}));
    EXPECT_FALSE(seen(Hx::Vec3(0, 0, -1), {255, 0, 0, 255}));
}

TEST_F(FrameRenderingTest, DeveloperKeysSwitchTheDebugViews)
{
    Hx::Input_ input;
    input.VInitialize();
    auto press = [&](std::initializer_list<int> keys)
    {
        for (int key : keys)
            Hx::Input_::HandleKey(key, true);
        input.VUpdate(0.016f);
        Frame();
        for (int key : keys)
            Hx::Input_::HandleKey(key, false);
        input.VUpdate(0.016f);
    };
    // Only while developer keys are on.
    Hx::Input_::SetDevKeysEnabled(false);
    press({Hx::key_F5});
    EXPECT_EQ(graphics->debugViewMode, 0);

    Hx::Input_::SetDevKeysEnabled(true);
    const struct
    {
        std::initializer_list<int> keys;
        int mode;
    } steps[] = {{{Hx::key_F5}, 1},
                 {{Hx::key_F5}, 0},
                 {{Hx::key_F5}, 1},
                 {{Hx::key_F6}, 2},
                 {{Hx::key_9}, 7},
                 {{Hx::key_F9}, 9},
                 {{Hx::key_F7, Hx::key_0}, 8},
                 {{Hx::key_0}, 0}};
    for (const auto& step : steps)
    {
        press(step.keys);
        EXPECT_EQ(graphics->debugViewMode, step.mode);
    }

    Hx::Input_::HandleKey(Hx::key_NUMPAD6, true);
    input.VUpdate(0.016f);
    EXPECT_TRUE(Contains(Frame(), "Using OLD exposure\n"));
    EXPECT_FALSE(graphics->newExposure);
}

TEST_F(FrameRenderingTest, CameraStateAndTheHudCamera)
{
    // Before the first frame: the default camera.
    EXPECT_FLOAT_EQ(graphics->view.RowCol(2, 3), -10.0f);
    EXPECT_FLOAT_EQ(graphics->projection.RowCol(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(graphics->projection.RowCol(0, 0), 0.75f);
    EXPECT_FLOAT_EQ(graphics->projection.RowCol(3, 2), -1.0f);

    // After a frame without cameras the HUD camera stays: a HUD point at (0, 0) lands half a
    // pixel inside the bottom-left corner.
    Frame();
    const float w = graphics->backBufferSize[0];
    const float h = graphics->backBufferSize[1];
    const Hx::Vec4 corner = graphics->projection * (graphics->view * Hx::Vec4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(corner.x, -1.0f + 1.0f / w);
    EXPECT_FLOAT_EQ(corner.y, -1.0f + 1.0f / h);
    EXPECT_FLOAT_EQ(corner.w, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ((graphics->projection * Hx::Vec4(w - 0.5f, h - 0.5f, 0, 1)).x, 1.0f);

    // The derived matrices follow the chosen camera.
    Camera* camera = MakeCamera(Hx::Vec3(3, -10, 4), Hx::Vec3(0, 0, 0));
    Frame();
    EXPECT_EQ(graphics->cameraObject, camera->GetOwner()->GetHandle());
    const Hx::Vec3 eye = graphics->inverseView.GetColumnVec3(3);
    EXPECT_NEAR(eye.x, 3.0f, 1e-5f);
    EXPECT_NEAR(eye.y, -10.0f, 1e-5f);
    const Hx::Vec4 back =
        graphics->projectionToWorld * (camera->projection * (camera->view * Hx::Vec4(1, 2, 3, 1)));
    EXPECT_NEAR(back.x / back.w, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z / back.w, 3.0f, 1e-3f);
}

// An effect with parameters the renderer feeds, and one it cannot.
const char* const predefinedEffect = R"(parameter float4x4 ModelWorld : PREDEFINED
parameter float4x4 WorldModel : PREDEFINED
parameter float4x4 WorldProj : PREDEFINED
parameter texture InputMip : PREDEFINED
parameter float4 RadialColor : PREDEFINED
parameter float FrameCaptureMix : PREDEFINED
parameter float4 ActiveTargetDim : PREDEFINED
parameter float VelMax : PREDEFINED
parameter float3 CamVel : PREDEFINED
vertex VS
in vec3 POSITION0;
void main()
{
    gl_Position = ModelWorld * WorldModel * WorldProj * vec4(POSITION0, 1.0) * VelMax;
}
end
fragment PS
void main()
{
    COLOR0 = RadialColor * FrameCaptureMix + ActiveTargetDim + vec4(CamVel, 1.0);
}
end
technique T
    pass P
        vertex VS
        fragment PS
    end
end
)";

TEST_F(FrameRenderingTest, PredefinedParametersTakeTheRenderersValues)
{
    tree.Write("effects/predefined.fx", predefinedEffect);
    Hx::EffectResource* record = resources->GetEffect("predefined.fx");
    ASSERT_NE(record->effect, nullptr);
    Gfx::Effect& effect = *record->effect;
    auto read = [&](const char* name, unsigned count)
    {
        std::vector<float> values(count);
        effect.GetFloatArray(effect.GetParameterByName(name), values.data(), count);
        return values;
    };

    graphics->SetRadialColor(Hx::Vec4(0.25f, 0.5f, 0.75f, 1.0f));
    graphics->frameCaptureMix = 0.5f;
    graphics->modelWorld = Hx::Mtx44::TranslateScale(Hx::Vec3(1, 2, 3), Hx::Vec3(2, 2, 2));
    graphics->activeTarget = &graphics->lightBuffer;
    std::string printed;
    for (int draw = 0; draw < 2; ++draw)
    {
        testing::internal::CaptureStdout();
        graphics->UploadPredefined(record);
        printed += testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(printed, "WorldProj not ready!\nWorldProj not ready!\n");
    EXPECT_EQ(read("RadialColor", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(read("FrameCaptureMix", 1)[0], 0.5f);
    EXPECT_EQ(read("VelMax", 1)[0], 40.0f);
    const std::vector<float> inverse = read("WorldModel", 16);
    EXPECT_FLOAT_EQ(inverse[0], 0.5f);
    EXPECT_FLOAT_EQ(inverse[3], -0.5f);
    EXPECT_FLOAT_EQ(inverse[11], -1.5f);
    const Vo::RenderTarget& light = graphics->lightBuffer;
    EXPECT_EQ(read("ActiveTargetDim", 4),
              (std::vector<float>{light.width, light.height, light.halfTexelX, light.halfTexelY}));
    graphics->activeTarget = nullptr;
    testing::internal::CaptureStdout();
    graphics->UploadPredefined(record);
    testing::internal::GetCapturedStdout();
    const float w = graphics->backBufferSize[0];
    EXPECT_EQ(read("ActiveTargetDim", 4)[2], 0.5f / w);

    graphics->ClearRadialEffect();
    testing::internal::CaptureStdout();
    graphics->UploadPredefined(record);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read("RadialColor", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(read("FrameCaptureMix", 1)[0], 0.0f);
}

} // namespace
