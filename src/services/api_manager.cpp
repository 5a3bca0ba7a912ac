/*
 * Sends HTTPS requests for one endpoint and reports the outcome to a completion: a text from
 * connect(), bytes from download(), "OK" from uploadFile(), and an empty value on failure. Each of
 * the three fills the headers, builds the address, starts the request and ties a ReplyBounds to
 * the reply, which aborts it on too many bytes or too long a wait. The finished handlers work from
 * copies and weak pointers, so the ApiManager may be gone when they run. On a touch panel,
 * connect() and download() send requests for one of the servers to a common path instead of the
 * endpoint's own.
 */
#include "services/api_manager.h"

#include "services/auth.h"
#include "services/account_client.h"

#include "core/json.h"
#include "core/cipher.h"
#include "core/l10n/texts_account.h"
#include "core/log/categories.h"
#include "services/http_client.h"
#include "services/user_messages.h"

#include <algorithm>

#include <QFile>
#include <QHttpMultiPart>
#include <QPointer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace mahal {
namespace {

QString localText(const Tr& t) { return AppLocalizations::current().text(t); }

// A string goes out bare, without JSON quotes; other values go out as compact JSON, so true
// becomes the text true.
QByteArray queryValue(const Json& v) {
    if (v.is_string()) return QByteArray::fromStdString(v.get<std::string>());
    return QByteArray::fromStdString(dumpCompact(v));
}

// What the log may say about a request: the endpoint's name, never its
// address (the query may hold a code or a number).
QString what(Urls url) { return urls::toString(url); }

QString errorName(QNetworkReply::NetworkError e) {
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(e));
}

// Decodes the body by the charset the reply names, with UTF-8 when it names none or one that Qt
// cannot decode.
QString decodeBody(QNetworkReply* reply, const QByteArray& body) {
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    QByteArray charset = "utf-8";
    const int at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The 8 is the length of "charset=". From text/html; charset="ISO-8859-1"; x=y this cuts
        // out ISO-8859-1, without the quotes and the parameter after it.
        charset = type.mid(at + 8).section(u';', 0, 0).trimmed().remove(u'"').toLatin1();
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return QString::fromUtf8(body);
    return decoder.decode(body);
}

// 0 means that no HTTP status came in, as when the connection failed.
int statusOf(QNetworkReply* reply) {
    const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

// The server's validation messages: {"errors": {field: [msg, ...]}} or
// {"errors": [[msg, ...], ...]}, each message followed by a line feed.
QString collectErrors(const QString& text) {
    // Text that is no JSON object, or has no "errors", gives an empty result, which connect()
    // takes as its cue to show the status number instead. {"errors": {"name": ["a", "b"]}} gives a
    // and b, each on its own line.
    const auto j = parseJson(text);
    if (!j || !j->is_object() || !j->contains("errors")) return {};
    const Json& errors = (*j)["errors"];
    QString out;
    auto addList = [&out](const Json& list) {
        if (!list.is_array()) return;
        for (const Json& m : list) {
            if (m.is_string())
                out += toQString(m.get<std::string>());
            else
                out += dumpCompactQ(m);
            out += u'\n';
        }
    };
    if (errors.is_object()) {
        for (const auto& [k, v] : errors.items()) addList(v);
    } else if (errors.is_array()) {
        for (const Json& inner : errors) addList(inner);
    }
    return out;
}

QNetworkRequest makeRequest(const Settings& settings, const QUrl& url, const ApiManager::Headers& headers,
                            bool skipContentType) {
    QNetworkRequest request(url);
    request.setSslConfiguration(HttpClient::sslConfiguration(settings));
    // A redirect is not followed, so the headers with the token go to no other address. The 3xx
    // reply arrives as it is and counts as a failure in the handlers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt counts this timeout from the last progress of the transfer, so a slow but steady reply
    // never meets it. The total time is held by ReplyBounds.
    request.setTransferTimeout(kRequestTimeoutMs.get(settings));
    for (const auto& [name, value] : headers) {
        // Left out for multipart forms: Qt then writes its own Content-Type with the boundary, and
        // without that the parts could not be told apart.
        if (skipContentType && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
        request.setRawHeader(name, value);
    }
    return request;
}

// Holds a reply to its size limit and to the overall deadline: the limit
// is checked against the announced length as soon as the headers are in,
// and against the bytes received as they stream in; either breach, or the
// deadline, aborts the reply, whose completion then sees why.
class ReplyBounds : public QObject {
public:
    enum class Breach { None, TooLarge, Deadline };

    // The reply is the parent, so this object lives exactly as long as it needs to and the reply_
    // pointer stays valid. Negative settings become 0: a limit of 0 refuses the first byte, and a
    // deadline of 0 runs out as soon as the event loop turns.
    ReplyBounds(QNetworkReply* reply, Urls endpoint, qint64 limitBytes, int deadlineMs)
        : QObject(reply), reply_(reply), endpoint_(endpoint), limit_(std::max<qint64>(0, limitBytes)),
          deadlineMs_(std::max(0, deadlineMs)) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            // A reply without an announced length passes here and is held by the byte count below.
            if (length.isValid() && length.toLongLong() > limit_) breach(Breach::TooLarge, length.toLongLong());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            // The limit itself is still allowed: with a limit of 100, 100 bytes pass and 101
            // abort.
            if (received > limit_) breach(Breach::TooLarge, received);
        });
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] { breach(Breach::Deadline, 0); });
        deadline_.start(deadlineMs_);
    }

    Breach breached() const { return breached_; }

