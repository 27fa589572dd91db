#pragma once
#include "hexmoor/messages/IMessage.h"

#include <string>

namespace Vo
{

// Asks the level editor to load a level file.
class EditableLevelLoadRequestMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 30;

    EditableLevelLoadRequestMessage() : Hx::IMessage(Id) {}

    std::string levelFile;
};

} // namespace Vo
