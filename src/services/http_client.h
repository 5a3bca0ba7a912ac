#pragma once
// The process-wide HTTP client: one QNetworkAccessManager on the UI thread,
// shared by every account-server request, and the TLS configuration every
// request uses (the system's certificate authorities, plus the ones of
// kExtraCaCertificates when set; peers are always verified).

#include <QSslConfiguration>

class QNetworkAccessManager;
class QNetworkReply;

namespace mahal {

class Settings;

class HttpClient {
public:
    static QNetworkAccessManager& manager();
    // A manager for the whole process, made on the application: it is
    // deleted, and its connection thread ended, while the application still
    // exists (at its end its post routines run first). Ended later, with the
    // application's other children, the thread would close its TLS sockets
    // with no application left and Qt would warn of a null connection.
    static QNetworkAccessManager* newApplicationManager();
    // Every such manager drops its open connections and what it keeps of
    // them (a connection keeps the TLS configuration it was opened with, so a
    // host that now answers with another certificate is reached anew).
    static void forgetConnections();
    // Built on each call so that a changed setting takes effect at once.
    static QSslConfiguration sslConfiguration(const Settings& settings);
    // Aborts reply once it passes limitBytes, announced or received (the
    // completion then sees OperationCanceledError), with a log line naming
    // what it is.
    static void capReply(QNetworkReply* reply, qint64 limitBytes, const QString& what);
};

}  // namespace mahal
