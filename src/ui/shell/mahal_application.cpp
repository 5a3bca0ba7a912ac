/*
 * Catches what event handlers throw before it unwinds further into Qt. The catch branches return
 * nothing because unhandledError() ends the process.
 */
#include "ui/shell/mahal_application.h"

#include "ui/shell/startup.h"

#include <exception>

namespace mahal {

bool MahalApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Startup::unhandledError(e.what());
    } catch (...) {
        Startup::unhandledError("unknown error");
    }
}

}  // namespace mahal