private:
    void breach(Breach why, qint64 bytes) {
        // The first breach stands. A reply that has finished is left alone, so a late deadline
        // cannot turn a complete reply into a failure.
        if (breached_ != Breach::None || reply_->isFinished()) return;
        // Must be set before abort(), which can run the finished handler before it returns; that
        // handler asks breached() for the reason.
        breached_ = why;
        deadline_.stop();
        if (why == Breach::TooLarge)
            qCWarning(lcServices).noquote() << what(endpoint_) << "reply given up: it passes" << limit_
                                       << "bytes (" << bytes << "announced or received)";
        else
            qCWarning(lcServices).noquote() << what(endpoint_) << "request given up: no complete reply within"
                                       << deadlineMs_ << "ms";
        reply_->abort();
    }

    QNetworkReply* reply_;
    Urls endpoint_;
    qint64 limit_;
    int deadlineMs_;
    QTimer deadline_;
    Breach breached_ = Breach::None;
};

// A POST whose headers are exactly the ones given: without its own
// "Content-Type" the body goes without one (no form type is made up).
QNetworkReply* postBytes(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& data) {
    return nam.sendCustomRequest(request, "POST", data);
}

// Runs the completion once, guarding the event loop against what it throws.
template <typename F, typename... A>
void finish(const F& done, A&&... args) {
    if (!done) return;
    try {
        done(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "request completion failed:" << e.what();
    } catch (...) {
        qCWarning(lcServices) << "request completion failed";
    }
}

}  // namespace

ApiManager::ApiManager(Auth& account, UserMessages& messages, Urls url, bool auth)
    : url(url), auth(auth), account_(&account), messages_(&messages) {}


bool ApiManager::wrapsForTouchPanel() const {
    return account_->isTouchPanel() && urls::server(url) == Servers::corvello;
}

