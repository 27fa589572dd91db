#pragma once
#include "hexmoor/math/BezierPath.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

namespace Hx
{
class GameObject;
}

// A train of an engine ("choochoo"), middle cars ("choocart") and a caboose ("choocaboose")
// running nose to tail at a constant speed round a path treated as a loop, over a short
// stretch of "Railroad" pieces recycled from the back to the front as it goes. The cars are
// bodies placed on the path every frame and given the train's velocity, so the player's car
// collides with a moving train. The object that carries the component sits on the selected
// control point in the editor, and dragging it reshapes the path there.
//
// Every car and piece has its second axis pointing from its front end to its back end.
class TrainLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TrainLogic;
    // Beyond these a count read from data is a fault, not a train.
    static constexpr int MaxMidCars = 256;
    static constexpr int MaxTrackPieces = 4096;
    static constexpr int MinTrackPieces = 8;

    ~TrainLogic() override = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The editing buttons.
    void AddPoint();
    void RemovePoint();
    void SelectNextPoint();
    void SelectPreviousPoint();
    void AddTrainCar();
    void RemoveTrainCar();
    void AddTrack();
    void RemoveTrack();

    void PlaceCars();
    void DriveCars();
    void LayTrack();
    void UpdateTrack();
    void ApplyScale();
    void ApplyColors();

    float speed = 0.0f;
    float startDistance = 0.0f;
    float engineLength = 0.0f;
    float midCarLength = 0.0f;
    float cabooseLength = 0.0f;
    float trackLead = 0.0f;
    Hx::Vec4 trainColor;
    Hx::Vec4 trackColor;
    float trackPieceLength = 2.0f;
    BezierPath path;
    int selectedPoint = 0;
    Hx::Vec3 selectedPosition;
    // Engine first, caboose last.
    std::vector<Hx::GameObjectHandle> cars;
    // A ring: the front-most piece at frontPiece, indices growing toward the back.
    std::vector<Hx::GameObjectHandle> pieces;
    float distanceTravelled = 0.0f;
    float trackHead = 0.0f;
    int frontPiece = 0;

private:
    static void PlaceBetween(const Hx::Vec3& front, const Hx::Vec3& back, Hx::GameObject& object);
    void SteerCar(Hx::GameObject& car, const Hx::Vec3& front);
    float Scale() const;
    float CarLength(size_t index) const;
    // Into [0, L): a distance along the loop.
    float Wrap(float distance) const;
    // False, said once, when the path or the scale leaves nothing to run along.
    bool CanRun();
    void SelectPoint(int index);
    void ReadCounts(int midCars, int trackPieces);
    void ReadPath(Hx::IStream* stream);
    void WritePath(Hx::IStream* stream);

    bool runReported = false;
    bool countReported = false;
    bool pointReported = false;
};
