#pragma once
// The one factory every HTTP client of the process is made by: the
// platform's standard client with standard server-certificate validation.
#include <QNetworkAccessManager>
#include <functional>

namespace mahal {

class HttpClientFactory {
public:
    using Maker = std::function<QNetworkAccessManager*(QObject* parent)>;
    // Installs the standard maker (start-up); tests may install their own.
    static void install(Maker maker = {});
    static bool installed();
    static QNetworkAccessManager* create(QObject* parent = nullptr);
};

}  // namespace mahal
