#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IEnumLogicMarker.h"

// An older level marker whose type picks one simple behaviour, run by the enum-logic manager
// while the marker is active: fades that end by removing the object, a spin, a timed removal,
// a finish gate and a screen-corner anchor. Checkpoints and car starts were once markers too;
// their types only report that they are no longer used.
class EnumLogic : public Hx::IEnumLogicMarker
{
public:
    static constexpr int ComponentId = Hx::CID_EnumLogic;

    enum Type : int
    {
        EL_CHECKPOINT = 0,
        EL_FADE_AND_DRIFT = 1,
        EL_SPIN = 2,
        EL_TIMED_REMOVAL = 3,
        EL_GROW_AND_FADE = 4,
        EL_CAR_START = 5,
        EL_FINISH_GATE = 6,
        EL_SCREEN_CORNER = 7,
    };

    // The finish gate watches the car within this distance of its plane, and fires inside a
    // window of this half width and these heights (scaled by the object).
    static constexpr float GateWatchDistance = 20.0f;
    static constexpr float GateHalfWidth = 8.6f;
    static constexpr float GateBottom = 1.2f;
    static constexpr float GateTop = 17.6f;
    // The screen-corner anchor's distance from the top right corner, in pixels.
    static constexpr float CornerMargin = 20.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VSerializeIn(Hx::HexialValue* value, bool byName) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    void Update(float dt) override;
    // Both the time and the time it counts down from, so fades run over the new time.
    void Start(float seconds, float newSpeed) override;
    void SetColours(const Hx::Vec4& start, const Hx::Vec4& end) override;

    int type = EL_CHECKPOINT;
    float time = 0.0f;
    float duration = 0.0f;
    // The drift speed of the fades; the finish gate keeps the car's last side of its plane here.
    float speed = 10.0f;
    Hx::Vec4 startColor;
    Hx::Vec4 endColor;

private:
    // The share of the time left, 1 down to 0: 0 once the time is up, also with no duration.
    float Remaining() const;
    void SetMeshColor(const Hx::Vec4& color);
    void SetLightAlpha(float alpha);
    void Spin();
    void WatchFinishGate(float dt);
    void AnchorToScreenCorner();
};
