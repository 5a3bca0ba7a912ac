#pragma once
// The process-wide HTTP client: one QNetworkAccessManager on the UI thread,
// shared by every account-server request, and the TLS configuration every
// request uses (the system's certificate authorities, plus the ones of
// kExtraCaCertificates when set; peers are always verified).

#include <QSslConfiguration>

class QNetworkAccessManager;
class QNetworkReply;

namespace mahal {

class HttpClient {
public:
    static QNetworkAccessManager& manager();
    // Built on each call so that a changed setting takes effect at once.
    static QSslConfiguration sslConfiguration();
    // Aborts reply once it passes limitBytes, announced or received (the
    // completion then sees OperationCanceledError), with a log line naming
    // what it is.
    static void capReply(QNetworkReply* reply, qint64 limitBytes, const QString& what);
};

}  // namespace mahal
