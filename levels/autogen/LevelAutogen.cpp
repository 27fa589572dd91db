/*
 * Builds a random track by chaining catalogue chunks, each joined to the exit of the one before.
 * GenerateLevel prepares the seed and clears the old track, Build lays out the whole chain, and
 * Reveal then creates the chunks' objects, at once or step by step. Which kind of chunk comes next
 * is drawn from weighted desires that change after each placement, while a difficulty target and
 * budget limit the pieces and call for checkpoints. Dead ends are handled by removing the last
 * chunk. Choices in the layout draw from one seeded stream, so adding or reordering a draw changes
 * the tracks of existing seeds.
 */
#include "levels/autogen/LevelAutogen.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/ChunkEditorHost.h"
#include "levels/autogen/LevelChunk.h"
#include "levels/autogen/LevelChunkComponent.h"
#include "levels/autogen/RoadData.h"

#include <algorithm>
#include <cstdio>

namespace Vo
{
namespace
{

// Indexed by ChunkKind, so the lines must stay in the order of that enum.
const char* const KindLines[ChunkKindCount] = {
    "  generating reorientation chunk\n", "  generating redirection chunk\n",
    "  generating checkpoint chunk\n",    "  generating straightaway chunk\n",
    "  generating roll chunk\n",          "  generating pitch chunk\n",
    "  generating yaw chunk\n",
};

// How the desires change after a chunk of each kind is placed, in order; an added amount with a
// range draws from it.
struct DesireChange
{
    enum Op
    {
        // Fills the unused slots of a row; AfterPlacing passes over it.
        None,
        Set,
        Scale,
        Add,
    };
    Op op = None;
    ChunkKind kind = ChunkReorientation;
    // The new weight for Set, the factor for Scale and the fixed part for Add.
    float amount = 0.0f;
    // An Add with low equal to high draws no random number, so giving it a range also shifts the
    // draws that follow.
    float low = 0.0f;
    float high = 0.0f;
};

// The row is the kind just placed. After a straightaway its own weight falls to a quarter, while
// roll gains 0.05 plus a draw between 0 and 0.15. Lowering the placed kind and raising others
// keeps the track from repeating itself.
const DesireChange DesireChanges[ChunkKindCount][5] = {
    {{DesireChange::Set, ChunkReorientation, 0.0f}, {DesireChange::Add, ChunkStraightaway, 0.1f, 0.0f, 0.1f}},
    {{DesireChange::Set, ChunkRedirection, 0.0f},
     {DesireChange::Add, ChunkStraightaway, 0.0f, 0.0f, 0.2f},
     {DesireChange::Add, ChunkRoll, 0.0f, 0.0f, 0.2f},
     {DesireChange::Add, ChunkPitch, 0.0f, 0.0f, 0.1f},
     {DesireChange::Add, ChunkYaw, 0.0f, 0.0f, 0.1f}},
    {{DesireChange::Set, ChunkCheckpoint, 0.0f}, {DesireChange::Add, ChunkStraightaway, 0.2f}},
    {{DesireChange::Scale, ChunkStraightaway, 0.25f},
     {DesireChange::Add, ChunkRoll, 0.05f, 0.0f, 0.15f},
     {DesireChange::Add, ChunkPitch, 0.0f, 0.0f, 0.2f},
     {DesireChange::Add, ChunkYaw, 0.05f, 0.0f, 0.15f}},
    {{DesireChange::Scale, ChunkRoll, 0.25f},
     {DesireChange::Add, ChunkStraightaway, 0.05f, 0.0f, 0.15f},
     {DesireChange::Add, ChunkPitch, 0.0f, 0.0f, 0.1f},
     {DesireChange::Add, ChunkYaw, 0.05f, 0.0f, 0.15f}},
    {{DesireChange::Set, ChunkPitch, 0.0f},
     {DesireChange::Add, ChunkStraightaway, 0.1f, 0.0f, 0.1f},
     {DesireChange::Add, ChunkRoll, 0.0f, 0.0f, 0.1f},
     {DesireChange::Add, ChunkYaw, 0.0f, 0.05f, 0.1f}},
    {{DesireChange::Scale, ChunkYaw, 0.25f},
     {DesireChange::Add, ChunkStraightaway, 0.0f, 0.1f, 0.2f},
     {DesireChange::Add, ChunkRoll, 0.0f, 0.0f, 0.1f},
     {DesireChange::Add, ChunkPitch, 0.0f, 0.0f, 0.05f}},
};

// A controller's entry, its blueprint's end point 0, for a layout laid without a game (a tool, a
// benchmark), where there is no controller to ask.
const RoadData::EndPoint ControllerEntry{Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33(-1, 0, 0, 0, -1, 0, 0, 0, 1)};

// Null when the handle no longer leads to an object or the object lacks the component; callers
// test for it.
LevelChunkComponent* ChunkComponentOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<LevelChunkComponent*>(object->GetComponent(LevelChunkComponent::ComponentId))
                  : nullptr;
}

RoadData* RoadOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<RoadData*>(object->GetComponent(RoadData::ComponentId)) : nullptr;
}

} // namespace

