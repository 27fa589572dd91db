#pragma once
#include "graphics/animation/FlockGrid.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Hx
{
class Transform;
}

// The flock members of the process, in registration order, with each one's place in it and a
// grid of their positions for the neighbour search.
class FlockRegistry
{
public:
    static FlockRegistry& Instance();

    void Add(Hx::Transform* member);
    // The last member takes the removed one's place.
    void Remove(Hx::Transform* member);
    // A member that moved itself tells the grid, so that members searching after it in the same
    // frame see where it is now.
    void Moved(Hx::Transform* member);
    // The registered members other than `member` nearer than `radius` and ahead of it along its
    // forward axis (column 1 of its orientation), in registration order.
    void FindAhead(Hx::Transform* member, float radius, std::vector<FlockGrid::Ahead>& found);

    const std::vector<Hx::Transform*>& GetMembers() const { return members; }

private:
    static constexpr size_t Unregistered = static_cast<size_t>(-1);

    size_t IndexOf(Hx::Transform* member);
    void Refresh();

    std::map<Hx::Transform*, size_t> index;
    std::vector<Hx::Transform*> members;
    FlockGrid grid;
    // Members moved by anything but themselves (the editor, a reset, a test) are caught by a
    // rebinning of all once a pass: a pass ends when a member searches a second time.
    std::vector<unsigned> searchedInPass;
    unsigned pass = 1;
    size_t lastFound = 0;
};
