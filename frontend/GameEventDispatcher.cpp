#include "frontend/GameEventDispatcher.h"

namespace Vo
{

GameEventDispatcher* GameEventDispatcher::instance = nullptr;

GameEventDispatcher::GameEventDispatcher()
{
    instance = this;
}

GameEventDispatcher::~GameEventDispatcher()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace Vo