LevelAutogen::~LevelAutogen() = default;

void LevelAutogen::RandomizeSeed()
{
    // Changes the seed alone; the track stays as it is until the next generation.
    seed = RandomU32();
}

void LevelAutogen::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    static constexpr const char* Group = " group='Level Autogen' ";
    visitor->VVisitBool(&debugDrawing, "Debug Drawing", Group);
    visitor->VVisitBool(&stepGeneration, "Step Generation", Group);
    visitor->VVisitFloat(&stepDelay, "Step Delay", " group='Level Autogen' min=0.1 max=5.0 step=0.05 ");
    // The seed goes through its setter and getter, so an edit takes the same path as a call from
    // code.
    visitor->VVisitMathProperty(
        [](const void* value, void* self)
        { static_cast<LevelAutogen*>(self)->SetSeed(*static_cast<const uint32_t*>(value)); },
        [](void* value, void* self)
        { *static_cast<uint32_t*>(value) = static_cast<LevelAutogen*>(self)->GetSeed(); },
        2, "Seed", this, Group);
    visitor->VVisitButton([](void* self) { static_cast<LevelAutogen*>(self)->RandomizeSeed(); },
                          "Randomize Seed", this, Group);
    visitor->VVisitInt(&lengthToGenerate, "Length to Generate", " group='Level Autogen' min=3 max=100 ");
    // The button only requests a track; the next GenerateTrack call builds it.
    visitor->VVisitButton([](void* self) { static_cast<LevelAutogen*>(self)->GenerateLevel(); },
                          "Generate Level", this, Group);
    visitor->VVisitButton([](void* self) { static_cast<LevelAutogen*>(self)->RemoveGenerated(); },
                          "Remove Generated Objects", this, Group);
    visitor->VVisitFloat(&minDifficulty, "Min Difficulty", " group='Level Autogen' min=0.2 step=0.1 ");
    visitor->VVisitFloat(&maxDifficulty, "Max Difficulty",
                         " group='Level Autogen' min=0.3 max=1.0 step=0.1 ");
    visitor->VVisitFloat(&difficultyIncrement, "Difficulty Increment",
                         " group='Level Autogen' min=0.0 max=1.0 step=0.05 ");
}

void LevelAutogen::GenerateLevel()
{
    // The drawn seed is stored, so generating again without changing it repeats the same sequence.
    if (seed == 0)
        seed = RandomU32();
    // Restarting the stream here makes the result independent of how many numbers earlier tracks
    // used.
    random = Hx::Random(seed);
    RemoveGenerated();
    generating = true;
}

void LevelAutogen::DestroyPlaced(PlacedChunk& record)
{
    Hx::GameObject* object = record.object.getNonConst();
    if (!object)
        return;
    // The chunk's own objects go first, while its controller still exists to reach them.
    if (LevelChunkComponent* component = ChunkComponentOf(record.object))
        component->DestroyObjects();
    // The editor must drop its selection and snap target before the object they refer to is
    // destroyed.
    if (ChunkEditorHost* host = ChunkEditorHost::Get())
        host->ForgetObject(record.object);
    object->Destroy();
    record.object = Hx::GameObjectHandle();
}

void LevelAutogen::RemoveGenerated()
{
    if (!placed.empty())
    {
        for (PlacedChunk& record : placed)
            DestroyPlaced(record);
        placed.clear();
        revealing = false;
        revealedCount = 0;
    }
    // Reset even when nothing was placed, so each generation starts from the same desires.
    finished = false;
    ResetDesires();
}

bool LevelAutogen::HasFinish() const
{
    // The flag alone is not enough: the last chunk still standing must itself be a finish.
    return finished && !placed.empty() && placed.back().chunk->finish;
}

