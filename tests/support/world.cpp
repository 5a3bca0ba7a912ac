/*
 * Holds one process-wide engine pointer, set by setEngine and not owned here; engine() and parts()
 * throw while it is null.
 */
#include "support/world.h"

#include <stdexcept>

namespace mahal::test {

namespace {
Engine*& handedEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

Engine& engine() {
    if (!handedEngine()) throw std::logic_error("the test has no engine (no test is running)");
    return *handedEngine();
}

EngineParts parts() { return engine().parts(); }

void setEngine(Engine* engine) { handedEngine() = engine; }

}  // namespace mahal::test
