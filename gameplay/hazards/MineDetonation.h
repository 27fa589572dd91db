#pragma once
#include <string>
#include <vector>

namespace Hx
{
class GameObject;
}

// What an exploding mine leaves: its loose pieces ("gibs") placed and scaled with the mine, an
// explosion object whose push and light are scaled with it, the explosion's sound, and the
// mine itself gone.
class MineDetonation
{
public:
    enum class Kind
    {
        // Pieces at half the mine's scale, some of them mirrored.
        AirMine,
        // Pieces at the mine's scale, their particles grown with it.
        MortarMine,
    };

    struct Piece
    {
        std::string blueprint;
        bool mirrored;
    };

    static const std::vector<Piece>& AirMinePieces();
    static const std::vector<Piece>& MortarMinePieces();

    // The gib of that blueprint placed, turned and scaled with the mine; null when the
    // blueprint makes nothing.
    static Hx::GameObject* SpawnMineGib(const std::string& blueprint, Hx::GameObject& mine, Kind kind,
                                        bool mirrored);
    // Every piece, then the explosion; the mine is destroyed.
    static void Explode(Hx::GameObject& mine, Kind kind);
};
