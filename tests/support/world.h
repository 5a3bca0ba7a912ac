#pragma once
// The world each test runs in. The test program's main makes a fresh one
// before every test and takes it down after it: an engine of its own (its
// parts made in the program's order, its store on a new, empty file) and, in
// the screen test programs, the shell's context and tables over it. Nothing a
// test leaves in its world reaches the next test. A test reaches the
// program's parts only through these, at the time it uses them: a part kept
// from one test to the next would outlive its world.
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

// A program that makes its engine itself (a benchmark) hands it over here;
// nullptr when it goes. A test program's worlds take its place.
void setEngine(Engine* engine);

}  // namespace mahal::test