void ApiManager::fillHeaders() {
    // Headers are made anew for each request, so whatever the list held before is dropped. With
    // auth false the request goes out with an empty list.
    headers.clear();
    if (!auth) return;
    try {
        // Built aside and taken over as a whole, so a missing user or a throw on the way leaves no
        // headers at all rather than half of them.
        Headers built;
        built.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        built.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
        built.append(qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*")));
        Auth& a = *account_;
        // A panel needs no logged-in user here and sends no Authorization header; the wrapped body
        // names the panel by its uid.
        if (!a.isTouchPanel()) {
            if (!a.user()) throw std::runtime_error("no logged-in user");
            built.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer " + a.bearerToken(urls::server(url)).toUtf8())));
        }
        headers = built;
    } catch (const std::exception& e) {
        qCInfo(lcServices).noquote() << what(url) << "sent without headers:" << e.what();
        headers.clear();
    }
}

// Keys and values are encoded separately, so that their own & and = cannot split the query: {"a
// b": "x&y", "n": 5} gives a%20b=x%26y&n=5. Anything but an object gives an empty query.
QByteArray ApiManager::encodeQuery(const Json& params) {
    QByteArray out;
    if (!params.is_object()) return out;
    for (const auto& [key, value] : params.items()) {
        if (!out.isEmpty()) out += '&';
        out += QByteArray::fromStdString(key).toPercentEncoding();
        out += '=';
        out += queryValue(value).toPercentEncoding();
    }
    return out;
}

// Joins pieces that are already encoded. The path "/a/b" with the extra segment "x/y" ends in
// /a/b/x%2Fy, so a slash inside an extra segment cannot add a level to the path.
QUrl ApiManager::requestUrl(const QString& path, const QStringList& extraSegments, bool withQuery) const {
    QByteArray encoded = "https://" + urls::host(urls::server(url), account_->settings()).toUtf8();
    QString p = path;
    if (!p.startsWith(u'/')) p.prepend(u'/');
    // The endpoint's path is a fixed text of plain segments; each is encoded
    // on its own so that the slashes stay separators.
    const QStringList segments = p.split(u'/');
    // Starts at 1 because the path begins with a slash, which makes the first piece of the split
    // empty.
    for (int i = 1; i < segments.size(); ++i) encoded += '/' + segments[i].toUtf8().toPercentEncoding();
    for (const QString& s : extraSegments) encoded += '/' + s.toUtf8().toPercentEncoding();
    if (withQuery && parameters && parameters->is_object() && !parameters->empty())
        encoded += '?' + encodeQuery(*parameters);
    // The text must be parsed as encoded; otherwise the percent signs written above could be
    // encoded a second time.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// Wraps the request for a panel: the uid stands outside in plain form, while the endpoint's path,
// the uid again and the parameters are enciphered into "data". The real endpoint has to be inside
// because the address is the common path. "data" is set to an empty text first, so both keys are
// there even if enciphering fails.
Json ApiManager::buildTPBody() const {
    const TouchPanelRegistration& reg = account_->tpRegistration();
    Json body = Json::object();
    body["uid"] = toStd(reg.uid);
    body["data"] = "";
    try {
        // Missing, empty or non-object parameters are replaced by a fixed pair, so the inner
        // "parameters" is always an object with content.
        Json params = (parameters && parameters->is_object() && !parameters->empty())
                          ? *parameters
                          : Json{{"hi", "hello"}};
        QString p = urls::path(url);
        // The inner path goes without its leading slash: "/a/b" becomes "a/b".
        if (p.startsWith(u'/')) p.remove(0, 1);
        Json inner = Json::object();
        inner["url"] = toStd(p);
        inner["uid"] = toStd(reg.uid);
        inner["command"] = 100;
        inner["parameters"] = std::move(params);
        const auto data = Cipher(reg.pk).encryptStringForServer(dumpCompactQ(inner));
        if (!data || data->isEmpty()) throw std::runtime_error("enciphering failed");
        body["data"] = toStd(*data);
    } catch (const std::exception& e) {
        qCWarning(lcServices).noquote() << what(url) << "touch-panel body not built:" << e.what();
    }
    return body;
}

// Sends a POST whatever method the endpoint table names, in one of three shapes: a multipart form
// if there are files, an empty body with the parameters in the query, or a JSON body. The
// completion gets the reply's text for a 2xx status and an empty text for failures.
void ApiManager::connect(ConnectOptions options, TextDone done) {
    const Settings& settings = account_->settings();
    fillHeaders();
    const bool tp = wrapsForTouchPanel();
    // A wrapped request needs a body even if the caller asked for none, since the real endpoint
    // and parameters travel there. The query is then left out of the address.
    const bool body = options.body || tp;
    const QString path = tp ? QString::fromLatin1(kDeviceRequestsPath) : urls::path(url);
    QStringList extra;
    if (!options.urlParam.isEmpty()) extra << options.urlParam;
    extra << options.urlSegments;
    const QUrl address = requestUrl(path, extra, !body);
    const Urls endpoint = url;
    QNetworkAccessManager& nam = HttpClient::manager();
    QNetworkReply* reply = nullptr;
    bool multipart = false;

    if (!files.empty()) {
        multipart = true;
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (std::size_t i = 0; i < files.size(); ++i) {
            QFile f(files[i].path);
            if (!f.open(QIODevice::ReadOnly)) {
                qCWarning(lcServices).noquote() << what(endpoint) << "file to send cannot be read";
                // The form has no parent until the reply exists, so it must be freed by hand on
                // this way out.
                delete form;
                // Queued, so that done runs after connect() has returned, as it does for a reply
                // from the network. Callers need not expect it in the middle of their call.
                QMetaObject::invokeMethod(&nam, [done] { finish(done, QString()); }, Qt::QueuedConnection);
                return;
            }
            QHttpPart part;
            // The parts are numbered from 0: a fileField of "f" gives f[0], f[1] and so on.
            QString name = fileField + u'[' + QString::number(i) + u']';
            QString fileName = files[i].name;
            // A quote would end the filename value early, so a"b.txt is sent as a_b.txt.
            fileName.replace(u'"', u'_');
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, fileName));
            // The content is copied into the part, since f closes at the end of this round while
            // the upload runs later.
            part.setBody(f.readAll());
            form->append(part);
        }
        reply = nam.post(makeRequest(settings, address, headers, true), form);
        // The form must last until the upload is over, so the reply owns it and frees it on its
        // own deletion.
        form->setParent(reply);
        if (onProgress) QObject::connect(reply, &QNetworkReply::uploadProgress, reply, onProgress);
    } else if (!body) {
        reply = postBytes(nam, makeRequest(settings, address, headers, false), QByteArray());
    } else {
        // Without parameters the body is the JSON text null, not an empty one.
        const Json payload = tp ? buildTPBody() : (parameters ? *parameters : Json());
        reply = postBytes(nam, makeRequest(settings, address, headers, false),
                          QByteArray::fromStdString(dumpCompact(payload)));
    }

    // Owned by the reply. The handler below may keep the plain pointer because it belongs to the
    // same reply. A replyLimitBytes set on this object goes before the general setting.
    const ReplyBounds* bounds = new ReplyBounds(reply, endpoint, replyLimitBytes.value_or(kReplyLimitBytes.get(settings)),
                                                kRequestDeadlineMs.get(settings));
    // Only a request that carried the user's credentials (the bearer token,
    // or the panel's wrapper) can learn from a 401 that they are no longer
    // good.
    const bool credentials =
        tp || std::any_of(headers.begin(), headers.end(), [](const auto& h) { return h.first == "Authorization"; });
    // this must not be captured: callers such as AccountServices::sharedItemDevices() let their
    // ApiManager go out of scope right after the call. The QPointers turn null when Auth or the
    // messages are destroyed.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, bounds, endpoint, done, multipart, credentials,
                                                              account = QPointer<Auth>(account_),
                                                              messages = QPointer<UserMessages>(messages_)] {
        reply->deleteLater();
        // The engine has gone (the program ends): nobody is left to answer.
        if (!account) return;
        // Checked before the status, because a reply aborted halfway may already carry a 200. The
        // reason was logged in breach().
        if (bounds->breached() != ReplyBounds::Breach::None) {
            finish(done, QString());
            return;
        }
        const int status = statusOf(reply);
        if (status == 0) {
            qCWarning(lcServices).noquote() << what(endpoint) << "request failed:" << errorName(reply->error());
            finish(done, QString());
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Qt also sets error() for statuses such as 404, so only the errors of a broken transfer
        // are picked out here; the rest is decided by the status below.
        if (reply->error() == QNetworkReply::RemoteHostClosedError ||
            reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError) {
            // The reply broke off before its end.
            qCWarning(lcServices).noquote() << what(endpoint) << "reply incomplete:" << errorName(reply->error());
            finish(done, QString());
            return;
        }
        QString text = decodeBody(reply, bytes);
        // Callers read an empty text as failure, so a reply without a body is stood for by its
        // reason phrase, such as "No Content" for a 204. Multipart requests keep the empty text.
        if (text.isEmpty() && !multipart)
            text = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const Servers server = urls::server(endpoint);
        if (status >= 200 && status <= 299) {
            finish(done, text);
            return;
        }
        qCInfo(lcServices).noquote() << what(endpoint) << "status" << status;
        if (status == 401) {
            // A 401 from another server does not touch the login.
            if (server == Servers::corvello && credentials) {
                if (account) account->logout();
            }
            else if (server == Servers::corvello)
                qCInfo(lcServices).noquote() << what(endpoint) << "refused a request without the user's token; still logged in";
        } else if (status == 403 || status == 422) {
            // Without readable messages the user sees the prefix text followed by the number, 403
            // or 422.
            QString message = collectErrors(text);
            if (message.isEmpty()) message = localText(texts::apiErrorCodePrefix) + QString::number(status);
            if (messages) messages->show(localText(texts::apiErrorTitle), message);
        } else if (status == 503) {
            if (messages) messages->show(localText(texts::apiMaintenanceTitle), localText(texts::apiMaintenanceText));
        }
        // Every status outside 200 to 299 ends here, after a logout or a message where one is due.
        // The caller gets the same empty text as for a lost connection.
        finish(done, QString());
    });
}

