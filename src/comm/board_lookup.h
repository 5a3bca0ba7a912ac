#pragma once
// Finding the logged-in user's boards: every board of every building, then
// the extra boards, in the user record's order.

#include <QHostAddress>
#include <QString>

#include <vector>

namespace mahal {

class KnxDevice;

namespace board_lookup {
// Empty while nobody is logged in.
std::vector<KnxDevice*> userBoards();
// The first board whose recorded address is sender (same address and
// family); none when nobody matches or nobody is logged in.
KnxDevice* byAddress(const QHostAddress& sender);
// The first board with this uid; none when there is none.
KnxDevice* byUid(const QString& uid);
}  // namespace board_lookup

}  // namespace mahal
