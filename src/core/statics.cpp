/*
 * Compares two version texts through AppVersion, turning its parse error into the
 * VersionFormatError callers expect.
 */
#include "core/statics.h"

#include "core/app_version.h"

namespace mahal {

bool versionBiggerThan(const QString& a, const QString& b) {
    try {
        return AppVersion{a}.biggerThan(AppVersion{b});
    } catch (const AppVersionError& e) {
        throw VersionFormatError(e.what());
    }
}

}  // namespace mahal
