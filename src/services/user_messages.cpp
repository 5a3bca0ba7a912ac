#include "services/user_messages.h"

#include <QLoggingCategory>
#include <QMetaMethod>

Q_LOGGING_CATEGORY(lcMessages, "mahal.messages")

namespace mahal {

UserMessages& UserMessages::instance() {
    static UserMessages messages;
    return messages;
}

void UserMessages::show(const QString& title, const QString& text) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&UserMessages::showMessage)))
        qCInfo(lcMessages).noquote() << "Snackbar completely failed: " << title << " - " << text;
    Q_EMIT showMessage(title, text);
}

}  // namespace mahal
