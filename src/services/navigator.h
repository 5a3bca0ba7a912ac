#pragma once
// Named-route navigation as the services see it: the shell's router
// implements it, so login and update logic stay free of widgets.
#include <QString>
#include <QVariantMap>

namespace mahal {

class Navigator {
public:
    virtual ~Navigator() = default;
    // Replaces the whole route stack with the page of route.
    virtual void offAllNamed(const QString& route, const QVariantMap& params = {}) = 0;
    virtual QString currentRoute() const = 0;
};

namespace routes {
inline const QString splash = QStringLiteral("/");
inline const QString dashboard = QStringLiteral("/dashboard");
inline const QString building = QStringLiteral("/building");
inline const QString update = QStringLiteral("/update");
inline const QString checkPhone = QStringLiteral("/checkPhone");
inline const QString guestWaiting = QStringLiteral("/guestWaiting");
inline const QString guestExpired = QStringLiteral("/guestExpired");
inline const QString tpRegistration = QStringLiteral("/tpRegistration");
}  // namespace routes

}  // namespace mahal
