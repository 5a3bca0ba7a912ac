#pragma once
// The shell context that screens opened outside a window are handed in a
// benchmark: the benchmark program's engine (bench_engine.h), and no shell
// tables.
#include "bench_engine.h"
#include "ui/context/shell_context.h"

namespace mahal::bench {

inline ShellContext& shell() {
    static ShellContext ctx = [] {
        ShellContext c;
        c.engine = engine().parts();
        return c;
    }();
    return ctx;
}

}  // namespace mahal::bench
