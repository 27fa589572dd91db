/*
 * Takes an achievement's title by value and moves it into the message, handing the fixed Id to the
 * base class.
 */
#pragma once
#include "hexmoor/messages/IMessage.h"

#include <string>
#include <utility>

namespace Vo
{

// An achievement was awarded.
class AchievementMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 33;

    explicit AchievementMessage(std::string achievementTitle)
        : Hx::IMessage(Id), title(std::move(achievementTitle))
    {
    }

    std::string title;
};

} // namespace Vo
