/*
 * Hands out the network managers, the TLS configuration and a size limit for replies. Managers
 * made by newApplicationManager are noted in one list, which forgetConnections walks and the
 * application's post routine empties at its end; manager() is the shared one, made on first use.
 */
#include "services/http_client.h"

#include "core/log/categories.h"
#include "services/urls.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>

#include <vector>

namespace mahal {

namespace {
std::vector<QPointer<QNetworkAccessManager>>& applicationManagers() {
    static std::vector<QPointer<QNetworkAccessManager>> managers;
    return managers;
}
void endApplicationManagers() {
    auto managers = std::move(applicationManagers());
    applicationManagers().clear();
    // A manager already deleted shows as null in its QPointer, and deleting null does nothing.
    for (const auto& m : managers) delete m.data();
}
}  // namespace

QNetworkAccessManager* HttpClient::newApplicationManager() {
    auto* nam = new QNetworkAccessManager(QCoreApplication::instance());
    // An empty list means no post routine is waiting yet, so it is added once, with the first
    // manager.
    if (applicationManagers().empty()) qAddPostRoutine(endApplicationManagers);
    applicationManagers().emplace_back(nam);
    return nam;
}

void HttpClient::forgetConnections() {
    for (const auto& m : applicationManagers())
        if (m) m->clearAccessCache();
}

// One manager for the process, owned by the application: when the
// application ends, requests still on their way are abandoned and the
// manager's own thread ends before the libraries unload, instead of running
// into the program's exit.
QNetworkAccessManager& HttpClient::manager() {
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = newApplicationManager();
        nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *nam;
}

QSslConfiguration HttpClient::sslConfiguration(const Settings& settings) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extra = kExtraCaCertificates.get(settings);
    // If the extra file yields nothing, the warning is logged and conf keeps the default
    // authorities; verification stays on either way.
    if (!extra.isEmpty()) {
        const auto certs = QSslCertificate::fromPath(extra, QSsl::Pem);
        if (certs.isEmpty())
            qCWarning(lcServices) << "no certificate could be read from the extra CA file";
        else
            conf.addCaCertificates(certs);
    }
    return conf;
}

void HttpClient::capReply(QNetworkReply* reply, qint64 limitBytes, const QString& what) {
    const auto breach = [reply, limitBytes, what](qint64 bytes) {
        // The limit itself is still allowed: with 1000, a reply of 1000 bytes passes and one of
        // 1001 is aborted. isFinished keeps a reply that has ended from being aborted.
        if (bytes <= limitBytes || reply->isFinished()) return;
        qCWarning(lcServices).noquote() << what << "given up: it passes" << limitBytes << "bytes (" << bytes
                                        << "announced or received)";
        reply->abort();
    };
    // The announced length stops a reply as soon as its headers arrive; downloadProgress covers
    // replies that announce none or too small a one.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, breach] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) breach(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [breach](qint64 received, qint64) { breach(received); });
}

}  // namespace mahal
