#pragma once
// One request to an account server. The caller makes an ApiManager for an
// endpoint with the login state and the user messages it is handed, fills
// its parameters (and files) and calls one operation once; the completion
// runs later on the event loop with the reply text (or bytes), the empty
// text (or nothing) meaning the request failed.
//
//     ApiManager api(auth, messages, Urls::checkPhone, /*auth=*/false);
//     api.parameters = Json{{"mobile", mobile}, {"addNewUser", "true"}};
//     api.connect([](const QString& reply) { ... });
//
// Status handling: a 401 from the main server logs out; 403/422 show the
// server's "errors"; 503 shows the maintenance message (all through
// UserMessages). URLs with their queries, tokens and codes are never logged.

#include "core/json.h"
#include "services/urls.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class Auth;
class UserMessages;

struct PickedFile {
    QString path;  // read whole when the request is sent
    QString name;  // the file name the form gives
};

// A request with no byte moving for this long is given up.
inline const Setting<int> kRequestTimeoutMs{"account.requestTimeoutMs", 60000, 100, kDayMs};
// However the bytes move, a request is given up this long after it was sent
// (a server that trickles a byte now and then holds nothing open for ever).
inline const Setting<int> kRequestDeadlineMs{"account.requestDeadlineMs", 300000, 100, kDayMs};
// The longest reply connect() takes (its text is JSON, parsed in memory);
// a longer one is given up while it streams in.
inline const Setting<int> kReplyLimitBytes{"account.replyLimitBytes", 16 * 1024 * 1024, 1024, 1LL << 30};
// The largest file download() takes; it streams to a temporary file as it
// arrives and is given up once it passes this size.
inline const Setting<int> kDownloadLimitBytes{"account.downloadLimitBytes", 64 * 1024 * 1024, 1024, 1LL << 30};

class ApiManager {
public:
    using TextDone = std::function<void(const QString&)>;
    using BytesDone = std::function<void(const std::optional<QByteArray>&)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // account: the login state the request reads its token and touch-panel
    // wrapping from (and logs out on a 401 of the main server); messages:
    // where the server's refusals are told. Both must outlive the call of
    // the operation; a completion that comes after they went tells nothing.
    ApiManager(Auth& account, UserMessages& messages, Urls url, bool auth = true);

    Urls url;
    // true: JSON headers and the bearer token; false: no headers at all.
    bool auth = true;
    // A JSON object, or nothing. Query values must be texts (numbers and
    // booleans are written as their JSON text).
    std::optional<Json> parameters;
    std::vector<PickedFile> files;
    QString fileField = QStringLiteral("image");
    Headers headers;  // set by fillHeaders
    // The longest reply connect() takes for this request; unset:
    // account.replyLimitBytes.
    std::optional<qint64> replyLimitBytes;
    // Bytes moved so far and in all (total 0 or below: not known): the files
    // of a multipart connect() as they go out, the body of download() as it
    // comes in. Called on the event loop, never after the completion.
    std::function<void(qint64 done, qint64 total)> onProgress;

    struct ConnectOptions {
        bool body = false;   // parameters as a JSON body instead of the query
        QString urlParam{};    // one extra path segment
        QStringList urlSegments{};  // more segments after it, each encoded on its own
    };

    // POST. Completes with the reply text, or "" on failure.
    void connect(TextDone done) { connect(ConnectOptions{}, std::move(done)); }
    void connect(ConnectOptions options, TextDone done);
    // The endpoint's own method. Completes with the body of a 200, else nothing.
    void download(QString urlParam, QString fileName, BytesDone done);
    // One text file as a multipart form; completes with "OK" on 200, else "".
    void uploadFile(const QString& name, const QByteArray& bytes, TextDone done);

    void fillHeaders();
    // {"uid", "data"}: the touch-panel wrapper of this request.
    Json buildTPBody() const;

    // The request address: https, the server's host, path + extra segments
    // (each one percent-encoded as a single segment) and, when asked, the
    // parameters as the query.
    QUrl requestUrl(const QString& path, const QStringList& extraSegments, bool withQuery) const;
    // key=value pairs joined by "&", every byte outside the unreserved set
    // percent-encoded (so "+", "&", "=", "#", "%" and non-ASCII arrive as sent).
    static QByteArray encodeQuery(const Json& parameters);

    static constexpr const char* kDeviceRequestsPath = "/api/deviceRequests";

private:
    bool wrapsForTouchPanel() const;

    Auth* account_;
    UserMessages* messages_;
};

}  // namespace mahal
