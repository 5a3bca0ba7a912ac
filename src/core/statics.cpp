#include "core/statics.h"

#include "core/app_version.h"

namespace mahal {
namespace {
QString& serverVersionRef() {
    static QString v = QStringLiteral("0.0.0");
    return v;
}
}  // namespace

bool versionBiggerThan(const QString& a, const QString& b) {
    try {
        return AppVersion{a}.biggerThan(AppVersion{b});
    } catch (const AppVersionError& e) {
        throw VersionFormatError(e.what());
    }
}

QString Statics::serverVersion() { return serverVersionRef(); }
void Statics::setServerVersion(const QString& v) { serverVersionRef() = v; }

}  // namespace mahal
