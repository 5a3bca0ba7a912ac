#include "core/statics.h"

#include "core/app_version.h"

namespace mahal {

ServerVersion& ServerVersion::instance() {
    if (ServerVersion* engines = firstMade()) return *engines;
    static ServerVersion own;
    return own;
}

bool versionBiggerThan(const QString& a, const QString& b) {
    try {
        return AppVersion{a}.biggerThan(AppVersion{b});
    } catch (const AppVersionError& e) {
        throw VersionFormatError(e.what());
    }
}

QString Statics::serverVersion() { return ServerVersion::instance().value(); }
void Statics::setServerVersion(const QString& v) { ServerVersion::instance().set(v); }

}  // namespace mahal