void LevelAutogen::GenerateTrack()
{
    if (generating)
    {
        Build();
        // Still set after Build means that there was no start chunk; clearing it keeps the next
        // call from trying again. A successful Build falls through and may begin revealing in this
        // same call.
        if (generating)
        {
            generating = false;
            return;
        }
    }
    if (revealing)
    {
        // Build sets the timer to the full delay, so the first chunk waits as well. With a delay
        // of 0.5 and frames of 0.1, a chunk appears after about five waiting calls.
        if (stepGeneration && stepTimer > 0.0f)
        {
            const Hx::Core* core = Hx::Core::GetInstance();
            stepTimer -= core ? static_cast<float>(core->GetFrameTime()) : 0.0f;
            return;
        }
        // A delay of 0 shows everything at once even when stepping is on.
        Reveal(stepGeneration && stepDelay > 0.0f);
    }
    if (debugDrawing && !placed.empty())
        DrawAttachPoints();
}

void LevelAutogen::FillResultSets()
{
    startSet = catalogue->GetStartChunks();
    finishSet = catalogue->GetFinishChunks();
    checkpointSet = catalogue->GetCheckpointChunks();
    specialSet = startSet;
    specialSet.Union(finishSet);
    specialSet.Union(checkpointSet);
    // A straightaway needs all three exit elements zero. The three sets below each need their own
    // element and accept either for the others, so a chunk that both rolls and yaws is in two of
    // them.
    straightawaySet = catalogue->QueryByAxes(0, 0, 0);
    rollSet = catalogue->QueryByAxes(2, 1, 1);
    pitchSet = catalogue->QueryByAxes(1, 2, 1);
    yawSet = catalogue->QueryByAxes(1, 1, 2);
    // Takes start, finish and checkpoint chunks out of the ordinary kinds, so that they come up
    // only where they are asked for.
    for (ChunkDatabaseResult* set : {&straightawaySet, &rollSet, &pitchSet, &yawSet})
        set->Subtract(specialSet);
}

void LevelAutogen::ClearResultSets()
{
    for (ChunkDatabaseResult* set :
         {&startSet, &finishSet, &checkpointSet, &specialSet, &straightawaySet, &rollSet, &pitchSet, &yawSet})
        set->Clear();
}

// The whole layout in one call. Generating stays true only when there was no start chunk.
void LevelAutogen::Build()
{
    std::printf("Generating Track\n");
    // Returning here or after a failed start leaves generating set, which GenerateTrack reads as
    // failure.
    if (!catalogue)
    {
        std::printf("  failed to get start tunnel, halting track generation.\n");
        return;
    }
    std::printf("  generating result cache\n");
    FillResultSets();
    std::printf(
        "    %i start chunks\n    %i finish chunks\n    %i checkpoint chunks\n    %i straightaway chunks\n"
        "    %i roll chunks\n    %i pitch chunks\n    %i yaw chunks\n",
        startSet.size(), finishSet.size(), checkpointSet.size(), straightawaySet.size(), rollSet.size(),
        pitchSet.size(), yawSet.size());
    ChunkEditorHost* host = ChunkEditorHost::Get();
    // Without a cursor editor stays null, and joining works from the stored attach points instead.
    editor = host && host->HasCursor() ? host : nullptr;
    controllerMissingReported = false;
    attachPosition = Hx::Vec3(0.0f, 0.0f, 0.0f);
    attachOrientation = Hx::Mtx33::Identity();
    finished = false;
    // Three is the least that holds a start, one middle chunk and a finish.
    const int length = std::clamp(lengthToGenerate, 3, 100);
    int iterations = 0;
    while (static_cast<int>(placed.size()) < length)
    {
        // Backing up can undo progress without end, so passes are capped: a length of 10 allows
        // 100. Running out keeps the partial track, with finished still false.
        if (++iterations > 10 * length)
        {
            std::printf("  too many iterations, terminating\n");
            break;
        }
        const int count = static_cast<int>(placed.size());
        if (count == 0)
        {
            if (!PlaceStart())
            {
                std::printf("  failed to get start tunnel, halting track generation.\n");
                return;
            }
        }
        else if (count == length - 1)
            PlaceFinish();
        else
            PlaceMiddle();
    }
    ClearResultSets();
    stepTimer = stepDelay;
    generating = false;
    revealedCount = 0;
    revealing = true;
    // Drawn after the layout is complete, so the number of palettes has no effect on the chunks
    // chosen. The test also guards the modulo against zero.
    if (catalogue->GetPaletteCount() > 0)
        paletteIndex =
            static_cast<int>(random.NextU32() % static_cast<uint32_t>(catalogue->GetPaletteCount()));
}

