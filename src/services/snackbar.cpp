/*
 * Keeps the installed sink and end function in function-local statics, created on first use, and
 * forwards messages to them.
 */
#include "services/snackbar.h"

#include "core/log/categories.h"

namespace mahal {
namespace {
SnackbarSink& sink() {
    static SnackbarSink s;
    return s;
}
SnackbarEnd& ender() {
    static SnackbarEnd e;
    return e;
}
}  // namespace

void setSnackbarSink(SnackbarSink s) { sink() = std::move(s); }
void setSnackbarEnd(SnackbarEnd e) { ender() = std::move(e); }

void endSnackbar(const QString& title, const QString& message) {
    if (ender()) ender()(title, message);
}

// A missing sink, one that returns false and one that throws all count as not shown, and the text
// is logged instead.
void displaySnackbar(const QString& title, const QString& message) {
    bool shown = false;
    try {
        shown = sink() && sink()(title, message);
    } catch (...) {
        shown = false;
    }
    if (!shown) qCWarning(lcServices).noquote() << "Snackbar completely failed: " + title + " - " + message;
}

}  // namespace mahal
