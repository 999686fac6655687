#pragma once

// A model record that reaches for a screen: the boundary check names the second include only.
#include "core/model/Globals.h"
#include "people/FriendsTable.h"
#include "platform/base/Log.h"
