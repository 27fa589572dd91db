#pragma once
#include <cstddef>
#include <map>
#include <vector>

namespace Hx
{
class Transform;
}

// The flock members of the process, in registration order, with each one's place in it.
class FlockRegistry
{
public:
    static FlockRegistry& Instance();

    void Add(Hx::Transform* member);
    // The last member takes the removed one's place.
    void Remove(Hx::Transform* member);

    const std::vector<Hx::Transform*>& GetMembers() const { return members; }

private:
    std::map<Hx::Transform*, size_t> index;
    std::vector<Hx::Transform*> members;
};
