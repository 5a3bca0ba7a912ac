#include "services/user_messages.h"

#include "core/log/categories.h"
#include "services/snackbar.h"

#include <QMetaMethod>

#include <stdexcept>

namespace mahal {

namespace {
// The engine's messages, for the snackbar's free functions (the first one made).
UserMessages* engineMessages = nullptr;
}  // namespace

UserMessages::UserMessages() {
    if (!engineMessages) engineMessages = this;
}

UserMessages::~UserMessages() {
    if (engineMessages == this) engineMessages = nullptr;
}

void UserMessages::show(const QString& title, const QString& text) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&UserMessages::showMessage)))
        qCInfo(lcServices).noquote() << "Snackbar completely failed: " << title << " - " << text;
    Q_EMIT showMessage(title, text);
}

void UserMessages::display(const QString& title, const QString& message) {
    bool shown = false;
    try {
        shown = sink_ && sink_(title, message);
    } catch (...) {
        shown = false;
    }
    if (!shown) qCWarning(lcServices).noquote() << "Snackbar completely failed: " + title + " - " + message;
}

void UserMessages::end(const QString& title, const QString& message) {
    if (end_) end_(title, message);
}

// ---- services/snackbar.h: the free functions, on the engine's messages
// (transitional, for callers not yet handed them).

void setSnackbarSink(SnackbarSink sink) {
    if (engineMessages) engineMessages->setSnackbarSink(std::move(sink));
}

void setSnackbarEnd(SnackbarEnd end) {
    if (engineMessages) engineMessages->setSnackbarEnd(std::move(end));
}

void displaySnackbar(const QString& title, const QString& message) {
    if (engineMessages)
        engineMessages->display(title, message);
    else
        qCWarning(lcServices).noquote() << "Snackbar completely failed: " + title + " - " + message;
}

void endSnackbar(const QString& title, const QString& message) {
    if (engineMessages) engineMessages->end(title, message);
}

}  // namespace mahal
