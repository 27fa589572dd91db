#pragma once
#include "hexmoor/math/CurveSpline.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstddef>
#include <cstdint>

// A path laid out with the developer cursor ("EditorCursor") through tweak-bar buttons and
// drawn in developer pause; a Jov_CurveFollow on the same object walks along it. A level or
// blueprint may lay the keys out too ("CurveKeys"), so that a level can ship a path.
class Jov_CurvePath : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_Jov_CurvePath;
    // A shipped path has a few keys; the bound keeps a damaged file from growing one.
    static constexpr size_t MaxKeys = 256;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int) override {}
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void AddPointAtCursor();
    void ClearPoints() { path.Clear(); }
    void SelectClosestPointToCursor();
    void DeleteActivePoint() { path.RemoveKey(activePoint); }
    // No keys: -1; below the keys: the last; past them: the first.
    void WrapActivePoint();

    const CurveSpline& GetPath() const { return path; }
    CurveSpline& GetPath() { return path; }

    int32_t activePoint = -1;
    bool drawCurve = true;
    bool drawPoints = true;

private:
    CurveSpline path;
};
