#pragma once
#include "platform/sound/SoundObject.h"
#include "platform/sound/SoundTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Snd
{

// The registered sound objects by id. The layer finds an object for every SetPosition of
// every frame, so the ids lie in one open-addressed array, reached by a multiply and a shift
// and probed linearly from there: a node map would divide by its bucket count and follow a
// pointer before it could compare. An object stays where it was made until it is erased, as
// voices keep pointers to theirs.
class ObjectTable
{
public:
    ObjectTable();

    // Null when `id` is not registered. AllGameObjects, no object's id, marks the free slots,
    // whose object is null.
    SoundObject* Find(GameObjectId id) const { return slots[Probe(id)].object.get(); }
    // The object of `id`, made when there is none.
    SoundObject& Add(GameObjectId id);
    // False when there was none.
    bool Erase(GameObjectId id);
    void Clear();
    size_t GetCount() const { return count; }

private:
    struct Slot
    {
        GameObjectId id = AllGameObjects;
        std::unique_ptr<SoundObject> object;
    };

    // 2^64 over the golden ratio: ids that are addresses or small counts alike spread over the
    // top bits of the product.
    static constexpr GameObjectId Spread = 0x9E3779B97F4A7C15ull;

    // Where the probe for `id` starts.
    size_t Home(GameObjectId id) const { return static_cast<size_t>((id * Spread) >> shift); }
    // The slot holding `id`, else the free slot its probe ends at.
    size_t Probe(GameObjectId id) const
    {
        size_t i = Home(id);
        while (slots[i].id != id && slots[i].id != AllGameObjects)
            i = (i + 1) & (slots.size() - 1);
        return i;
    }
    void Resize(size_t size);

    // A power of two long, never more than half taken, so that every probe ends.
    std::vector<Slot> slots;
    unsigned shift = 0;
    size_t count = 0;
};

} // namespace Snd
