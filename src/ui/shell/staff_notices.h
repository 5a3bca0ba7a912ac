#pragma once
// Messages of the support staff that the broker delivers become desktop
// notifications; a click on one opens the tickets of the maker's web site.
#include "core/settings.h"

#include <QUrl>

#include <functional>

namespace mahal {

class DesktopNotifier;
class MQTTServer;

// The maker's web site whose tickets a click opens.
inline const Setting<QString> kStaffTicketsSite{"tickets.siteAddress", QStringLiteral("https://www.corvello.example")};
// <site>/Identity/Tickets/all
QUrl staffTicketsUrl();

void showStaffNotifications(MQTTServer& server, DesktopNotifier& notifier, std::function<void(const QUrl&)> openUrl);

}  // namespace mahal
