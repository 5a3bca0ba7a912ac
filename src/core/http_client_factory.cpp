/*
 * Keeps one process-wide maker function and makes each network client through it. create()
 * installs the standard maker itself when none is there yet, so it also works before start-up has
 * called install().
 */
#include "core/http_client_factory.h"

#include <QSslConfiguration>

namespace mahal {
namespace {
HttpClientFactory::Maker& maker() {
    static HttpClientFactory::Maker m;
    return m;
}
QNetworkAccessManager* standard(QObject* parent) {
    auto* nam = new QNetworkAccessManager(parent);
    nam->setStrictTransportSecurityEnabled(true);
    nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return nam;
}
}  // namespace

void HttpClientFactory::install(Maker m) { maker() = m ? std::move(m) : Maker(standard); }
bool HttpClientFactory::installed() { return bool(maker()); }
QNetworkAccessManager* HttpClientFactory::create(QObject* parent) {
    if (!maker()) install();
    return maker()(parent);
}

}  // namespace mahal
