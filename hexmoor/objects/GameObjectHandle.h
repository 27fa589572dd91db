#pragma once

namespace Hx
{

class GameObject;
class GameObjectTable;

// The safe reference to a game object: it resolves only while the table slot it names still
// holds the object it was issued for. A handle without a table names nothing.
class GameObjectHandle
{
public:
    GameObjectHandle() = default;
    GameObjectHandle(unsigned index, int creationId, GameObjectTable* table)
        : index(index), creationId(creationId), table(table)
    {
    }

    const GameObject* get() const { return getNonConst(); }
    GameObject* getNonConst() const;
    int getCreationId() const { return creationId; }
    unsigned getIndex() const { return index; }
    GameObjectTable* getTable() const { return table; }

    bool operator==(const GameObjectHandle& other) const
    {
        return index == other.index && creationId == other.creationId && table == other.table;
    }

private:
    unsigned index = 0;
    int creationId = 0;
    GameObjectTable* table = nullptr;
};

} // namespace Hx
