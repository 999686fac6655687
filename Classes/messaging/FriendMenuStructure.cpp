#include "messaging/FriendMenuStructure.h"

// Every field starts absent and the flag false.
FriendMenuStructure::FriendMenuStructure() = default;
