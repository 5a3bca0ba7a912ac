#pragma once
// Finding the logged-in user's boards: every board of every building, then
// the extra boards, in the user record's order.

#include <QHostAddress>
#include <QString>

#include <vector>

namespace mahal {

class KnxDevice;
class Session;

namespace board_lookup {
// The boards of the session's user; empty while nobody is logged in.
std::vector<KnxDevice*> userBoards(const Session& session);
// The first board whose recorded address is sender (same address and
// family); none when nobody matches or nobody is logged in.
KnxDevice* byAddress(const Session& session, const QHostAddress& sender);
// The first board with this uid; none when there is none.
KnxDevice* byUid(const Session& session, const QString& uid);
}  // namespace board_lookup

}  // namespace mahal
