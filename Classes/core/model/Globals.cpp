#include "core/model/Globals.h"

// Every text starts absent, every integer 0 and every flag false.
Globals::Globals() = default;
