/*
 * Builds the browser address of a help page and fetches the entries of a help tag. fetchEntries
 * hands over the list as the server sent it, and uuidOf reads from one entry the uuid that
 * helpPageUrl takes.
 */
#include "services/help_manager.h"

#include "core/log/categories.h"
#include "services/account_client.h"
#include "services/api_manager.h"

#include <memory>

namespace mahal {

QUrl HelpManager::helpPageUrl(const Settings& settings, const QString& uuid, const QString& tag) {
    QString base = kHelpSiteAddress.get(settings);
    while (base.endsWith(u'/')) base.chop(1);
    // Encoded, a uuid of a/b becomes a%2Fb and stays one path segment.
    const QString address = base + QStringLiteral("/helps/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(uuid)) +
                            QStringLiteral("?limitationTag=") + QString::fromLatin1(QUrl::toPercentEncoding(tag));
    return QUrl(address, QUrl::StrictMode);
}

QString HelpManager::uuidOf(const Json& entry) {
    if (!entry.is_object()) return {};
    const auto it = entry.find("uuid");
    if (it == entry.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

void HelpManager::fetchEntries(const AccountClient& account, const QString& tag,
                               std::function<void(std::optional<std::vector<Json>>)> done) {
    // The callback holds the shared pointer, so the ApiManager lives as long as the callback does,
    // past the end of this function.
    auto api = std::make_shared<ApiManager>(account.request(Urls::getHelpList));
    api->parameters = Json{{"tag", tag.toStdString()}};
    api->connect([api, done = std::move(done)](const QString& reply) {
        std::optional<std::vector<Json>> entries;
        if (!reply.isEmpty()) {
            const std::optional<Json> j = parseJson(reply);
            if (j && j->is_array())
                entries.emplace(j->begin(), j->end());
            else
                qCWarning(lcServices) << "help list: the answer is not a list";
        }
        if (done) done(std::move(entries));
    });
}

}  // namespace mahal
