#include "services/user_messages.h"

#include "core/log/categories.h"

#include <QMetaMethod>

namespace mahal {

UserMessages& UserMessages::instance() {
    static UserMessages messages;
    return messages;
}

void UserMessages::show(const QString& title, const QString& text) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&UserMessages::showMessage)))
        qCInfo(lcServices).noquote() << "Snackbar completely failed: " << title << " - " << text;
    Q_EMIT showMessage(title, text);
}

}  // namespace mahal
