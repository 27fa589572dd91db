#pragma once
#include "graphics/materials/DrawItem.h"

#include <vector>

namespace Vo
{

// Where one of a component's draw items sits: its group and its position there. The queues
// write these; the component hands them back when it leaves.
struct QueueEntry
{
    std::vector<DrawItem>* group = nullptr;
    int index = 0;
};

} // namespace Vo
