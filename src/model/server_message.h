#pragma once
// Small records the account-server side shares: server notices, support
// values, page bookkeeping of paged lists, and dotted versions.

#include "core/app_version.h"
#include "core/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

enum class ServerMessageType { info, update };
QString toString(ServerMessageType type);  // "ServerMessageType.info"

struct ServerMessage {
    std::int64_t id = 0;
    QString text;
    bool onceShow = false;  // true only for the number 1
    ServerMessageType messageType = ServerMessageType::info;
    QString image;
    std::optional<QDateTime> expireAt;
    bool hide = false;
    QString param1;
    QString param2;

    // "id", "text", "image", "param_1", "param_2", "hide", "message_type"
    // required; throws JsonTypeError.
    static std::shared_ptr<ServerMessage> fromJson(const Json& j);
    Json toJson() const;
};

struct CrmInfo {
    std::int64_t id = 0;
    std::int64_t tableFieldId = 0;
    QString name;
    QString value;

    explicit CrmInfo(const Json& j);  // every key required; throws JsonTypeError
    Json toJson() const;
};

// Page bookkeeping of a list the server delivers page by page.
template <typename T, typename View = std::function<void()>>
class PaginateModel {
public:
    std::vector<T> models;
    std::vector<View> views;
    std::int64_t page = 1;
    bool isEnded = false;

    // An empty page ends the list; otherwise the models are appended, the
    // page advances and eachModel runs once per model, in order.
    void addMoreModels(const std::vector<T>& list, const std::function<void(const T&)>& eachModel) {
        if (list.empty()) {
            isEnded = true;
            return;
        }
        models.insert(models.end(), list.begin(), list.end());
        ++page;
        if (eachModel)
            for (const T& m : list) eachModel(m);
    }

    void reset() {
        models.clear();
        views.clear();
        page = 1;
        isEnded = false;
    }
};

}  // namespace mahal
