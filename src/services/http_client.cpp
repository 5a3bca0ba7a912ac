#include "services/http_client.h"

#include "core/log/categories.h"
#include "services/urls.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace mahal {

QNetworkAccessManager& HttpClient::manager() {
    static QNetworkAccessManager* nam = [] {
        auto* m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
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
