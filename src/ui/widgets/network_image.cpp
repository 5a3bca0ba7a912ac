/*
 * Fetches a picture over the network and paints it into a widget. NetworkImage starts its request
 * in the constructor on the shared manager; done() turns the reply into Loaded or Failed, repaints
 * and emits finished(), and paintEvent() draws whatever shown() returns for that state. The widget
 * holds reply_ only while the request runs, which is how the destructor knows whether there is
 * something to cancel.
 */
#include "ui/widgets/network_image.h"

#include "core/log/categories.h"
#include "core/settings.h"
#include "services/api_manager.h"
#include "services/http_client.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>

namespace mahal {

namespace {
constexpr qint64 kCacheBytes = 100 * 1024 * 1024;
}

QString NetworkImageIO::cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

QNetworkAccessManager& NetworkImageIO::network() {
    static QPointer<QNetworkAccessManager> manager;
    // QPointer becomes null when the manager is destroyed, so a later call builds a new one with
    // its cache instead of returning a dangling reference.
    if (!manager) {
        manager = HttpClient::newApplicationManager();
        auto* cache = new QNetworkDiskCache(manager);
        QDir().mkpath(cacheFolder());
        cache->setCacheDirectory(cacheFolder());
        cache->setMaximumCacheSize(kCacheBytes);
        manager->setCache(cache);
    }
    return *manager;
}

std::unique_ptr<NetworkImageIO> NetworkImageIO::createClient(const Settings& settings) {
    return std::make_unique<NetworkImageIO>(settings);
}

NetworkImage* NetworkImageIO::getImage(const QUrl& url, const Options& options, QWidget* parent) const {
    return new NetworkImage(settings_, url, options.defaultPicture, options.fit, parent);
}

NetworkImage::NetworkImage(const Settings& settings, const QUrl& url, QPixmap defaultPicture, ImageFit fit,
                           QWidget* parent)
    : QWidget(parent), url_(url), default_(std::move(defaultPicture)), fit_(fit) {
    setObjectName(QStringLiteral("networkImage"));
    // Ends before any request is made: reply_ stays null and finished() is not emitted, so state()
    // is the way to learn of this failure.
    if (!url_.isValid() || url_.isRelative()) {
        qCInfo(lcUiWidgets) << "picture address is not usable:" << url_.toDisplayString();
        state_ = State::Failed;
        return;
    }
    QNetworkRequest request(url_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The account server's pictures: its authorities, its time-out and its
    // reply limit.
    request.setSslConfiguration(HttpClient::sslConfiguration(settings));
    request.setTransferTimeout(kRequestTimeoutMs.get(settings));
    reply_ = NetworkImageIO::network().get(request);
    HttpClient::capReply(reply_, kReplyLimitBytes.get(settings), QStringLiteral("picture ") + url_.toDisplayString());
    connect(reply_, &QNetworkReply::finished, this, [this] { done(reply_); });
}

NetworkImage::~NetworkImage() {
    if (reply_) {
        // abort() emits finished() at once; disconnecting first keeps that from calling done() on
        // a widget that is being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void NetworkImage::done(QNetworkReply* reply) {
    reply_ = nullptr;
    // The reply is still emitting its signal here, so it is deleted later, from the event loop;
    // until then its error, attributes and data can be read below.
    reply->deleteLater();
    fromCache_ = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    QPixmap p;
    if (reply->error() == QNetworkReply::NoError && p.loadFromData(reply->readAll())) {
        picture_ = p;
        state_ = State::Loaded;
    } else {
        qCInfo(lcUiWidgets) << "picture not loaded:" << url_.toDisplayString() << reply->errorString();
        state_ = State::Failed;
    }
    update();
    Q_EMIT finished();
}

QPixmap NetworkImage::shown() const {
    switch (state_) {
    case State::Loaded: return picture_;
    case State::Failed: return default_;
    case State::Loading: break;
    }
    return {};
}

void NetworkImage::paintEvent(QPaintEvent*) {
    const QPixmap pm = shown();
    if (pm.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF box = size();
    QSizeF s = pm.size();
    switch (fit_) {
    case ImageFit::Fill: s = box; break;
    case ImageFit::Contain: s.scale(box, Qt::KeepAspectRatio); break;
    case ImageFit::Cover: s.scale(box, Qt::KeepAspectRatioByExpanding); break;
    }
    // Centres the scaled picture. For 100 × 50 in a 40 × 40 box, Contain gives 40 × 20 at (0, 10)
    // and Cover gives 80 × 40 at (-20, 0), whose overhang is cut off.
    const QRectF target(QPointF((box.width() - s.width()) / 2, (box.height() - s.height()) / 2), s);
    p.setClipRect(rect());
    p.drawPixmap(target, pm, QRectF(pm.rect()));
}

}  // namespace mahal
