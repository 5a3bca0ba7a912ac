#pragma once
// Process-wide values of the shell: the running version, the newest version
// the account server reported.
#include <QString>
#include <stdexcept>

namespace mahal {

struct VersionFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Dotted-number comparison: whether a is newer than b. Parts compare as
// decimal integers (AppVersion.biggerThan); a part that is not one raises
// VersionFormatError.
bool versionBiggerThan(const QString& a, const QString& b);

struct Statics {
    static QString appVersion() { return QStringLiteral("10.0.9"); }
    static QString serverVersion();
    static void setServerVersion(const QString& v);
};

}  // namespace mahal
