#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/math/Mtx44.h"

// A point of view. Every active camera is listed with the graphics system, which lets each
// compute its matrices every frame and renders with the one made current most recently.
class Camera : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_Camera;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    void VSerializeIn(Hx::HexialValue* value, bool byName) override;
    // The field of view is not kept in level layers.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // Makes this the current camera, and clears its object's motion so that the first frame
    // after a cut carries none into velocity-based effects.
    void Activate();
    // The view from the object's own orientation and its world position.
    void ComputeView();
    // A perspective whose field of view is the angle whose half-tangent is the geometric mean
    // of the horizontal and vertical ones; the far plane follows the fog's sky distance.
    void SetProjection(float fieldOfViewDegrees, float aspect);

    Hx::Mtx44 view;
    Hx::Mtx44 projection;
    // Degrees.
    float fieldOfView = 60.0f;
    // The order in which cameras were made current.
    unsigned stamp = 1;

private:
    static unsigned activationCounter;
};
