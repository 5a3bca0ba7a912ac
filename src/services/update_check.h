#pragma once
// The once-per-run update check: an Internet test (one ICMP echo through the
// system's ping program), then the account server's version check. When a
// forced update's deadline has come, the shell replaces every page with the
// update page.

#include "core/json_fwd.h"
#include "core/settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mahal {

class ServerVersion;

// The host the Internet test pings (the account service's IoT host).
inline const Setting<QString> kInternetCheckHost{"update.internetCheckHost", QStringLiteral("iot.corvello.example")};
// The ping program and its time-out in seconds.
inline const Setting<QString> kPingProgram{"update.pingProgram", QStringLiteral("ping")};
inline const Setting<int> kPingTimeoutSeconds{"update.pingTimeoutSeconds", 5, 1, 600};

// A host name (RFC 1123 labels) or an IPv4 literal; nothing that a program
// could read as an option.
bool isValidHostName(const QString& host);

// The argument list for one echo to host (no shell is involved).
QStringList pingArguments(const QString& host, int timeoutSeconds);

// Runs one ping of the configured host; done(true) when it answered.
// An invalid host name or a program that cannot start gives false.
class InternetCheck : public QObject {
    Q_OBJECT
public:
    explicit InternetCheck(QObject* parent = nullptr) : QObject(parent) {}
    void run(std::function<void(bool)> done);
    static void checkConnectedToInternet(std::function<void(bool)> done);
};

// What a version-check reply decides.
struct UpdateDecision {
    std::optional<QString> serverVersion;  // set when the reply carried one
    bool openUpdatePage = false;
};

// The rules applied to the reply body; never throws. An error part-way keeps
// what was decided before it (serverVersion) and opens nothing.
UpdateDecision decideUpdate(const QByteArray& body, const QString& appVersion);

// The check with its collaborators injected: the Internet test, the request
// (completes with the body, "" on failure), the navigation, and where the
// reported version is kept (none: it is not kept).
struct UpdateCheck {
    std::function<void(std::function<void(bool)>)> internetTest;
    std::function<void(std::function<void(QByteArray)>)> request;
    std::function<void()> openUpdatePage;
    ServerVersion* serverVersion = nullptr;

    void run();
};

}  // namespace mahal
