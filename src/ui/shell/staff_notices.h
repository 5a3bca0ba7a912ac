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
// <site>/Identity/Tickets/all, the site as settings give it.
QUrl staffTicketsUrl(const Settings& settings);

// settings must outlive the notifier.
void showStaffNotifications(MQTTServer& server, DesktopNotifier& notifier, const Settings& settings,
                            std::function<void(const QUrl&)> openUrl);

}  // namespace mahal
