#pragma once
// Keeps the computer from sleeping while it is held: a "sleep:idle" block of
// the login manager over the system D-Bus, released when the lock goes.
// Without a bus, or when the manager refuses, no lock is held and a line is
// logged.

#include "model/items/music_player/music_player.h"

#include <memory>

namespace mahal {

std::unique_ptr<WakeLock> acquireSleepInhibitor();

}  // namespace mahal
