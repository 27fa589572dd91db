#include "graphics/animation/FlockRegistry.h"

FlockRegistry& FlockRegistry::Instance()
{
    static FlockRegistry registry;
    return registry;
}

void FlockRegistry::Add(Hx::Transform* member)
{
    index[member] = members.size();
    members.push_back(member);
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
}