PlacedChunk& LevelAutogen::AddChunk(LevelChunk* chunk)
{
    PlacedChunk record;
    record.chunk = chunk;
    // The record is added even without an object, so a layout can be computed where nothing can be
    // shown.
    if (Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(ControllerBlueprint) : nullptr)
    {
        object->Initialize(0);
        record.object = object->GetHandle();
        if (LevelChunkComponent* component = ChunkComponentOf(record.object))
            component->LinkChunk(chunk);
    }
    else if (G::Factory && !controllerMissingReported)
    {
        // Reported once a build; Build clears the flag.
        controllerMissingReported = true;
        Debug::Warning(4, __FILE__, __LINE__, "Vo::LevelAutogen::AddChunk",
                       "No blueprint [%s]: the generated track is not shown.", ControllerBlueprint);
    }
    placed.push_back(record);
    // The reference points into the vector and is good until the next chunk is added or removed.
    return placed.back();
}

void LevelAutogen::StandAt(PlacedChunk& record, const Hx::Vec3& position, const Hx::Mtx33& orientation,
                           float scale)
{
    // The record is written first and does not depend on the object, since later joins read the
    // record.
    record.position = position;
    record.orientation = orientation;
    record.scale = scale;
    if (Hx::GameObject* object = record.object.getNonConst())
    {
        Hx::Transform& transform = object->GetTransform();
        transform.SetPos(position);
        transform.SetOrient(orientation);
        transform.SetScale(Hx::Vec3(scale, scale, scale));
        transform.UpdateHierarchy();
    }
}

// The new last chunk joined to the exit of the one before: by the editor's snapping where there
// is a cursor, else by the same join on the controller's entry.
void LevelAutogen::JoinToPrevious(PlacedChunk& record)
{
    // The new record must already be in the list, with at least one chunk before it.
    const PlacedChunk& previous = placed[placed.size() - 2];
    Hx::GameObject* object = record.object.getNonConst();
    if (editor && object)
    {
        // Snapping moves the selected object to the snap target that MakeSnapTarget set when the
        // previous chunk was placed.
        editor->SelectObject(record.object);
        editor->SnapSelectionToTarget();
        Hx::Transform& transform = object->GetTransform();
        transform.UpdateHierarchy();
        // The editor decided the final place, so the record is read back from the transform; x
        // stands for the uniform scale.
        record.position = transform.GetPos();
        record.orientation = transform.GetOrient();
        record.scale = transform.GetScale().x;
        return;
    }
    const RoadData* road = RoadOf(record.object);
    const RoadData::EndPoint& entry =
        road && !road->endPoints.empty() ? road->endPoints.front() : ControllerEntry;
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    // Solves for the place at which this chunk's entry meets the previous exit. The previous scale
    // is passed on, so the start's TrackScale carries along the whole chain.
    RoadData::Join({previous.attachPosition, previous.attachOrientation}, entry, previous.scale, position,
                   orientation);
    StandAt(record, position, orientation, previous.scale);
}

// The exit of the record's controller, its end point 2, in the world: where the next chunk goes.
void LevelAutogen::RecordAttachPoint(PlacedChunk& record)
{
    const RoadData* road = RoadOf(record.object);
    // Falls back to the catalogue's exit when the controller has no such end point, as when there
    // is no object at all.
    const RoadData::EndPoint exit =
        road && road->endPoints.size() > LevelChunkComponent::ExitEndPoint
            ? road->endPoints[LevelChunkComponent::ExitEndPoint]
            : RoadData::EndPoint{record.chunk->endSnapPosition, record.chunk->endSnapOrientation};
    // Uses the record's position, orientation and scale, so the chunk must have been joined or
    // stood in place before this.
    const RoadData::EndPoint world =
        RoadData::InWorld(exit, record.position, record.orientation, Hx::Vec3(record.scale));
    record.attachPosition = world.position;
    record.attachOrientation = world.orientation;
}

void LevelAutogen::MakeSnapTarget(const PlacedChunk& record)
{
    if (!editor)
        return;
    editor->SelectObject(record.object);
    editor->UseSelectionAsSnapTarget();
}

