#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

// One page on the menu manager's stack: its items (every object made while it was on top,
// each with a MenuButton and a Text), its other objects, its fade and its focus.
struct MenuPage
{
    int defaultIndex = 0;
    int kind = 0;
    std::vector<Hx::GameObjectHandle> items;
    std::vector<Hx::GameObjectHandle> extras;
    float alpha = 0.0f;
    Hx::GameObjectHandle focus;
    // While set, the Back actions leave the page on the stack.
    bool locked = false;
    // A press seen while this page was on top: only its release acts.
    bool clickArmed = false;
    bool startArmed = false;
    bool backArmed = false;
    // The alpha of the page's words as the scene under it fades them in (the main menu's).
    float opacity = 1.0f;
    // Set once the page has stood on top, faded in, for a whole frame: only a press that begins
    // after that arms it, so that a key held or mashed through what came before does not act.
    bool settled = false;
    // The black square behind the page, which stays drawn while pages lie over it.
    Hx::GameObjectHandle backdrop;
    // While another page lies over this one: the meshes and texts of this page that were drawn
    // and are hidden until it is on top again.
    bool covered = false;
    std::vector<Hx::GameObjectHandle> hiddenMeshes;
    std::vector<Hx::GameObjectHandle> hiddenTexts;
};
