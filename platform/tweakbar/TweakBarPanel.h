#pragma once
#include "platform/tweakbar/TweakBarEntry.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class TweakBarTypes;

// One bar: a named floating panel of entries in the order they were added, gathered into
// named groups that may nest. Entries and the bar itself are only marked dead while the
// library draws (a button may remove its own bar); Compact frees them afterwards.
class TweakBarPanel
{
public:
    struct Group
    {
        std::string name;
        std::string parent;
        std::string label;
        std::string help;
        bool opened = true;
        bool openedChanged = false;
    };

    explicit TweakBarPanel(const std::string& name) : name(name) {}

    // Bar parameters: label, help, position, size, contained.
    bool Apply(const std::string& parameter, const std::string& value, std::string& error);
    bool Get(const std::string& parameter, TwParamValueType valueType, unsigned maxCount, void* out,
             std::string& error) const;
    // Parameters of a group: group (its parent), label, help, opened.
    bool ApplyToGroup(Group& group, const std::string& parameter, const std::string& value,
                      std::string& error);

    TweakBarEntry* FindEntry(const std::string& entryName);
    // The group of that name, made when an entry names it; null when nothing names it.
    Group* FindGroup(const std::string& groupName, bool create);
    void Kill(bool now);
    // Removes one entry or all of them: at once, or (while drawing) at the next Compact.
    void RemoveEntry(TweakBarEntry* entry, bool now);
    void RemoveAll(bool now);
    void Compact();

    // Draws the bar with Dear ImGui; `windowWidth` and `windowHeight` bound a contained bar.
    void Draw(const TweakBarTypes& types, TwCopyStdStringToClient copyString, int windowWidth,
              int windowHeight);

    std::string name;
    std::string label;
    std::string help;
    int x = 16;
    int y = 16;
    int width = 225;
    int height = 320;
    bool contained = false;
    // Set by a definition of position or size: the next frame places the bar there.
    bool placementChanged = true;
    bool alive = true;
    std::vector<std::unique_ptr<TweakBarEntry>> entries;
    // A deque, so that a group found stays where it is while more are made.
    std::deque<Group> groups;

private:
    void DrawLevel(const std::string& level, const TweakBarTypes& types, TwCopyStdStringToClient copyString);
    void DrawGroup(Group& group, const TweakBarTypes& types, TwCopyStdStringToClient copyString);
    // The group right below `level` on the way up from `groupName`, or null when the chain does
    // not pass through `level`.
    Group* ChildOfLevel(const std::string& groupName, const std::string& level);
};

} // namespace Platform
