#pragma once
#include "frontend/MenuManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"

#include <string>
#include <vector>

// The texts of the top page's items, in the order they were made.
inline std::vector<std::string> TopTexts(MenuManager_& menus)
{
    std::vector<std::string> texts;
    for (const Hx::GameObjectHandle& item : menus.GetTopPage()->items)
        texts.push_back(static_cast<Text*>(item.getNonConst()->GetComponent(Text::ComponentId))->text);
    return texts;
}
