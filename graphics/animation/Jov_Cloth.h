#pragma once
#include "graphics/animation/ClothConstraint.h"
#include "graphics/animation/ClothParticle.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <vector>

namespace Hx
{
struct MeshResource;
}

// Turns the dynamic render mesh of its object into cloth: every distinct vertex position is a
// particle, every triangle edge a distance constraint and every edge two triangles share a
// weaker bend constraint across it. One fixed step a frame under gravity, wind and air
// resistance, a few relaxation passes, smooth normals, and the result written back into the
// mesh's vertices. Black vertices are anchors. Works in the mesh's local space.
class Jov_Cloth : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Jov_Cloth;
    static constexpr float Step = 0.016f;

    Jov_Cloth() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Builds the cloth from the render mesh as loaded.
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    // Every particle back at its rest position, at rest.
    void ResetPoints();

    const std::vector<ClothParticle>& GetParticles() const { return particles; }
    const std::vector<ClothConstraint>& GetConstraints() const { return constraints; }
    const std::vector<int32_t>& GetVertexMap() const { return vertexMap; }

    bool drawPoints = false;
    bool drawEdges = false;
    bool drawNormals = false;
    bool anchorsOn = true;
    unsigned constraintIterations = 0;
    float gravity = 0.0f;
    float windAngle = 0.0f;
    float windForce = 0.0f;
    Hx::Vec3 wind;
    float airResistance = 0.0f;
    float shearStrength = 0.0f;

private:
    void Build(Hx::MeshResource& mesh);
    void ApplyForces(ClothParticle& particle, const Hx::Mtx44& toLocal, const Hx::Vec3& displacement) const;
    void Integrate(ClothParticle& particle, float floor) const;
    void SolveConstraint(const ClothConstraint& constraint);
    void ComputeNormals();
    void WriteMesh();
    void DebugDraw(const Hx::Mtx44& world) const;

    Hx::MeshResource* mesh = nullptr;
    std::vector<ClothParticle> particles;
    std::vector<ClothConstraint> constraints;
    std::vector<int32_t> vertexMap;
    std::vector<uint16_t> triangles;
};
