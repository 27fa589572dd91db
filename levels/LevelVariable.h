#pragma once

namespace Hx
{
class NamedVariable;
}

namespace Vo
{

// A named variable that menus and levels share, with its one default: whoever reads it
// first creates it with that text.
struct LevelVariable
{
    const char* name;
    const char* defaultText;

    Hx::NamedVariable* Fetch() const;
    int GetInt() const;
    void Set(const char* text) const;
};

inline constexpr LevelVariable RestarterDestination{"LevelRestarterlevel_DestLevel", "MainMenuLevel"};
inline constexpr LevelVariable InStoryMode{"In Story Mode", "1"};
inline constexpr LevelVariable LastLevelLoaded{"TestLevel_LastLevelLoaded", "NO_FILE"};
inline constexpr LevelVariable GhostsEnabled{"Ghosts Enabled", "1"};
inline constexpr LevelVariable EditorEnabled{"Editor Enabled", "0"};
inline constexpr LevelVariable InEditorLevel{"In Editor Level", "0"};
inline constexpr LevelVariable CurrentlyInCredits{"Currently In Credits", "0"};
inline constexpr LevelVariable ContinuingToNextLevel{"Continuing to Next Level", "1"};
inline constexpr LevelVariable IsRealFinish{"IsRealFinish", "1"};
inline constexpr LevelVariable AutogenDifficulty{"AutogenDifficulty", "0.0"};

} // namespace Vo
