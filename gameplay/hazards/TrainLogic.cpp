/*
 * Runs a train along a path by distance and keeps a ring of track pieces laid around it.
 * distanceTravelled is where the engine's front stands; the cars are placed backwards from there,
 * and distances past either end of the path wrap round to the other. Loading sets the number of
 * slots and the path points, VInitialize then fills the slots with objects, and VUpdate moves the
 * train and recycles pieces from one end of the track to the other. In developer pause the owner's
 * transform serves as a handle for the selected path point, and cars and track are laid anew on
 * each frame.
 */
#include "gameplay/hazards/TrainLogic.h"

#include "gameplay/hazards/HazardBody.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <cmath>

namespace
{
// The element name each control point is written under; readers go by position, not name.
constexpr const char* PointName = "Fuck yOU";

RenderMesh* MeshOf(Hx::GameObject& object)
{
    return static_cast<RenderMesh*>(object.GetComponent(RenderMesh::ComponentId));
}

// Changes the alpha alone, so the colour that ApplyColors gave the mesh stays.
void SetAlpha(Hx::GameObject& object, float alpha)
{
    if (RenderMesh* mesh = MeshOf(object))
    {
        Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
        colour.w = alpha;
        mesh->SetColor1(colour);
    }
}

// Gives null when there is no factory or the object can't be made. The callers then store an empty
// handle, so the slot still counts in the length of the train or track.
Hx::GameObject* Create(const char* blueprint)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
    if (object)
        object->Initialize(0);
    return object;
}

// Turns a member function into the plain function with a void pointer that a button takes. The
// pointer handed over with it must be a TrainLogic.
template <void (TrainLogic::*Action)()> void Button(void* train)
{
    (static_cast<TrainLogic*>(train)->*Action)();
}
} // namespace

void TrainLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton(&Button<&TrainLogic::AddPoint>, "Add Point", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::RemovePoint>, "Remove Point", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::SelectNextPoint>, "Select Next Point", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::SelectPreviousPoint>, "Select Previous Point", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::AddTrainCar>, "Add Train Car", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::RemoveTrainCar>, "Remove Train Car", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::AddTrack>, "Add Track", this, nullptr);
    visitor->VVisitButton(&Button<&TrainLogic::RemoveTrack>, "Remove Track", this, nullptr);
    visitor->VVisitFloat(&trackLead, "Track Lead", nullptr);
    visitor->VVisitFloat(&speed, "Speed", nullptr);
    visitor->VVisitFloat(&startDistance, "Start Distance", nullptr);
    visitor->VVisitFloat(&distanceTravelled, "Distance Travelled", nullptr);
    visitor->VVisitVec4(&trainColor, "Train Color", 1, nullptr);
    visitor->VVisitVec4(&trackColor, "Track Color", 1, nullptr);
}

void TrainLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(speed, "Speed", "Float");
    stream->Serialize(startDistance, "Start Distance", "Float");
    stream->Serialize(engineLength, "Engine Length", "Float");
    stream->Serialize(midCarLength, "MidCar Length", "Float");
    stream->Serialize(cabooseLength, "Caboose Length", "Float");
    stream->Serialize(trackLead, "Track Lead", "Float");
    Hx::SerializeVec4(trainColor, "Train Color", stream);
    Hx::SerializeVec4(trackColor, "Track Color", stream);
    // The engine and the caboose are not counted: five slots are written as 3. An empty list gives
    // -2, which ReadCounts would raise to 0.
    int midCars = static_cast<int>(cars.size()) - 2;
    int trackPieces = static_cast<int>(pieces.size());
    stream->Serialize(midCars, "Mid Car Count", "Integer");
    stream->Serialize(trackPieces, "Track Piece Count", "Integer");
    // The path is a group of its own and not a single value, so reading and writing part ways
    // here.
    if (stream->IsWriting())
    {
        WritePath(stream);
        return;
    }
    ReadCounts(midCars, trackPieces);
    ReadPath(stream);
}

