#pragma once
// Fills the shell's table of the screens that open one another
// (ctx.openers, openers.h): each screen's install function puts in its own
// entries, in the order the shell has always made them. MyApp calls it when
// its context is made; the test world's shell calls it as well, so every
// screen sees the table the program has.

namespace mahal {

struct ShellContext;

void installScreens(ShellContext& ctx);

}  // namespace mahal
