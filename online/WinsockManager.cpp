#include "online/WinsockManager.h"

namespace Vo
{

WinsockManager* WinsockManager::instance = nullptr;

WinsockManager::WinsockManager()
{
    instance = this;
}

WinsockManager::~WinsockManager()
{
    if (instance == this)
        instance = nullptr;
}

void WinsockManager::Initialize()
{
}

} // namespace Vo
