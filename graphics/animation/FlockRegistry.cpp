#include "graphics/animation/FlockRegistry.h"

#include "hexmoor/objects/Transform.h"

#include <cmath>

FlockRegistry& FlockRegistry::Instance()
{
    static FlockRegistry registry;
    return registry;
}

void FlockRegistry::Add(Hx::Transform* member)
{
    index[member] = members.size();
    members.push_back(member);
    grid.Add(member->GetLocalPos());
    searchedInPass.push_back(0);
}

// A transform that was never added (or is gone already) removes nothing.
void FlockRegistry::Remove(Hx::Transform* member)
{
    const auto found = index.find(member);
    if (found == index.end() || found->second >= members.size() || members[found->second] != member)
        return;
    const size_t i = found->second;
    members[i] = members.back();
    index[members[i]] = i;
    members.pop_back();
    grid.Remove(i);
    searchedInPass[i] = searchedInPass.back();
    searchedInPass.pop_back();
}

// The member just searched is the one that moves next, and members mostly update in the order
// they joined: those two places are tried before the map.
size_t FlockRegistry::IndexOf(Hx::Transform* member)
{
    for (const size_t guess : {lastFound, lastFound + 1})
        if (guess < members.size() && members[guess] == member)
            return lastFound = guess;
    const auto found = index.find(member);
    if (found == index.end() || found->second >= members.size() || members[found->second] != member)
        return Unregistered;
    lastFound = found->second;
    return lastFound;
}

void FlockRegistry::Moved(Hx::Transform* member)
{
    const size_t i = IndexOf(member);
    if (i != Unregistered)
        grid.Move(i, member->GetLocalPos());
}

void FlockRegistry::Refresh()
{
    ++pass;
    for (size_t i = 0; i < members.size(); ++i)
        grid.Move(i, members[i]->GetLocalPos());
}

void FlockRegistry::FindAhead(Hx::Transform* member, float radius, std::vector<FlockGrid::Ahead>& found)
{
    const size_t i = IndexOf(member);
    // A transform outside the flock has no pass of its own: everything is rebinned for it.
    if (i == Unregistered || searchedInPass[i] == pass)
        Refresh();
    if (i != Unregistered)
        searchedInPass[i] = pass;
    grid.SetCellSize(std::fabs(radius));
    grid.FindAhead(i, member->GetLocalPos(), member->GetOrient().GetColumn(1), radius, found);
}
