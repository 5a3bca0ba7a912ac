/*
 * Sends notices down two separate paths, show() by signal and display() through the installed
 * sink, with the log as fallback for both.
 */
#include "services/user_messages.h"

#include "core/log/categories.h"

#include <QMetaMethod>

#include <stdexcept>

namespace mahal {

void UserMessages::show(const QString& title, const QString& text) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&UserMessages::showMessage)))
        qCInfo(lcServices).noquote() << "Snackbar completely failed: " << title << " - " << text;
    Q_EMIT showMessage(title, text);
}

void UserMessages::display(const QString& title, const QString& message) {
    bool shown = false;
    try {
        // An empty std::function tests false, so a missing, a refusing and a throwing sink all end
        // in the log line below.
        shown = sink_ && sink_(title, message);
    } catch (...) {
        shown = false;
    }
    if (!shown) qCWarning(lcServices).noquote() << "Snackbar completely failed: " + title + " - " + message;
}

void UserMessages::end(const QString& title, const QString& message) {
    if (end_) end_(title, message);
}

}  // namespace mahal
