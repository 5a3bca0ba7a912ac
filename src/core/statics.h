#pragma once
// Values of the shell: the running version, the newest version the account
// server reported.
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

// The newest version the account server reported ("0.0.0" until it reports
// one); the engine keeps it.
class ServerVersion {
public:
    ServerVersion() = default;
    ServerVersion(const ServerVersion&) = delete;
    ServerVersion& operator=(const ServerVersion&) = delete;

    const QString& value() const { return value_; }
    void set(const QString& version) { value_ = version; }

private:
    QString value_ = QStringLiteral("0.0.0");
};

struct Statics {
    static QString appVersion() { return QStringLiteral("10.0.9"); }
};

}  // namespace mahal
