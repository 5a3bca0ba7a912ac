/*
 * Makes a download function that looks its endpoint up by name in the endpoint table and answers
 * with the bytes or nullopt.
 */
#include "services/account_download.h"

#include "core/log/categories.h"
#include "services/api_manager.h"
#include "services/urls.h"

namespace mahal {

FileDownloader accountDownloader(const AccountClient& account) {
    // The client is copied into the closure, but Auth and UserMessages are only pointed to and
    // must outlive it.
    return [account](const QString& endpoint, const QString& fileName, const QString& urlParam,
                     std::function<void(std::optional<QByteArray>)> done) {
        for (int i = 0; i < urls::count(); ++i) {
            const Urls u = urls::at(i);
            if (endpoint == QLatin1String(urls::info(u).name)) {
                ApiManager api = account.request(u);
                api.download(urlParam, fileName, [done](const std::optional<QByteArray>& bytes) { done(bytes); });
                return;
            }
        }
        qCWarning(lcServices) << "no endpoint" << endpoint;
        // An unknown name is answered before the call returns.
        done(std::nullopt);
    };
}

}  // namespace mahal
