#include "services/snackbar.h"

#include "core/log/categories.h"

namespace mahal {
namespace {
SnackbarSink& sink() {
    static SnackbarSink s;
    return s;
}
}  // namespace

void setSnackbarSink(SnackbarSink s) { sink() = std::move(s); }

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
