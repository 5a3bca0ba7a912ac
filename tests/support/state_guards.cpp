/*
 * Asks engine() on every call, so no settings reference is kept.
 */
#include "support/state_guards.h"

#include "support/world.h"

namespace mahal::test {

Settings& engineSettings() { return engine().settings(); }

}  // namespace mahal::test
