#include "messaging/model/FriendMenuStructure.h"

// Every field starts absent and the flag false.
FriendMenuStructure::FriendMenuStructure() = default;
