#include "services/snackbar.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSnackbar, "mahal.snackbar")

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
    if (!shown) qCWarning(lcSnackbar).noquote() << "Snackbar completely failed: " + title + " - " + message;
}

}  // namespace mahal
