#pragma once

namespace Hx
{

class Component;

// The record shared by the components of one type on one object, in the order they joined;
// the last member to leave frees it.
struct ComponentSiblingList
{
    Component* first = nullptr;
    Component* last = nullptr;
    int count = 0;
};

} // namespace Hx