void TrainLogic::ReadCounts(int midCars, int trackPieces)
{
    const int carsKept = std::clamp(midCars, 0, MaxMidCars);
    // With no pieces the ring of pieces would have no slot to recycle into.
    const int piecesKept = std::clamp(trackPieces, 1, MaxTrackPieces);
    if ((carsKept != midCars || piecesKept != trackPieces) && !countReported)
    {
        countReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "TrainLogic::VSerialize",
                       "\"Mid Car Count\" %d must be 0 to %d and \"Track Piece Count\" %d 1 to %d; clamped",
                       midCars, MaxMidCars, trackPieces, MaxTrackPieces);
    }
    // Two slots more than the mid cars, for the engine at the front and the caboose at the end.
    // Slots added here stay empty until VInitialize makes the objects.
    cars.resize(static_cast<size_t>(carsKept) + 2);
    pieces.resize(static_cast<size_t>(piecesKept));
}

void TrainLogic::ReadPath(Hx::IStream* stream)
{
    // A blueprint's stream stands on the component's group, a level file's on its first value:
    // either way the path is found among the component's values.
    Hx::HexialValue* current = stream->GetCurrentValue();
    Hx::HexialValue* first = current && !stream->IsUpdating() ? current->getFirstChild() : current;
    const Hx::HexialValue* group = Hx::HexialValue::findByTypeName(first, "BezierPath");
    // Without the group no points are added; VInitialize makes up a short path if there are too
    // few.
    if (!group)
        return;
    for (const Hx::HexialValue* point = group->getFirstChild(); point; point = point->getNext())
    {
        float xyz[3];
        int read = 0;
        // Takes the first three values of a point and ignores further ones. A point with fewer, or
        // with an infinity or NaN that would spoil the path's length, is dropped while the rest
        // are still read.
        for (const Hx::HexialValue* value = point->getFirstChild(); value && read < 3;
             value = value->getNext())
            xyz[read++] = value->getFloat();
        if (read == 3 && std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]))
        {
            path.AddPoint(Hx::Vec3(xyz[0], xyz[1], xyz[2]));
            continue;
        }
        if (!pointReported)
        {
            pointReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "TrainLogic::VSerialize",
                           "a path point without three finite numbers is left out");
        }
    }
}

void TrainLogic::WritePath(Hx::IStream* stream)
{
    stream->BeginGroup(nullptr, "BezierPath", Hx::HexialArray);
    for (int i = 0; i < path.GetNumPoints(); ++i)
        Hx::SerializeVec3(path.GetPoint(i), PointName, stream);
    stream->EndGroup(nullptr, "BezierPath", Hx::HexialArray);
}

void TrainLogic::VInitialize(int)
{
    trackPieceLength = 2.0f;
    if (cars.size() < 2)
        cars.resize(2);
    if (pieces.empty())
        pieces.resize(1);
    // The path needs two points to have a length. Without one it starts at the owner, and a second
    // is put 10 units along Y from the first.
    if (path.GetNumPoints() == 0 && owner)
        path.AddPoint(owner->GetTransform().GetPos());
    if (path.GetNumPoints() < 2)
        path.AddPoint(path.GetPoint(0) + Hx::Vec3(0.0f, 10.0f, 0.0f));
    // The distances used below rest on this table, so it is built once the points are complete and
    // before cars and track are placed.
    path.RebuildLengthTable();
    // This also moves the owner to the last point of the path.
    SelectPoint(path.GetNumPoints() - 1);

    for (size_t i = 0; i < cars.size(); ++i)
    {
        // The first slot is the engine and the last the caboose, so with just two slots there is
        // no cart between them.
        const char* blueprint = i == 0 ? "choochoo" : i + 1 == cars.size() ? "choocaboose" : "choocart";
        Hx::GameObject* car = Create(blueprint);
        cars[i] = car ? car->GetHandle() : Hx::GameObjectHandle();
    }
    for (Hx::GameObjectHandle& piece : pieces)
    {
        Hx::GameObject* object = Create("Railroad");
        piece = object ? object->GetHandle() : Hx::GameObjectHandle();
    }
    distanceTravelled = startDistance;
    // The objects exist by now, but on a path without length they are not placed along it.
    if (!CanRun())
        return;
    PlaceCars();
    LayTrack();
    ApplyScale();
    ApplyColors();
}

