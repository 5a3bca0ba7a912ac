#pragma once
// A picture from a URL, loaded through one process-wide network manager with
// a disk cache (QNetworkDiskCache) in the cache folder, keyed by the URL.
// Nothing is drawn while it loads; when loading fails the default picture is
// drawn instead (nothing without one), and the failure goes to the log only.
//
//     auto io = NetworkImageIO::createClient(settings);
//     layout->addWidget(io->getImage(cover, {.defaultPicture = placeholder}));
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace mahal {

class Settings;

enum class ImageFit { Fill, Contain, Cover };

// The picture of one URL.
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    // settings: the account server's time-out and reply limit the request
    // is held to.
    NetworkImage(const Settings& settings, const QUrl& url, QPixmap defaultPicture, ImageFit fit,
                 QWidget* parent = nullptr);
    ~NetworkImage() override;

    enum class State { Loading, Loaded, Failed };
    State state() const { return state_; }
    QUrl url() const { return url_; }
    // What is drawn now (null while loading, or failed without a default).
    QPixmap shown() const;
    // Whether the picture came out of the cache.
    bool fromCache() const { return fromCache_; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void done(QNetworkReply* reply);

    QUrl url_;
    QPixmap default_;
    ImageFit fit_;
    QPixmap picture_;
    State state_ = State::Loading;
    bool fromCache_ = false;
    QNetworkReply* reply_ = nullptr;
};

class NetworkImageIO {
public:
    explicit NetworkImageIO(const Settings& settings) : settings_(settings) {}
    // settings: what the pictures' requests are held to.
    static std::unique_ptr<NetworkImageIO> createClient(const Settings& settings);

    struct Options {
        QPixmap defaultPicture{};
        ImageFit fit = ImageFit::Fill;
        int width = 0;  // taken and not used: the picture fills its widget
        int height = 0;
    };
    NetworkImage* getImage(const QUrl& url, const Options& options, QWidget* parent = nullptr) const;
    NetworkImage* getImage(const QUrl& url) const { return getImage(url, Options{}); }

    // The process's manager and its cache's folder.
    static QNetworkAccessManager& network();
    static QString cacheFolder();

private:
    const Settings& settings_;
};

}  // namespace mahal
