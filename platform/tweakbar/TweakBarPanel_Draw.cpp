/*
 * Shows one bar as an ImGui window and takes back what the user did to it. Draw opens the window
 * and starts DrawLevel at the empty group name; DrawLevel draws the entries of its level and
 * passes nested groups to DrawGroup, which calls DrawLevel again for their inside. Position, size
 * and the opened state of groups travel both ways between the fields here and ImGui.
 */
#include "platform/tweakbar/TweakBarPanel.h"

#include <algorithm>
#include <imgui.h>

namespace Platform
{

void TweakBarPanel::Draw(const TweakBarTypes& types, TwCopyStdStringToClient copyString, int windowWidth,
                         int windowHeight)
{
    if (placementChanged)
    {
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(x), static_cast<float>(y)), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)),
                                 ImGuiCond_Always);
        placementChanged = false;
    }
    // The bar's name is its identity; its label may change without making another window.
    const std::string title = (label.empty() ? name : label) + "###" + name;
    // ImGui wants End after Begin whatever Begin returns, so the result is not needed for pairing.
    ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (contained && windowWidth > 0 && windowHeight > 0)
    {
        // A bar 225 wide at x 700 in a window 800 wide is moved to 575. One larger than the window
        // gets the limit 0 and stays at the left or top edge.
        const ImVec2 size = ImGui::GetWindowSize();
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 inside(std::clamp(position.x, 0.0f, std::max(0.0f, windowWidth - size.x)),
                            std::clamp(position.y, 0.0f, std::max(0.0f, windowHeight - size.y)));
        if (inside.x != position.x || inside.y != position.y)
            ImGui::SetWindowPos(inside);
    }
    // Read back after the clamp, so the fields follow a bar the user drags. Placement applies
    // position and size together: with stale fields, defining a new size would also throw the bar
    // back to its old position.
    x = static_cast<int>(ImGui::GetWindowPos().x);
    y = static_cast<int>(ImGui::GetWindowPos().y);
    width = static_cast<int>(ImGui::GetWindowSize().x);
    height = static_cast<int>(ImGui::GetWindowSize().y);
    if (!help.empty() && ImGui::IsWindowHovered() && !ImGui::IsAnyItemHovered())
        ImGui::SetTooltip("%s", help.c_str());

    // Values take a little over half the width, their labels the rest.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
    DrawLevel(std::string(), types, copyString);
    ImGui::PopItemWidth();
    ImGui::End();
}

void TweakBarPanel::DrawLevel(const std::string& level, const TweakBarTypes& types,
                              TwCopyStdStringToClient copyString)
{
    // A group is drawn where its first entry (or the first entry of a group inside it) stands.
    std::vector<const Group*> drawn;
    // An entry's Draw may kill the bar, which ends the loop. Indexing with the size read anew also
    // stays valid if entries are appended meanwhile.
    for (size_t i = 0; i < entries.size() && alive; ++i)
    {
        TweakBarEntry* entry = entries[i].get();
        if (!entry->alive)
            continue;
        if (entry->group == level)
        {
            entry->Draw(types, copyString);
            continue;
        }
        // For an entry in group B whose parent is A, this gives A at the top level and B inside A.
        Group* group = ChildOfLevel(entry->group, level);
        if (group && std::find(drawn.begin(), drawn.end(), group) == drawn.end())
        {
            drawn.push_back(group);
            DrawGroup(*group, types, copyString);
        }
    }
}

void TweakBarPanel::DrawGroup(Group& group, const TweakBarTypes& types, TwCopyStdStringToClient copyString)
{
    // A defined state is forced for one frame; after that the user's clicks decide.
    if (group.openedChanged)
    {
        ImGui::SetNextItemOpen(group.opened, ImGuiCond_Always);
        group.openedChanged = false;
    }
    const std::string title = (group.label.empty() ? group.name : group.label) + "##group:" + group.name;
    group.opened =
        ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanAvailWidth);
    if (!group.help.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", group.help.c_str());
    // A closed node pushed nothing, so TreePop belongs to the open case alone.
    if (!group.opened)
        return;
    DrawLevel(group.name, types, copyString);
    ImGui::TreePop();
}

} // namespace Platform
