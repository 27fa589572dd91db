/*
 * Keeps one bar's parameters, entries and groups. Apply and ApplyToGroup take parameters as text
 * and check them, while Get writes the bar's own back out. Groups refer to each other by name
 * through parent, with an empty name for the bar's top level, and the parent chains must stay free
 * of loops. Removal has two steps: entries are first marked dead, which hides them from FindEntry,
 * and Compact later frees them together with groups no longer used.
 */
#include "platform/tweakbar/TweakBarPanel.h"

#include "platform/tweakbar/TweakBarValue.h"

#include <algorithm>

namespace Platform
{

bool TweakBarPanel::Apply(const std::string& parameter, const std::string& value, std::string& error)
{
    const std::string where = "bar '" + name + "': ";
    if (parameter == "label")
        label = value;
    else if (parameter == "help")
        help = value;
    else if (parameter == "position" || parameter == "size")
    {
        // Parsed into a local pair so that bad text leaves the old placement untouched. A size of
        // 0 by 200 is refused, while a position has no lower limit here.
        int pair[2] = {0, 0};
        if (!TweakBarValue::ParseInts(value, pair, 2) ||
            (parameter == "size" && (pair[0] <= 0 || pair[1] <= 0)))
        {
            error = where + parameter + " needs two whole numbers" + (parameter == "size" ? " above 0" : "") +
                    ", not '" + value + "'";
            return false;
        }
        if (parameter == "position")
        {
            x = pair[0];
            y = pair[1];
        }
        else
        {
            width = pair[0];
            height = pair[1];
        }
        // Tells the drawing side that position, size or containment was set by a definition and
        // has yet to be applied.
        placementChanged = true;
    }
    else if (parameter == "contained")
    {
        if (!TweakBarValue::ParseBool(value, contained))
        {
            error = where + "contained needs true or false, not '" + value + "'";
            return false;
        }
        placementChanged = true;
    }
    else
    {
        error = where + "unknown parameter '" + parameter + "'";
        return false;
    }
    return true;
}

bool TweakBarPanel::Get(const std::string& parameter, TwParamValueType valueType, unsigned maxCount,
                        void* out, std::string& error) const
{
    // Reports the label as shown, so a bar without one answers with its name.
    if (parameter == "label")
        return TweakBarValue::WriteText(label.empty() ? name : label, valueType, maxCount, out, error);
    if (parameter == "help")
        return TweakBarValue::WriteText(help, valueType, maxCount, out, error);
    if (parameter == "position" || parameter == "size")
    {
        const double pair[2] = {static_cast<double>(parameter == "position" ? x : width),
                                static_cast<double>(parameter == "position" ? y : height)};
        return TweakBarValue::WriteNumbers(pair, 2, valueType, maxCount, out, error);
    }
    if (parameter == "contained")
    {
        // A flag is handed out as the number 1 or 0, in whichever value type the caller asked for.
        const double flag = contained ? 1.0 : 0.0;
        return TweakBarValue::WriteNumbers(&flag, 1, valueType, maxCount, out, error);
    }
    error = "bar '" + name + "': unknown parameter '" + parameter + "'";
    return false;
}

bool TweakBarPanel::ApplyToGroup(Group& group, const std::string& parameter, const std::string& value,
                                 std::string& error)
{
    const std::string where = "group '" + group.name + "': ";
    if (parameter == "group")
    {
        // A group inside itself, however deep, would never be drawn.
        for (std::string up = value; !up.empty();)
        {
            // Climbs from the proposed parent to the top level. With A inside B, putting B inside
            // A visits A, then B, and is refused; a group put inside itself fails at the first
            // step. The climb ends because this check keeps existing chains free of loops.
            if (up == group.name)
            {
                error = where + "cannot be put inside '" + value + "', which lies inside it";
                return false;
            }
            const Group* above = FindGroup(up, false);
            up = above ? above->parent : std::string();
        }
        // A parent not yet known is created here, so groups can be nested before anything is put
        // in them. The group reference stays valid, as adding to the end of a deque does not move
        // its elements.
        if (!value.empty())
            FindGroup(value, true);
        group.parent = value;
    }
    else if (parameter == "label")
        group.label = value;
    else if (parameter == "help")
        group.help = value;
    else if (parameter == "opened")
    {
        if (!TweakBarValue::ParseBool(value, group.opened))
        {
            error = where + "opened needs true or false, not '" + value + "'";
            return false;
        }
        group.openedChanged = true;
    }
    else
    {
        error = where + "unknown parameter '" + parameter + "'";
        return false;
    }
    return true;
}

TweakBarEntry* TweakBarPanel::FindEntry(const std::string& entryName)
{
    // Entries marked dead are passed over even while they still occupy memory until the end of the
    // frame.
    for (const std::unique_ptr<TweakBarEntry>& entry : entries)
        if (entry->alive && entry->name == entryName)
            return entry.get();
    return nullptr;
}

TweakBarPanel::Group* TweakBarPanel::FindGroup(const std::string& groupName, bool create)
{
    for (Group& group : groups)
        if (group.name == groupName)
            return &group;
    // An empty name means the top level, which has no Group of its own, so none is created even
    // when create is set.
    if (!create || groupName.empty())
        return nullptr;
    groups.push_back(Group{groupName, "", "", "", true, false});
    return &groups.back();
}

void TweakBarPanel::Kill(bool now)
{
    alive = false;
    RemoveAll(now);
}

// With now set, the entry is freed before this returns and the caller's pointer must not be used
// again.
void TweakBarPanel::RemoveEntry(TweakBarEntry* entry, bool now)
{
    entry->alive = false;
    if (now)
        Compact();
}

void TweakBarPanel::RemoveAll(bool now)
{
    for (const std::unique_ptr<TweakBarEntry>& entry : entries)
        entry->alive = false;
    if (now)
        Compact();
}

// Frees dead entries, then drops unused groups, so pointers to either may be stale afterwards.
void TweakBarPanel::Compact()
{
    std::erase_if(entries, [](const std::unique_ptr<TweakBarEntry>& entry) { return !entry->alive; });
    // Groups that no entry names any more go too, unless another group still sits in them.
    std::vector<bool> used(groups.size(), false);
    // Use is worked out for all groups before any is moved, because moving one empties the names
    // compared here. If outer holds only an empty inner, inner goes in this pass and outer stays,
    // since inner still named it as parent.
    for (size_t i = 0; i < groups.size(); ++i)
    {
        for (const std::unique_ptr<TweakBarEntry>& entry : entries)
            used[i] = used[i] || entry->group == groups[i].name;
        for (const Group& other : groups)
            used[i] = used[i] || other.parent == groups[i].name;
    }
    std::deque<Group> kept;
    for (size_t i = 0; i < groups.size(); ++i)
        if (used[i])
            kept.push_back(std::move(groups[i]));
    groups = std::move(kept);
}

// Finds which group directly under level leads to groupName, or null when it does not lie below
// level. With C in B and B in A, C at the top level gives A, and at level A it gives B. The depth
// bound ends the climb even if the parent names formed a loop.
TweakBarPanel::Group* TweakBarPanel::ChildOfLevel(const std::string& groupName, const std::string& level)
{
    Group* group = FindGroup(groupName, false);
    for (size_t depth = 0; group && depth <= groups.size(); ++depth)
    {
        if (group->parent == level)
            return group;
        group = FindGroup(group->parent, false);
    }
    return nullptr;
}

} // namespace Platform
