#include "services/http_client.h"

#include "core/log/categories.h"
#include "services/urls.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>

namespace mahal {

// One manager for the process, owned by the application: when the
// application ends, requests still on their way are abandoned and the
// manager's own thread ends before the libraries unload, instead of running
// into the program's exit.
QNetworkAccessManager& HttpClient::manager() {
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *nam;
}

QSslConfiguration HttpClient::sslConfiguration() {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extra = kExtraCaCertificates.get();
    if (!extra.isEmpty()) {
        const auto certs = QSslCertificate::fromPath(extra, QSsl::Pem);
        if (certs.isEmpty())
            qCWarning(lcServices) << "no certificate could be read from the extra CA file";
        else
            conf.addCaCertificates(certs);
    }
    return conf;
}

}  // namespace mahal