// Uses the method from the endpoint table, unlike connect(). A urlParam and a fileName, where
// given, become the last path segments in that order. The completion gets bytes only for a whole
// reply with status 200.
void ApiManager::download(QString urlParam, QString fileName, BytesDone done) {
    const Settings& settings = account_->settings();
    fillHeaders();
    const bool tp = wrapsForTouchPanel();
    const QString path = tp ? QString::fromLatin1(kDeviceRequestsPath) : urls::path(url);
    QStringList extra;
    if (!urlParam.isEmpty()) extra << urlParam;
    if (!fileName.isEmpty()) extra << fileName;
    const QNetworkRequest request = makeRequest(settings, requestUrl(path, extra, true), headers, false);
    QNetworkAccessManager& nam = HttpClient::manager();
    QNetworkReply* reply = nullptr;
    switch (urls::method(url)) {
    case UrlMethod::post: {
        const Json payload = tp ? buildTPBody() : (parameters ? *parameters : Json());
        reply = postBytes(nam, request, QByteArray::fromStdString(dumpCompact(payload)));
        break;
    }
    case UrlMethod::get: reply = nam.get(request); break;
    case UrlMethod::delete_: reply = nam.deleteResource(request); break;
    case UrlMethod::patch: reply = nam.sendCustomRequest(request, "PATCH"); break;
    }
    const Urls endpoint = url;
    const ReplyBounds* bounds =
        new ReplyBounds(reply, endpoint, kDownloadLimitBytes.get(settings), kRequestDeadlineMs.get(settings));
    if (onProgress) QObject::connect(reply, &QNetworkReply::downloadProgress, reply, onProgress);
    // The body goes to a temporary file as it arrives, so that the reply
    // holds no more than what the socket last delivered.
    auto* file = new QTemporaryFile(reply);
    if (!file->open()) {
        qCWarning(lcServices).noquote() << what(endpoint) << "download not started: no temporary file:"
                                   << file->errorString();
        reply->abort();
    }
    // Each readAll() empties the reply's buffer into the file. A short write, as on a full disk,
    // gives up the download.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, endpoint] {
        const QByteArray part = reply->readAll();
        if (file->isOpen() && file->write(part) != part.size()) {
            qCWarning(lcServices).noquote() << what(endpoint) << "download given up: the temporary file cannot be written:"
                                       << file->errorString();
            // Closed before the abort, so that the finished handler finds the file not open and
            // reports failure.
            file->close();
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, bounds, file, endpoint, done, account = QPointer<Auth>(account_)] {
        reply->deleteLater();
        if (!account) return;  // the engine has gone
        const int status = statusOf(reply);
        // Bytes may still be waiting when the reply finishes; they are written before the outcome
        // is judged, or the file could lack its end.
        const QByteArray rest = reply->readAll();
        const bool written = file->isOpen() && file->write(rest) == rest.size() && file->flush();
        // Only 200 counts, so a 204 or 206 fails although connect() would accept it. The seek
        // comes last because writing left the position at the end, where readAll() would find
        // nothing.
        if (bounds->breached() == ReplyBounds::Breach::None && written && status == 200 &&
            reply->error() == QNetworkReply::NoError && file->seek(0)) {
            finish(done, std::optional<QByteArray>(file->readAll()));
            return;
        }
        qCInfo(lcServices).noquote() << what(endpoint) << "download failed, status" << status
                                     << errorName(reply->error());
        // Failures are logged and answered with nullopt; no message is shown, and a 401 does not
        // log out here.
        finish(done, std::optional<QByteArray>());
    });
}

