#pragma once
#include "physics/CollisionInfo.h"

namespace Vo
{

// Where tests that find several contacts per pair hand them: the physics system's contact
// list.
class ContactSink
{
public:
    virtual ~ContactSink() = default;
    virtual void AddContact(const CollisionInfo& contact) = 0;
};

} // namespace Vo
