#pragma once
// The world each test runs in: the engine the test program's main made for
// it (and, in the screen test programs, the shell's context over it). A test
// reaches the program's parts only through these.
#include "app/engine.h"

namespace mahal {
struct ShellContext;
}

namespace mahal::test {

// The running test's engine.
Engine& engine();
// Its table of parts, as the shell is handed it.
EngineParts parts();
// The shell's context over the test's engine, with the shell's own tables
// (screen test programs only).
ShellContext& shell();

// Main's hand-over of the engine (nullptr when it goes).
void setEngine(Engine* engine);

}  // namespace mahal::test