// The owner's X scale stands for all three axes of the train and track.
float TrainLogic::Scale() const
{
    return owner ? owner->GetTransform().GetScaleX() : 1.0f;
}

// Guards the arithmetic on distances: a scale of 0 would make UpdateTrack divide by a piece length
// of 0. The comparisons with 0 also turn a NaN away, and isfinite is there for infinity.
bool TrainLogic::CanRun()
{
    const float length = path.GetTotalLength();
    const float scale = Scale();
    if (length > 0.0f && std::isfinite(length) && scale > 0.0f && std::isfinite(scale))
        return true;
    if (!runReported)
    {
        runReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "TrainLogic",
                       "train \"%s\" has a path of length %g and a scale of %g; it stands still",
                       owner ? owner->GetBlueprintName().c_str() : "", length, scale);
    }
    return false;
}

float TrainLogic::Wrap(float distance) const
{
    const float length = path.GetTotalLength();
    if (!(length > 0.0f))
        return 0.0f;
    // fmod keeps the sign of the distance, so a negative rest is moved up by one length: on a path
    // of 100, 230 becomes 30 and -30 becomes 70.
    const float wrapped = std::fmod(distance, length);
    return wrapped < 0.0f ? wrapped + length : wrapped;
}

// The length is unscaled; callers multiply it by Scale.
float TrainLogic::CarLength(size_t index) const
{
    if (index == 0)
        return engineLength;
    return index + 1 == cars.size() ? cabooseLength : midCarLength;
}

// Centres an object on the straight line between two path points, with its Y axis pointing to the
// back. With front (0, 10, 0) and back (0, 0, 0) the axes come out as (-1, 0, 0), (0, -1, 0) and
// (0, 0, 1), so Z points up.
void TrainLogic::PlaceBetween(const Hx::Vec3& front, const Hx::Vec3& back, Hx::GameObject& object)
{
    Hx::Transform& transform = object.GetTransform();
    const Hx::Vec3 middle = (front + back) * 0.5f;
    transform.SetPos(middle);
    Vo::BodyRigid* body = HazardBody::Of(&object);
    if (body)
    {
        body->SetPosition(middle);
        body->SetSavedPosition(middle);
    }
    const Hx::Vec3 d = back - front;
    // Square to the direction of travel and level, so the object doesn't lean sideways. It is zero
    // for a vertical stretch, as d is when both points meet; neither can be normalized, so the
    // object then keeps its old turn.
    const Hx::Vec3 across(d.y, -d.x, 0.0f);
    if (d.LengthSq() == 0.0f || across.LengthSq() == 0.0f)
        return;
    const Hx::Vec3 first = across.Normalize();
    const Hx::Vec3 second = d.Normalize();
    const Hx::Mtx33 orientation(first, second, first.Cross(second));
    transform.SetOrient(orientation);
    if (body)
        body->SetOrientation(Hx::Quat::FromMtx33(orientation));
}

// The back of one car is the front of the next, so the train has no gaps. On a path of 100 with
// the engine at 5, a length of 10 and a scale of 1, the engine reaches back to 95 and the next car
// starts there.
void TrainLogic::PlaceCars()
{
    const float scale = Scale();
    float x = distanceTravelled;
    Hx::Vec3 front = path.GetPointAtDistance(x);
    for (size_t i = 0; i < cars.size(); ++i)
    {
        x = Wrap(x - CarLength(i) * scale);
        const Hx::Vec3 back = path.GetPointAtDistance(x);
        if (Hx::GameObject* car = cars[i].getNonConst())
            PlaceBetween(front, back, *car);
        front = back;
    }
}

