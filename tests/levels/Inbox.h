#pragma once
#include "hexmoor/messages/Message_System.h"

#include <vector>

// Collects copies of the messages of one class sent while it lives.
template <typename Message> class Inbox
{
public:
    Inbox() { Hx::Message_System::GetInstance()->Subscribe(this, &Inbox::OnMessage, Message::Id); }
    ~Inbox() { Hx::Message_System::GetInstance()->Unsubscribe(this, Message::Id); }
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    void OnMessage(Hx::IMessage* message)
    {
        if (auto* typed = dynamic_cast<Message*>(message))
            received.push_back(*typed);
    }

    std::vector<Message> received;
};