void LevelAutogen::AttachToLast()
{
    // With no chunk left, the next one attaches at the origin, unturned.
    attachPosition = placed.empty() ? Hx::Vec3(0.0f, 0.0f, 0.0f) : placed.back().attachPosition;
    attachOrientation = placed.empty() ? Hx::Mtx33::Identity() : placed.back().attachOrientation;
}

void LevelAutogen::BackUp()
{
    if (placed.empty())
        return;
    // Removes the object as well as the record and points the editor back at the chunk now last.
    // The attach point is not updated here: callers follow with AttachToLast.
    DestroyPlaced(placed.back());
    placed.pop_back();
    if (!placed.empty())
        MakeSnapTarget(placed.back());
}

bool LevelAutogen::PlaceStart()
{
    if (startSet.empty())
        return false;
    const Hx::Mtx33 startOrientation(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    // The start's orientation becomes the yardstick for the whole track: reorientation and
    // redirection chunks are scored against it.
    referenceOrientation = startOrientation;
    // Column 1 of this half turn is (0, -1, 0), the direction in which the track should keep
    // going.
    referenceDirection = startOrientation.GetColumn(1);
    PlacedChunk& record = AddChunk(startSet.GetChunk(random.NextInt(startSet.size() - 1)));
    StandAt(record, Hx::Vec3(0.0f, 0.0f, 0.0f), startOrientation, TrackScale);
    MakeSnapTarget(record);
    RecordAttachPoint(record);
    AttachToLast();
    // Difficulty starts over with the start chunk, also when backing up removed the first one and
    // another is placed.
    targetDifficulty = minDifficulty;
    difficultyBudget = 0.0f;
    return true;
}

void LevelAutogen::PlaceFinish()
{
    ChunkDatabaseResult candidates = catalogue->QueryByPlacement(attachPosition, attachOrientation);
    // Only finishes that may stand at the current exit remain, so a badly placed exit can leave
    // none.
    candidates.Intersect(finishSet);
    if (candidates.empty())
    {
        std::printf("  failed to add end tunnel, backing up to try again\n");
        // The track is now one short of the finish slot, so the next pass of Build places another
        // middle chunk before a finish is tried again.
        BackUp();
        AttachToLast();
        return;
    }
    // Nothing is joined after the finish, so no snap target or attach point is made for it.
    JoinToPrevious(AddChunk(candidates.GetChunk(random.NextInt(candidates.size() - 1))));
    finished = true;
}

ChunkDatabaseResult LevelAutogen::Candidates(ChunkKind kind)
{
    ChunkDatabaseResult candidates = catalogue->QueryByPlacement(attachPosition, attachOrientation);
    // After a climb or a fall only easy pieces follow, whatever the target.
    const bool pitched = LevelChunk::IsSet(placed.back().chunk->endSnapOrientation.m[7]);
    // After a pitched exit 0.3 replaces the target altogether: a target of 0.8 drops to 0.3, and
    // one of 0.2 rises to it.
    candidates.Intersect(catalogue->QueryByDifficulty(pitched ? 0.3f : targetDifficulty));
    std::printf("%s", KindLines[kind]);
    switch (kind)
    {
    case ChunkReorientation:
        candidates.Subtract(specialSet);
        // Keeping the best 40% comes after the other filters and can empty a set of one or two,
        // which the caller then treats as a failure.
        candidates.KeepBestAligned(attachOrientation, referenceOrientation);
        break;
    case ChunkRedirection:
        candidates.Subtract(specialSet);
        candidates.KeepBestDirected(attachOrientation, referenceDirection);
        break;
    case ChunkCheckpoint:
        candidates.Intersect(checkpointSet);
        break;
    case ChunkStraightaway:
        candidates.Intersect(straightawaySet);
        break;
    case ChunkRoll:
        candidates.Intersect(rollSet);
        break;
    case ChunkPitch:
        candidates.Intersect(pitchSet);
        break;
    default:
        candidates.Intersect(yawSet);
        break;
    }
    return candidates;
}

void LevelAutogen::PlaceMiddle()
{
    NormaliseDesires();
    // The kind stays fixed for all passes below; only the place where it is tried changes.
    const ChunkKind kind = PickKind();
    int attempts = 0;
    bool checkpointFailed = false;
    // Each pass either places a chunk or backs up one; three failures end the step.
    while (!placed.empty())
    {
        // Filtered anew on each pass, because backing up has moved the attach point.
        ChunkDatabaseResult candidates = Candidates(kind);
        if (!candidates.empty())
        {
            LevelChunk* chunk = candidates.GetChunk(random.NextInt(candidates.size() - 1));
            PlacedChunk& record = AddChunk(chunk);
            JoinToPrevious(record);
            MakeSnapTarget(record);
            // Needs the place that JoinToPrevious just settled; AfterPlacing in turn reads the
            // attach orientation that AttachToLast copies from here.
            RecordAttachPoint(record);
            AttachToLast();
            AfterPlacing(kind, *chunk);
            return;
        }
        if (kind == ChunkCheckpoint)
        {
            // A checkpoint that does not fit asks for a chunk that turns the track back to its
            // reference, and keeps the wish for a checkpoint high for a later step.
            AddDesire(ChunkReorientation, 1.0f);
            AddDesire(ChunkCheckpoint, 0.8f);
            checkpointFailed = true;
        }
        // The third failure returns before backing up, so one step removes at most two chunks.
        if (++attempts >= 3)
        {
            std::printf("  reached max attempts, trying different desire\n");
            return;
        }
        const LevelChunk& last = *placed.back().chunk;
        // Takes the removed chunk's share back: a budget of 0.9 less a chunk of 0.4 gives 0.5. A
        // checkpoint had reset the budget to 0, so the earlier sum is lost and the maximum stands
        // in for it.
        difficultyBudget = last.checkpoint ? maxDifficulty : difficultyBudget - last.difficulty;
        BackUp();
        AttachToLast();
        // Stops once no more than the start is left. If the start itself was removed, Build places
        // a new one on its next pass.
        if (placed.size() <= 1 || checkpointFailed)
            return;
    }
}

void LevelAutogen::AfterPlacing(ChunkKind kind, const LevelChunk& chunk)
{
    difficultyBudget += chunk.difficulty;
    // Tested before the decay: with a maximum of 0.8, a budget of 0.6 plus a chunk of 0.3 reaches
    // 0.9 and asks strongly for a checkpoint.
    if (difficultyBudget >= maxDifficulty)
        AddDesire(ChunkCheckpoint, 1.0f);
    difficultyBudget -= budgetDecay;
    targetDifficulty = std::min(targetDifficulty + difficultyIncrement, maxDifficulty);

    // For a rotation this element is the cosine of the tilt from upright, so the wish to level out
    // grows once the exit leans more than about 45 degrees.
    if (attachOrientation.m[8] < 0.7f)
        AddDesire(ChunkReorientation, 0.1f + random.NextFloat(0.0f, 0.1f));
    // The value is 1 along the reference direction and below 0 when the track heads back; under
    // 0.4 it has turned by more than about 66 degrees.
    const float along = referenceDirection.Dot(attachOrientation.GetColumn(1));
    if (along < 0.0f)
        AddDesire(ChunkRedirection, 0.5f);
    else if (along < 0.4f)
        AddDesire(ChunkRedirection, 0.2f);

    // Overrides the budget and target worked out above, so that the stretch after a checkpoint
    // starts easy.
    if (kind == ChunkCheckpoint)
    {
        targetDifficulty = minDifficulty;
        difficultyBudget = 0.0f;
    }
    // Runs last, so a Set wipes what was just added to the same kind: a redirection chunk that
    // still heads backwards ends with a redirection weight of 0.
    for (const DesireChange& change : DesireChanges[kind])
    {
        if (change.op == DesireChange::Set)
            SetDesire(change.kind, change.amount);
        else if (change.op == DesireChange::Scale)
            ScaleDesire(change.kind, change.amount);
        else if (change.op == DesireChange::Add)
            AddDesire(change.kind, change.low == change.high
                                       ? change.amount
                                       : change.amount + random.NextFloat(change.low, change.high));
    }
}

void LevelAutogen::ResetDesires()
{
    for (Desire& desire : desires)
        desire = Desire();
    // With this as the only weight, the first middle chunk is a straightaway for any draw above
    // zero.
    desires[ChunkStraightaway].weight = 1.0f;
}

void LevelAutogen::NormaliseDesires()
{
    float sum = 0.0f;
    for (const Desire& desire : desires)
        sum += desire.weight;
    // With no weight to share out, the division is skipped and the earlier cumulative values stay.
    if (!(sum > 0.0f))
        return;
    float cumulative = 0.0f;
    for (Desire& desire : desires)
    {
        // The weights themselves are rescaled to a sum of 1, so later additions count against that
        // total. Two weights of 1.0 become 0.5 each, with cumulative values of 0.5 and 1.0.
        desire.weight *= 1.0f / sum;
        cumulative += desire.weight;
        desire.cumulative = cumulative;
    }
}

ChunkKind LevelAutogen::PickKind()
{
    const float u = random.NextFloat(0.0f, 1.0f);
    // Takes the first kind whose cumulative value reaches the draw: with 0.5 and 1.0, a draw of
    // 0.7 takes the second. The last kind needs no test, which also covers a sum that rounding
    // left just below 1.
    for (int kind = 0; kind < ChunkYaw; ++kind)
        if (u <= desires[kind].cumulative)
            return static_cast<ChunkKind>(kind);
    return ChunkYaw;
}

void LevelAutogen::AddDesire(ChunkKind kind, float amount)
{
    // Held at 0 or above, as a negative weight would make the cumulative values fall.
    desires[kind].weight = std::max(0.0f, desires[kind].weight + amount);
}

void LevelAutogen::ScaleDesire(ChunkKind kind, float factor)
{
    desires[kind].weight = std::max(0.0f, desires[kind].weight * factor);
}

void LevelAutogen::LayTrack()
{
    GenerateLevel();
    Build();
    // Cleared even after a failed build, so a later GenerateTrack does not build again.
    generating = false;
    // Shows the whole track now, whatever the stepping settings say.
    if (revealing)
        Reveal(false);
}

void LevelAutogen::Reveal(bool oneStep)
{
    stepTimer = stepDelay;
    // Without a game (a tool, a benchmark) there is nothing to show.
    if (!G::Factory)
        return;
    // Remembers where this call began, so that a call with nothing left to show does not send the
    // colours again.
    const int before = revealedCount;
    bool stopped = false;
    while (revealedCount < static_cast<int>(placed.size()))
    {
        // Counted as revealed even when the record has no object, so the loop gets past it.
        const PlacedChunk& record = placed[static_cast<size_t>(revealedCount++)];
        if (LevelChunkComponent* component = ChunkComponentOf(record.object))
            component->RebuildObjects();
        // Stepping shows one chunk a step and leaves the colours as they are.
        if (oneStep)
        {
            stopped = true;
            break;
        }
    }
    // The colours go out after the objects have been rebuilt, so that the new ones exist to
    // receive them.
    if (revealedCount > before && !stopped)
        if (const LevelColorPalette* palette = catalogue ? catalogue->GetPalette(paletteIndex) : nullptr)
            palette->Broadcast();
}

void LevelAutogen::DrawAttachPoints() const
{
    const Hx::Vec3 colours[3] = {Hx::Vec3(1.0f, 0.0f, 0.0f), Hx::Vec3(0.0f, 1.0f, 0.0f),
                                 Hx::Vec3(0.0f, 0.0f, 1.0f)};
    for (const PlacedChunk& record : placed)
    {
        const Hx::Vec3& at = record.attachPosition;
        const Hx::Mtx33& axes = record.attachOrientation;
        // Yellow circles mark the attach point; a line of length 4 then follows each axis, red,
        // green and blue for columns 0, 1 and 2.
        DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
        DebugSetShapeColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
        for (int axis = 0; axis < 3; ++axis)
            DebugDrawCircle(at, axes.GetColumn(axis), 0.5f);
        for (int i = 0; i < 3; ++i)
        {
            DebugSetLineColor(colours[i]);
            DebugSetShapeColor(colours[i]);
            const Hx::Vec3 tip = at + axes.GetColumn(i) * 4.0f;
            DebugDrawLine(at, tip);
            for (int axis = 0; axis < 3; ++axis)
                DebugDrawCircle(tip, axes.GetColumn(axis), 0.2f);
        }
    }
}

std::string LevelAutogen::DescribeLayout() const
{
    std::string text;
    char line[256];
    for (const PlacedChunk& record : placed)
    {
        // Hexadecimal floats lose no digits, so two layouts can be compared exactly as text. A
        // line too long for the buffer is cut off, not overrun.
        std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a\n", record.chunk->name.c_str(),
                      record.position.x, record.position.y, record.position.z, record.orientation.m[1],
                      record.orientation.m[4], record.orientation.m[8]);
        text += line;
    }
    return text;
}

} // namespace Vo