// Walks the train as PlaceCars does, and has to run after it because SteerCar reads the poses set
// there.
void TrainLogic::DriveCars()
{
    const float scale = Scale();
    float x = distanceTravelled;
    Hx::Vec3 front = path.GetPointAtDistance(x);
    for (size_t i = 0; i < cars.size(); ++i)
    {
        if (Hx::GameObject* car = cars[i].getNonConst())
            SteerCar(*car, front);
        x = Wrap(x - CarLength(i) * scale);
        front = path.GetPointAtDistance(x);
    }
}

// The velocity carries the car along; the turn points it at where its front belongs and
// rights any sideways lean about its own heading.
void TrainLogic::SteerCar(Hx::GameObject& car, const Hx::Vec3& front)
{
    Vo::BodyRigid* body = HazardBody::Of(&car);
    if (!body)
        return;
    Hx::Transform& transform = car.GetTransform();
    const Hx::Mtx33& orientation = transform.GetOrient();
    const Hx::Vec3 forward = orientation.GetColumn(1) * -1.0f;
    // The Y axis points backwards, hence the -1 in forward. With the train's scale on the car,
    // this is the same rate at which VUpdate advances distanceTravelled.
    body->SetVelocity(forward * (transform.GetScaleX() * speed));
    const float rate = speed * 0.1f;
    const Hx::Vec3 up = orientation.GetColumn(2);
    // This is the Z part of forward cross up, which is 0 when the car's side axis is level.
    // Heading along +Y with up leaning to (0.1, 0, 0.995) it gives -0.1, and for a positive speed
    // a turn about the heading that brings up back towards Z.
    const float upright = rate * (forward.x * up.y - forward.y * up.x);
    // The cross product vanishes when the front point lies straight ahead and grows as it moves
    // aside. The rate follows the speed, so a faster train also turns faster.
    body->SetAngularVelocity(forward * upright + forward.Cross(front - transform.GetPos()) * rate);
}

void TrainLogic::LayTrack()
{
    const float scale = Scale();
    float head = Wrap(distanceTravelled + trackLead * scale);
    // The head is rounded down to a multiple of trackPieceLength: 37.3 becomes 36 with pieces of
    // 2. Small moves of the train in developer pause thus leave the track where it is.
    head -= std::fmod(head, trackPieceLength);
    trackHead = head;
    Hx::Vec3 front = path.GetPointAtDistance(head);
    float x = head;
    for (const Hx::GameObjectHandle& handle : pieces)
    {
        x = Wrap(x - trackPieceLength * scale);
        const Hx::Vec3 back = path.GetPointAtDistance(x);
        if (Hx::GameObject* piece = handle.getNonConst())
            PlaceBetween(front, back, *piece);
        front = back;
    }
    // The pieces were laid in list order from the head backwards, so the ring starts at slot 0
    // again.
    frontPiece = 0;
}

