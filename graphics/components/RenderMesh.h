#pragma once
#include "graphics/materials/InstanceRecord.h"
#include "graphics/materials/QueueEntry.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{
struct MeshResource;
}

// Makes its object visible: a mesh with one material per submesh, two packed colours and
// three free floats that the materials' effects read per instance. While active its draw
// items sit in the renderer's pass queues; it is drawn while both its in-view flag (culling)
// and its visible flag (game code) are set.
class RenderMesh : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_RenderMesh;

    enum Options : uint32_t
    {
        Option_Color1 = 1,
        Option_Color2 = 2,
        Option_Float1 = 4,
        Option_Float2 = 8,
        Option_Float3 = 16,
    };

    // More materials than this cannot be named in a blueprint: the last key is "Material" and
    // the character 255.
    static constexpr int MaxMaterials = 255 - '1' + 1;

    RenderMesh() = default;
    ~RenderMesh() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // Packs the colour into colour 1; the option flags stay as they are.
    void SetColor1(const Hx::Vec4& color);
    // Blue, green and red times 255 and the fourth component times 10, each truncated and
    // held to 0..255, in the bytes of 0xAARRGGBB.
    static uint32_t PackColor(const Hx::Vec4& color);
    static Hx::Vec4 UnpackColor(uint32_t packed);
    // The glow, colour 1's fourth byte (ten times the value, truncated); the colour bytes stay.
    void SetGlow1(float glow);
    float GetGlow1() const { return static_cast<float>(color1 >> 24) * 0.1f; }

    // The record of the pass line's kind: the plain layout, or the G-buffer layout with the
    // motion seen through `worldView` over the frame time.
    void PackInstance(int kind, Vo::InstanceRecord& record, const Hx::Mtx44& worldView,
                      float frameTime) const;

    void PrintDebugStuff() const;

    uint32_t objectId = 0;
    Hx::MeshResource* mesh = nullptr;
    std::vector<std::string> materialNames;
    bool inView = false;
    bool visible = false;
    uint32_t optionFlags = 0;
    uint32_t color1 = 0;
    uint32_t color2 = 0;
    float float1 = 0.0f;
    float float2 = 0.0f;
    float float3 = 0.0f;
    std::vector<Vo::QueueEntry> queueEntries;
    int readCount = 0;

private:
    static uint32_t nextObjectId;
};
