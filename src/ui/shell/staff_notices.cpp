/*
 * Passes staff messages from the server to the desktop notifier, each with a click action that
 * opens the tickets page. The notifier is the connection's context, so delivery ends with it.
 */
#include "ui/shell/staff_notices.h"

#include "comm/mqtt/mqtt_server.h"
#include "ui/shell/desktop_notifier.h"

#include <QPointer>

namespace mahal {

QUrl staffTicketsUrl(const Settings& settings) {
    // Trailing slashes are cut, however many, because the path added below begins with one.
    QString site = kStaffTicketsSite.get(settings);
    while (site.endsWith(u'/')) site.chop(1);
    return QUrl(site + QStringLiteral("/Identity/Tickets/all"));
}

void showStaffNotifications(MQTTServer& server, DesktopNotifier& notifier, const Settings& settings,
                            std::function<void(const QUrl&)> openUrl) {
    QObject::connect(&server, &MQTTServer::staffNotification, &notifier,
                     [n = QPointer<DesktopNotifier>(&notifier), settings = &settings, openUrl](const QString& title,
                                                                                               const QString& body) {
                         if (!n) return;
                         n->notify(title, body, [settings, openUrl] {
                             // The address is built at the click, so it follows the site setting
                             // as it is then.
                             if (openUrl) openUrl(staffTicketsUrl(*settings));
                         });
                     });
}

}  // namespace mahal