// Shifts the track by at most one piece a frame instead of laying it all again. The pieces form a
// ring: frontPiece is the slot at the head, and the slots after it follow towards the rear.
void TrainLogic::UpdateTrack()
{
    const int n = static_cast<int>(pieces.size());
    if (n == 0)
        return;
    const float length = path.GetTotalLength();
    const float scale = Scale();
    const float piece = trackPieceLength * scale;
    // How far the point trackLead ahead of the engine has gone past the head of the track; inside
    // the current piece it lies between 0 and piece.
    float covered = distanceTravelled - trackHead + trackLead * scale;
    if (speed >= 0.0f)
    {
        // The head wraps before the train does. On a path of 100, with the train at 98, a lead of
        // 5 and the head at 2, the difference is 101, and taking off a length gives the true 1.
        if (covered > length * 0.5f)
            covered -= length;
        if (covered > piece)
        {
            // The rear piece becomes the new front one. With the head at 36, pieces of 2 and the
            // lead point at 38.3, it is laid from 36 to 38 and covered drops from 2.3 to 0.3.
            const int rear = (frontPiece + n - 1) % n;
            if (Hx::GameObject* object = pieces[static_cast<size_t>(rear)].getNonConst())
                PlaceBetween(path.GetPointAtDistance(Wrap(trackHead + piece)),
                             path.GetPointAtDistance(Wrap(trackHead)), *object);
            trackHead = Wrap(trackHead + piece);
            frontPiece = rear;
            covered -= piece;
        }
    }
    else
    {
        if (covered > piece)
            covered -= length;
        // Running backwards, the lead point has dropped behind the head, so the head steps back by
        // one piece: covered goes from -0.3 to 1.7 with pieces of 2.
        if (covered < 0.0f)
        {
            const float tail = Wrap(trackHead - static_cast<float>(n) * piece);
            if (Hx::GameObject* object = pieces[static_cast<size_t>(frontPiece)].getNonConst())
                PlaceBetween(path.GetPointAtDistance(Wrap(tail + piece)), path.GetPointAtDistance(tail),
                             *object);
            trackHead = Wrap(trackHead - piece);
            frontPiece = (frontPiece + 1) % n;
            covered += piece;
        }
    }

    // Pieces grow in from twice their size and fade in over the front five, and fade out over
    // the rear five.
    const float f = covered / piece;
    const float alpha = trackColor.w;
    for (int i = 0; i < 5; ++i)
    {
        Hx::GameObject* object = pieces[static_cast<size_t>((frontPiece + i) % n)].getNonConst();
        if (!object)
            continue;
        // At half a piece covered, the front piece has b = 0.1, a tenth of the alpha and 1.9 times
        // the scale; the fifth has 0.9 and 1.1. Going forward, f falls from 1 to 0 just as a piece
        // moves one place back, so b runs on without a jump.
        const float b = (static_cast<float>(i) + f) * 0.2f;
        SetAlpha(*object, alpha * b);
        object->GetTransform().SetScale(Hx::Vec3(scale * (2.0f - b)));
    }
    // The sixth piece has left the fading stretch and gets the full alpha, which it keeps until it
    // nears the rear. The index is taken modulo n, so a short track visits a slot more than once
    // and the last value set stands.
    if (Hx::GameObject* object = pieces[static_cast<size_t>((frontPiece + 5) % n)].getNonConst())
        SetAlpha(*object, alpha);
    for (int i = 0; i < 5; ++i)
        if (Hx::GameObject* object = pieces[static_cast<size_t>((frontPiece + n - 1 - i) % n)].getNonConst())
            SetAlpha(*object, alpha * (static_cast<float>(i) + f) * 0.2f);
}

void TrainLogic::ApplyScale()
{
    const Hx::Vec3 scale(Scale());
    for (const std::vector<Hx::GameObjectHandle>* list : {&cars, &pieces})
        for (const Hx::GameObjectHandle& handle : *list)
            if (Hx::GameObject* object = handle.getNonConst())
                object->GetTransform().SetScale(scale);
}

void TrainLogic::ApplyColors()
{
    for (const Hx::GameObjectHandle& handle : cars)
        if (Hx::GameObject* object = handle.getNonConst(); object && MeshOf(*object))
            MeshOf(*object)->SetColor1(trainColor);
    for (const Hx::GameObjectHandle& handle : pieces)
        if (Hx::GameObject* object = handle.getNonConst(); object && MeshOf(*object))
            MeshOf(*object)->SetColor1(trackColor);
}

void TrainLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        const Hx::Vec3 position = owner->GetTransform().GetPos();
        // The owner has been dragged since the last frame, so the selected point goes along with
        // it. SelectPoint sets both positions alike, so choosing another point doesn't count as a
        // drag.
        if (position != selectedPosition)
        {
            path.SetPoint(position, selectedPoint);
            selectedPosition = position;
        }
        path.DebugDraw();
        if (!CanRun())
            return;
        ApplyScale();
        ApplyColors();
        // An edit can change the path, the scale or the lead, so the track is laid from scratch
        // and not moved on by pieces.
        LayTrack();
        PlaceCars();
        return;
    }
    if (!CanRun())
        return;
    // Wrapped on each frame, so the distance doesn't grow without end; a negative speed runs the
    // train backwards through the start to the far end.
    distanceTravelled = Wrap(distanceTravelled + speed * Scale() * dt);
    if (dt == 0.0f)
        return;
    // Placing the cars on the path first keeps errors of the physics from adding up; the
    // velocities set next carry the bodies on from there. The distance must already be advanced,
    // as all three calls read it.
    PlaceCars();
    DriveCars();
    UpdateTrack();
}

void TrainLogic::SelectPoint(int index)
{
    // An index out of range goes to the nearest end: with three points, 7 becomes 2 and -1 becomes
    // 0.
    selectedPoint = std::clamp(index, 0, std::max(path.GetNumPoints() - 1, 0));
    if (path.GetNumPoints() == 0)
        return;
    selectedPosition = path.GetPoint(selectedPoint);
    if (owner)
        owner->GetTransform().SetPos(selectedPosition);
}

void TrainLogic::AddPoint()
{
    const int count = path.GetNumPoints();
    if (count < 2)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "Path needs at least 2 points");
        return;
    }
    const Hx::Vec3 last = path.GetPoint(count - 1);
    // Carries the last stretch on by its own length and direction: after (0, 0, 0) and (0, 10, 0)
    // comes (0, 20, 0). The old count is the index of the new point, which is selected next.
    path.AddPoint(last + (last - path.GetPoint(count - 2)));
    path.RebuildLengthTable();
    SelectPoint(count);
}

void TrainLogic::RemovePoint()
{
    // Two points have to stay, or the path would have no length and AddPoint no stretch to carry
    // on.
    if (path.GetNumPoints() <= 2)
        return;
    path.RemovePoint(selectedPoint);
    SelectPoint(selectedPoint - 1);
}

void TrainLogic::SelectNextPoint()
{
    if (selectedPoint < path.GetNumPoints() - 1)
        SelectPoint(selectedPoint + 1);
}

void TrainLogic::SelectPreviousPoint()
{
    if (selectedPoint > 0)
        SelectPoint(selectedPoint - 1);
}

void TrainLogic::AddTrainCar()
{
    // The limit is the one ReadCounts clamps to, so a train built here loads again at its full
    // length.
    if (cars.size() >= static_cast<size_t>(MaxMidCars) + 2)
        return;
    Hx::GameObject* car = Create("choocart");
    // Goes in before the last slot, so the caboose stays at the end. The next paused frame gives
    // the car its place, scale and colour.
    cars.insert(cars.end() - 1, car ? car->GetHandle() : Hx::GameObjectHandle());
}

void TrainLogic::RemoveTrainCar()
{
    // With two slots left there are just the engine and the caboose, and both stay.
    if (cars.size() < 3)
        return;
    // The last mid car stands just before the caboose. It is destroyed while its handle is still
    // in the list, since the slot goes next.
    if (Hx::GameObject* car = cars[cars.size() - 2].getNonConst())
        car->Destroy();
    cars.erase(cars.end() - 2);
}

void TrainLogic::AddTrack()
{
    if (pieces.size() >= static_cast<size_t>(MaxTrackPieces))
        return;
    Hx::GameObject* piece = Create("Railroad");
    pieces.push_back(piece ? piece->GetHandle() : Hx::GameObjectHandle());
}

void TrainLogic::RemoveTrack()
{
    if (pieces.size() <= static_cast<size_t>(MinTrackPieces))
        return;
    if (Hx::GameObject* piece = pieces.back().getNonConst())
        piece->Destroy();
    pieces.pop_back();
    // frontPiece may have named the slot just removed. Slot 0 is there in any case, and LayTrack
    // numbers the ring from it too.
    frontPiece = 0;
}