// Posts bytes held in memory as a form, with the parameters as fields ahead of the file part. The
// completion gets "OK" for status 200 and an empty text otherwise, not what the server wrote.
void ApiManager::uploadFile(const QString& name, const QByteArray& bytes, TextDone done) {
    const Settings& settings = account_->settings();
    fillHeaders();
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    if (parameters && parameters->is_object()) {
        for (const auto& [key, value] : parameters->items()) {
            QHttpPart field;
            field.setHeader(QNetworkRequest::ContentDispositionHeader,
                            QStringLiteral("form-data; name=\"%1\"").arg(toQString(key)));
            field.setBody(queryValue(value));
            form->append(field);
        }
    }
    QHttpPart filePart;
    QString safe = name;
    safe.replace(u'"', u'_');
    // The cleaned file name serves as both the field name and the filename, since arg() fills both
    // places marked %1.
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%1\"").arg(safe));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/txt"));
    filePart.setBody(bytes);
    form->append(filePart);

    QNetworkReply* reply =
        HttpClient::manager().post(makeRequest(settings, requestUrl(urls::path(url), {}, true), headers, true),
                                   form);
    form->setParent(reply);
    const Urls endpoint = url;
    // The pointer is not kept: the reply owns the object, and its abort() leaves an error on the
    // reply, which fails the check in the handler.
    new ReplyBounds(reply, endpoint, replyLimitBytes.value_or(kReplyLimitBytes.get(settings)),
                    kRequestDeadlineMs.get(settings));
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, endpoint, done, account = QPointer<Auth>(account_),
                      messages = QPointer<UserMessages>(messages_)] {
        reply->deleteLater();
        if (!account) return;  // the engine has gone
        const int status = statusOf(reply);
        // The body is read and dropped, as the outcome rests on the status and error alone.
        reply->readAll();
        if (status == 200 && reply->error() == QNetworkReply::NoError) {
            finish(done, QStringLiteral("OK"));
            return;
        }
        qCInfo(lcServices).noquote() << what(endpoint) << "upload failed, status" << status
                                     << errorName(reply->error());
        // Only 422 and 403 show the user a message; other failures reach the log and the
        // completion.
        if (status == 422 && messages)
            messages->show(localText(texts::apiUploadWarningTitle), localText(texts::apiUploadFailed));
        else if (status == 403 && messages)
            messages->show(localText(texts::apiUploadWarningTitle), localText(texts::apiUploadForbidden));
        finish(done, QString());
    });
}

}  // namespace mahal
