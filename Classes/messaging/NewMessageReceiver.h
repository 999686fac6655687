#pragma once

class MyMessage;

// Whoever is handed the message of a new-message notice read at sign-in. The tile main menu
// takes it; until that screen exists the controller may hold none, and the message then stays
// in the messages list only.
class NewMessageReceiver {
public:
    virtual ~NewMessageReceiver() = default;
    virtual void setNewmessage(const MyMessage& message) = 0;
};
