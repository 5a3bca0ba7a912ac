/*
 * Decides whether a forced update has to take over the screen. UpdateCheck::run chains two
 * asynchronous steps: the injected Internet test, then the request whose body goes to
 * decideUpdate. InternetCheck can serve as that test: it checks the host name, runs ping and
 * reduces exit code and output to one bool. decideUpdate only returns its decision, and run acts
 * on it by storing the version and opening the page.
 */
#include "services/update_check.h"

#include "core/json.h"
#include "core/clock.h"
#include "core/log/categories.h"
#include "core/statics.h"
#include "core/whole_text.h"

#include <QDateTime>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>

namespace mahal {

bool isValidHostName(const QString& host) {
    if (host.isEmpty() || host.size() > 253) return false;
    QHostAddress addr;
    if (addr.setAddress(host) && addr.protocol() == QAbstractSocket::IPv4Protocol &&
        !host.contains(u':'))
        return true;
    // A label has 1 to 63 characters (1 + 61 + 1) and no hyphen at either end, so a text like "-c"
    // is refused before it can reach ping's argument list.
    static const QRegularExpression label = wholeText(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"));
    // Empty parts are kept by the split, so "a..b" and a name with a trailing dot are refused.
    const QStringList labels = host.split(u'.');
    for (const QString& l : labels)
        if (!label.match(l).hasMatch()) return false;
    return true;
}

QStringList pingArguments(const QString& host, int timeoutSeconds) {
    // The setting is declared with a range up to 600, but one echo waits 60 seconds at most: 600
    // becomes 60, and 0 becomes 1.
    const int t = qBound(1, timeoutSeconds, 60);
#ifdef Q_OS_WIN
    // Here -n is the echo count and -w is in milliseconds, so 5 becomes 5000. In the other branch
    // -n asks for numeric output and -c is the count.
    return {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-w"), QString::number(t * 1000), host};
#else
    return {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
            QString::number(t), host};
#endif
}

void InternetCheck::run(std::function<void(bool)> done) {
    const QString host = kInternetCheckHost.get();
    if (!isValidHostName(host)) {
        qCWarning(lcServices) << "internet test: refused host name";
        done(false);
        return;
    }
    auto* proc = new QProcess(this);
    proc->setProgram(kPingProgram.get());
    proc->setArguments(pingArguments(host, kPingTimeoutSeconds.get()));
    proc->setProcessChannelMode(QProcess::MergedChannels);
    // Each handler holds its own copy of finish, so the flag lives on the heap and is shared; done
    // then runs once at most.
    auto finished = std::make_shared<bool>(false);
    auto finish = [proc, done, finished](bool ok) {
        if (*finished) return;
        *finished = true;
        proc->deleteLater();
        done(ok);
    };
    connect(proc, &QProcess::finished, this, [proc, finish](int code, QProcess::ExitStatus status) {
        const QByteArray out = proc->readAll();
        // The first result counts: an echo reply, and a clean exit.
        finish(status == QProcess::NormalExit && code == 0 && !out.contains("100% packet loss"));
    });
    // A process that fails to start does not emit finished, so that case is answered here. A crash
    // is left to the handler above, which sees the exit status.
    connect(proc, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            qCWarning(lcServices) << "internet test: ping could not start";
            finish(false);
        }
    });
    proc->start(QIODevice::ReadOnly);
}

void InternetCheck::checkConnectedToInternet(std::function<void(bool)> done) {
    auto* check = new InternetCheck();
    check->run([check, done](bool ok) {
        // The object has no parent and frees itself. Deletion is deferred because this callback
        // runs inside run() or inside a signal of the child process.
        check->deleteLater();
        done(ok);
    });
}

namespace {
// Turns "2030-01-02 03:04:05" into "2030-01-02T03:04:05" before parsing. A text that cannot be
// read gives the current time, not an invalid value.
QDateTime readDateTime(const QString& text) {
    QString t = text.trimmed();
    if (t.size() > 10 && t.at(10) == u' ') t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt : Clock::now();
}
}  // namespace

UpdateDecision decideUpdate(const QByteArray& body, const QString& appVersion) {
    UpdateDecision d;
    if (body.isEmpty()) return d;
    try {
        const auto parsed = parseJson(std::string_view(body.constData(), size_t(body.size())));
        if (!parsed || !parsed->is_object()) return d;
        const Json& reply = *parsed;
        const auto version = json_read::optionalText(reply, "version");
        if (!version) return d;
        // Stored before the comparisons, so the caller learns the server's version even when no
        // update follows.
        d.serverVersion = *version;
        if (!versionBiggerThan(*version, appVersion)) return d;
        if (!reply.contains("updateInfo")) return d;
        const Json& info = json_read::requireObject(reply["updateInfo"], "updateInfo");
        const QString forced = json_read::text(info, "lastForceVersion", QStringLiteral("0.0.0"));
        // With app 2.0.0, a reply of version 2.1.0 and lastForceVersion 2.0.5 goes on to the
        // deadline; a missing lastForceVersion counts as 0.0.0 and stops here.
        if (!versionBiggerThan(forced, appVersion)) return d;
        const auto serverTime = json_read::optionalText(reply, "serverTime");
        const auto deadline = json_read::optionalText(info, "deadline");
        if (!serverTime || !deadline) return d;
        // The deadline is compared with the server's time, and a deadline equal to it has already
        // come.
        d.openUpdatePage = readDateTime(*deadline) <= readDateTime(*serverTime);
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "update check ended:" << e.what();
        d.openUpdatePage = false;
    }
    return d;
}

void UpdateCheck::run() {
    if (!internetTest || !request) return;
    // The callbacks capture copies, not this, so the UpdateCheck may be gone when the reply
    // arrives. The ServerVersion is a plain pointer and must still exist then.
    auto req = request;
    auto open = openUpdatePage;
    ServerVersion* server = serverVersion;
    internetTest([req, open, server](bool online) {
        if (!online) return;
        req([open, server](QByteArray body) {
            const UpdateDecision d = decideUpdate(body, Statics::appVersion());
            if (d.serverVersion && server) server->set(*d.serverVersion);
            if (d.openUpdatePage && open) open();
        });
    });
}

}  // namespace mahal
