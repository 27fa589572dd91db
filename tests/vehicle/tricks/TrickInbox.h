/*
 * Subscribes on construction and keeps a copy of each trick-complete message in arrival order, so
 * a test can read them after the frames that sent them.
 */
#pragma once
#include "hexmoor/messages/Message_System.h"
#include "vehicle/TrickCompleteMessage.h"

#include <vector>

// Collects the trick-complete messages sent while it lives.
class TrickInbox
{
public:
    TrickInbox()
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &TrickInbox::OnTrick,
                                                     Vo::TrickCompleteMessage::Id);
    }
    ~TrickInbox() { Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::TrickCompleteMessage::Id); }
    // The subscription names this object's address; a copy would unsubscribe without having
    // subscribed.
    TrickInbox(const TrickInbox&) = delete;
    TrickInbox& operator=(const TrickInbox&) = delete;

    void OnTrick(Hx::IMessage* message)
    {
        if (auto* complete = dynamic_cast<Vo::TrickCompleteMessage*>(message))
            received.push_back(*complete);
    }

    std::vector<Vo::TrickCompleteMessage> received;
};
