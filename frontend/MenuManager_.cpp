#include "frontend/MenuManager_.h"

#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/Message_System.h"

MenuManager_* MenuManager_::instance = nullptr;

namespace
{

constexpr int ContinueAction = 51;
constexpr int AcceptNameAction = 62;

void UseButton(int action)
{
    Vo::MenuButtonUsedMessage used(action);
    Hx::Message_System::GetInstance()->Send(&used);
}

} // namespace

MenuManager_::MenuManager_()
{
    instance = this;
}

MenuManager_::~MenuManager_()
{
    if (instance == this)
        instance = nullptr;
}

void MenuManager_::CreateResultsMenu(int, int, bool)
{
    UseButton(ContinueAction);
}

void MenuManager_::CreateNameEntryMenu()
{
    UseButton(AcceptNameAction);
}
