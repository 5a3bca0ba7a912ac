/*
 * Answers an account API over HTTPS from data held in memory. Every routed request enters handle,
 * which records it, opens a panel's enciphered wrapper if there is one, and then sends either the
 * fixed reply set for the path or the answer serve works out. Edits are written into syncUser and
 * the maps beside it, so a later synchronisation returns them. One mutex guards this state: handle
 * holds it while serve and its helpers run, and the public accessors take it themselves and return
 * copies. A callback in onServed has to be set before start, which reads it when it sets up the
 * server.
 */
#include "peers/account_server.h"

#include "peers/https_listen.h"

#include "core/json.h"
#include "support/reference_aes.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <set>
#include <ctime>
#include <stdexcept>

namespace mahal::test {
namespace {

using OJson = nlohmann::ordered_json;

// ---- AES-ECB with zero padding, as the account server uses it -------------

std::string aesEcb(const std::string& data, const std::string& key, bool encrypt) {
    // Works on whole 16-byte blocks: sealToken pads its text first, and openText checks the length
    // before it gets here.
    return referenceEcb(QByteArray::fromStdString(key), QByteArray::fromStdString(data), encrypt, false)
        .toStdString();
}

// Three bytes become four characters, and EVP_EncodeBlock also writes a closing zero, hence the
// extra byte. For 11 bytes the buffer is 4 * 4 + 1 = 17; the call returns 16, and the resize drops
// the zero.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Gives none for empty text, a length that is not a multiple of four, or characters outside the
// alphabet.
std::optional<std::string> unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t len = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the bytes that stand for "=" as data, so one is taken off for each
    // sign. Sixteen characters ending in a single "=" decode to 12 and are cut to 11.
    if (text.size() >= 1 && text[text.size() - 1] == '=') --len;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --len;
    out.resize(len);
    return out;
}

// Fills up to the next multiple of 16: 20 bytes become 32, while 16 bytes and an empty text stay
// as they are. The original length is not stored, so openText finds the end by dropping zeros.
std::string zeroPad(std::string s) {
    while (s.size() % 16 != 0) s.push_back('\0');
    return s;
}

OJson paramsOf(const httplib::Request& req) {
    OJson p = OJson::object();
    // Values stay texts, and a name sent more than once keeps the last one met.
    for (const auto& [k, v] : req.params) p[k] = v;
    return p;
}

// A query text as a number (none when it is not one, "null" included).
std::optional<double> numberParam(const OJson& params, const char* key) {
    if (!params.contains(key) || !params[key].is_string()) return std::nullopt;
    try {
        std::size_t used = 0;
        const std::string text = params[key].get<std::string>();
        const double v = std::stod(text, &used);
        // stod stops at the first character it cannot use: "12abc" gives 12 with 3 of 5 characters
        // used, and is refused here.
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        // Empty text, words such as "null" and numbers out of range arrive here as exceptions.
        return std::nullopt;
    }
}

// A missing value and one that is not text both read as empty, so callers cannot tell them from an
// empty text.
std::string textParam(const OJson& params, const char* key) {
    return params.contains(key) && params[key].is_string() ? params[key].get<std::string>() : std::string();
}

// The record in list whose "id" is the text id, or null.
OJson* withId(OJson& list, const std::string& id) {
    if (!list.is_array()) return nullptr;
    // Ids are compared as decimal text, so "7" finds 7 but "07" does not. The pointer returned
    // leads into the list itself: writing through it edits the record, and it must not be used
    // after the list has grown or lost an entry.
    for (auto& e : list)
        if (e.is_object() && e.contains("id") && e["id"].is_number_integer() && std::to_string(e["id"].get<std::int64_t>()) == id)
            return &e;
    return nullptr;
}

// The alarm panels' users as the server keeps them: a user entry written
// with "plainPassword" gets its "password" enciphered as the token is, under
// the mobile number of that building user.
OJson withSecurityPasswords(OJson user) {
    // The argument is a copy, so the stored record keeps its "plainPassword" and is sealed afresh
    // for every synchronisation.
    if (!user.is_object() || !user.contains("buildings") || !user["buildings"].is_array()) return user;
    for (OJson& b : user["buildings"]) {
        if (!b.is_object() || !b.contains("items") || !b["items"].is_array()) continue;
        for (OJson& item : b["items"]) {
            if (!item.is_object() || !item.contains("options") || !item["options"].is_object()) continue;
            OJson& options = item["options"];
            if (!options.contains("users") || !options["users"].is_array()) continue;
            for (OJson& u : options["users"]) {
                if (!u.is_object() || !u.contains("plainPassword")) continue;
                std::string mobile;
                // An alarm user names a person of the same building by "user_id"; that person's
                // mobile number becomes the key.
                for (const OJson& person : b.value("users", OJson::array()))
                    if (person.is_object() && person.value("id", OJson()) == u.value("user_id", OJson()))
                        mobile = person.value("mobile", std::string());
                u["password"] = AccountServer::sealToken(u["plainPassword"].get<std::string>(), mobile);
                u.erase("plainPassword");
            }
        }
    }
    return user;
}

// A stair's configuration ("/api/building/items/stair/update/<item id>",
// a JSON body of five texts): kept in the item's options in syncUser, so
// the synchronisation that follows returns it. "error" for an item the
// user does not have or a body without the four whole-number texts and a
// type of the four names.
OJson stairUpdateAnswer(OJson& syncUser, const std::string& itemId, const std::string& body) {
    const OJson failed = {{"msg", "error"}};
    OJson values;
    try {
        values = OJson::parse(body);
    } catch (const std::exception&) {
        return failed;
    }
    // Valid JSON may still be a list or a bare value, which holds none of the named texts.
    if (!values.is_object()) return failed;
    auto whole = [&values](const char* key) -> std::optional<std::int64_t> {
        if (!values.contains(key) || !values[key].is_string()) return std::nullopt;
        const std::string text = values[key].get<std::string>();
        // Digits alone are let through, so signs, blanks and fractions are refused: "12" gives 12,
        // "-1" and "1.5" give none. The limit of 15 digits keeps stoll from overflowing.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 15) return std::nullopt;
        return std::stoll(text);
    };
    const std::string type = textParam(values, "type");
    const auto start = whole("start_sensor_id"), end = whole("end_sensor_id"), count = whole("stair_count"),
               on = whole("start_on");
    // The whole body is checked before anything is written, so a refused one leaves the item's
    // options untouched.
    if (!start || !end || !count || !on || (type != "rgb" && type != "dim" && type != "relay" && type != "single"))
        return failed;
    if (!syncUser.is_object() || !syncUser.contains("buildings") || !syncUser["buildings"].is_array()) return failed;
    for (OJson& b : syncUser["buildings"]) {
        if (!b.is_object() || !b.contains("items")) continue;
        OJson* item = withId(b["items"], itemId);
        if (!item) continue;
        // An item without an options object gets an empty one; other options it already has are
        // kept.
        if (!item->contains("options") || !(*item)["options"].is_object()) (*item)["options"] = OJson::object();
        OJson& o = (*item)["options"];
        o["start_sensor_id"] = *start;
        o["end_sensor_id"] = *end;
        o["type"] = type;
        o["stair_count"] = *count;
        o["start_on"] = *on;
        return OJson{{"msg", "ok"}};
    }
    return failed;
}

}  // namespace

// HTTP header names ignore case, so "authorization" finds "Authorization". The first match is
// returned. The casts are needed because tolower is undefined for negative char values.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return v;
    return std::nullopt;
}

// Unlike header names, keys must match in case. Of a repeated key the first value is returned.
std::optional<std::string> RecordedRequest::queryValue(const std::string& key) const {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

// The AES key is the base64 text of the mobile number, not the number itself: 11 digits encode to
// 16 characters, the length of an AES-128 key. The token is padded with zeros before it is
// enciphered and the result is base64 again.
std::string AccountServer::sealToken(const std::string& token, const std::string& mobile) {
    return base64(aesEcb(zeroPad(token), base64(mobile), true));
}

// Undoes base64, cipher and padding, but takes the key as given, where sealToken derives it from a
// mobile number. Any failure, a wrong length or an exception from the cipher included, gives none.
// Zeros that belonged to the end of the text are lost with the padding.
std::optional<std::string> AccountServer::openText(const std::string& text, const std::string& key) {
    try {
        const auto raw = unbase64(text);
        if (!raw || raw->size() % 16 != 0) return std::nullopt;
        std::string plain = aesEcb(*raw, key, false);
        while (!plain.empty() && plain.back() == '\0') plain.pop_back();
        return plain;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

AccountServer::AccountServer(const std::string& folder)
    : certs_(TestCertificates::make(QString::fromStdString(folder))) {}

// The listening thread has to be joined before the members go: destroying a std::thread that is
// still joinable ends the program.
AccountServer::~AccountServer() { stop(); }

// Makes a new server object each time, so it can be called again after stop; recorded requests and
// replies set earlier are kept. False means the certificate or key did not load, or that listening
// gave no port.
bool AccountServer::start(int port) {
    server_ = std::make_unique<httplib::SSLServer>(certs_.serverCert.toStdString().c_str(),
                                                   certs_.serverKey.toStdString().c_str());
    if (!server_->is_valid()) return false;
    // One request per connection, so that stopping never waits for an idle
    // keep-alive connection to time out.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    // The four routes match every path, so a request for an unknown endpoint is still recorded and
    // answered by handle.
    server_->Post(R"(/.*)", handler);
    server_->Get(R"(/.*)", handler);
    server_->Delete(R"(/.*)", handler);
    server_->Patch(R"(/.*)", handler);
    // The logger is installed if a callback is present at this moment. It runs after the response
    // has been written, and its record carries just the method, path and headers.
    if (onServed)
        server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            RecordedRequest rec;
            rec.method = req.method;
            // Without a "?" find returns npos, and substr then keeps the whole target.
            rec.path = req.target.substr(0, req.target.find('?'));
            for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
            onServed(rec, res.status);
        });
    port_ = listenHttps(*server_, thread_, port);
    return port_ != 0;
}

// The order matters: stop makes the listening call return, join waits for the thread to leave it,
// and then the server can be freed. Before a start, or on a second call, the checks make it do
// nothing.
void AccountServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// The port is known once start has succeeded, so ask for the text after that.
QString AccountServer::hostSetting() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

// Puts a fixed answer in front of the computed one for this path, given without its query. It
// holds for every later request until it is replaced or clearReplies is called.
void AccountServer::setReply(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    fixed_[path] = Fixed{status, std::move(body), std::move(contentType), false};
}

void AccountServer::setTruncated(const std::string& path) {
    std::lock_guard lock(mutex_);
    fixed_[path] = Fixed{200, {}, "application/json", true};
}

// Replaces both version and content; later uploads count on from the version given here.
void AccountServer::setRemotes(std::int64_t buildingId, std::int64_t version, std::string file) {
    std::lock_guard lock(mutex_);
    remotes_[buildingId] = RemotesCopy{version, std::move(file)};
}

std::optional<AccountServer::RemotesCopy> AccountServer::remotesOf(std::int64_t buildingId) const {
    std::lock_guard lock(mutex_);
    const auto it = remotes_.find(buildingId);
    if (it == remotes_.end()) return std::nullopt;
    return it->second;
}

// The key joins building and folder, as in "12/plans", and serve builds the same text to find it.
// A folder holds one file, so a second call replaces the first.
void AccountServer::setStoredFile(std::int64_t buildingId, const std::string& folder, StoredFile file) {
    std::lock_guard lock(mutex_);
    storedFiles_[std::to_string(buildingId) + "/" + folder] = std::move(file);
}

std::optional<AccountServer::StoredFile> AccountServer::storedFile(std::int64_t buildingId,
                                                                   const std::string& folder) const {
    std::lock_guard lock(mutex_);
    const auto it = storedFiles_.find(std::to_string(buildingId) + "/" + folder);
    if (it == storedFiles_.end()) return std::nullopt;
    return it->second;
}

// Returns a copy made under the lock, so a test can look at it while requests go on changing the
// record.
nlohmann::ordered_json AccountServer::userRecord() const {
    std::lock_guard lock(mutex_);
    return syncUser;
}

void AccountServer::clearReplies() {
    std::lock_guard lock(mutex_);
    fixed_.clear();
}

std::vector<RecordedRequest> AccountServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Takes the path itself or anything below it: "/api/tickets/answer" also finds
// "/api/tickets/answer/5", but not "/api/tickets/answers". Panel requests are found under the
// wrapper's path, since that is the one recorded. The lock is taken inside requests(), which hands
// over a copy.
std::vector<RecordedRequest> AccountServer::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : requests())
        if (r.path == path || r.path.rfind(path + "/", 0) == 0) out.push_back(r);
    return out;
}

void AccountServer::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    const auto q = req.target.find('?');
    rec.path = req.target.substr(0, q);
    // The query is kept undecoded here, beside the decoded pairs in rec.query.
    rec.rawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto& [k, v] : req.params) rec.query.emplace_back(k, v);
    for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    rec.body = req.body;
    for (const auto& [name, f] : req.files) rec.parts.push_back({f.name, f.filename, f.content_type, f.content});

    // Held until the reply is worked out, so requests are served one at a time and the helpers
    // under serve can use the shared data without locking.
    std::unique_lock lock(mutex_);
    OJson params = paramsOf(req);
    std::string path = rec.path;
    if (rec.path == "/api/deviceRequests") {
        // The touch-panel wrapper: {"uid", "data"}, "data" enciphered under the
        // panel's pk; the inner JSON names the endpoint.
        try {
            const auto outer = OJson::parse(req.body);
            const auto inner = openText(outer.at("data").get<std::string>(), panelPk);
            if (inner) {
                rec.innerJson = *inner;
                const auto j = OJson::parse(*inner);
                // The inner "url" comes without its leading slash: "api/synchronization" becomes
                // "/api/synchronization", and is then served like a direct request.
                path = "/" + j.at("url").get<std::string>();
                params = j.at("parameters");
            }
        } catch (const std::exception&) {
            // The path may already have been replaced when "parameters" turns out to be absent;
            // clearing it keeps a half-read request from being served. A text that does not open
            // at all leaves the outer path in place.
            path.clear();
        }
    }
    // Recorded before any answer is chosen, so refused and broken-off requests count too, and
    // after unwrapping, so innerJson is included.
    requests_.push_back(rec);
    // Looked up by the outer path: a fixed reply for an inner endpoint does not affect panel
    // requests, while one for "/api/deviceRequests" catches them all.
    const auto fixed = fixed_.find(rec.path);
    if (fixed != fixed_.end()) {
        // A copy, because the map may change as soon as the lock is released.
        const Fixed f = fixed->second;
        lock.unlock();
        if (f.truncated) {
            // Announces 4096 bytes but sends a few and then stops, so the client sees a body
            // shorter than its stated length, cut in the middle of a JSON text.
            res.set_content_provider(
                4096, "application/json",
                [](std::size_t, std::size_t, httplib::DataSink& sink) {
                    const char part[] = "{\"user\": {\"id\": 7, \"buil";
                    sink.write(part, sizeof(part) - 1);
                    return false;  // break the reply off
                });
            return;
        }
        res.status = f.status;
        if (!f.body.empty() || !f.contentType.empty()) res.set_content(f.body, f.contentType.c_str());
        return;
    }
    serve(path, params, rec, res);
}

// Tries the endpoints from top to bottom, and the first that matches answers. The order carries
// meaning: what stands before the 401 is reachable without a token, or checks it by itself, and
// what matches nowhere ends in the 404 at the bottom.
void AccountServer::serve(const std::string& path, const OJson& params, const RecordedRequest& rec,
                          httplib::Response& res) {
    // Returns nothing, so "return json(...)" both answers and leaves serve.
    auto json = [&res](int status, const OJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    auto param = [&params](const char* key) -> std::string {
        // The parameters of a panel request can be any JSON value, so the object check comes
        // first. A number sent as a number reads as empty text.
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return {};
    };
    const bool wrapped = rec.path == "/api/deviceRequests";
    auto authorised = [&] {
        // A panel request is not asked for a bearer token.
        if (wrapped) return true;
        const auto h = rec.header("Authorization");
        return h && *h == "Bearer " + account.token;
    };

    if (serveSettings(path, params, authorised(), res)) return;
    if (path == "/api/newCheckPhone") {
        if (param("mobile") != account.mobile) return json(422, {{"errors", {{"mobile", {"شماره نامعتبر است"}}}}});
        return json(200, {{"response", "sent"}, {"message", 120},
                          {"content", {{"email", account.email}, {"name", "کاربر"}, {"user_id", 7}}}});
    }
    if (path == "/api/mobileLogin") {
        if (param("mobile") != account.mobile || param("password") != account.code)
            return json(422, {{"errors", {{"password", {"کد وارد شده صحیح نیست"}}}}});
        // The login hands the token over sealed under the mobile number, while later requests must
        // carry it in plain form after "Bearer ".
        return json(200, {{"token", sealToken(account.token, account.mobile)}});
    }
    // The update check: no newer version than any the program has.
    if (path == "/api/checkVersion") return json(200, {{"version", "0.0.1"}});
    // A help page, as the help site serves it to the browser (no token).
    if (rec.method == "GET" && path.rfind("/helps/", 0) == 0) {
        res.status = 200;
        res.set_content("<!doctype html><html><head><meta charset=\"utf-8\"><title>Help</title></head>"
                        "<body><p>The demo's help page.</p></body></html>",
                        "text/html; charset=utf-8");
        return;
    }
    // The media host's files come without the token.
    if (rec.method == "GET" && serveMedia(path, res)) return;
    if (serveGuestLogin(path, params, rec, res)) return;
    if (!authorised()) return json(401, {{"message", "Unauthenticated."}});
    if (serveAccount(path, params, rec, res)) return;
    if (path == "/api/synchronization") return json(200, {{"user", withSecurityPasswords(syncUser)}});
    if (path == "/api/building/users/employeeAccessTime")
        return json(200, {{"msg", "ok"}, {"minutes", employeeMinutes}});
    // While serverSettings is null the condition fails and the path runs on to the checks below;
    // tickets works the same way.
    if (path == "/api/downloadConfig" && !serverSettings.is_null()) return json(200, serverSettings);
    if (path == "/api/getStatus") return json(200, {{"mqVersion", 1}, {"messages", OJson::array()}});
    if (path == "/api/tickets/index" && !tickets.is_null()) return json(200, tickets);
    if (path.rfind("/api/tickets/getConversation/", 0) == 0) {
        const int size = std::max(1, ticketPageSize);
        const int count = int(ticketMessages.size());
        // Rounds up, with at least one page: 45 messages at 20 a page give (45 + 19) / 20 = 3, and
        // page 3 holds indexes 40 to 44. A page past the last returns an empty list.
        const int last = std::max(1, (count + size - 1) / size);
        int page = 1;
        try {
            // A missing or unreadable page stays 1, and zero or less is raised to 1.
            page = std::max(1, std::stoi(param("page")));
        } catch (const std::exception&) {
        }
        OJson data = OJson::array();
        for (int i = (page - 1) * size; i < std::min(count, page * size); ++i) data.push_back(ticketMessages[i]);
        return json(200, {{"conversations", {{"current_page", page}, {"last_page", last}, {"data", data}}}});
    }
    if (path == "/api/tickets/answer" || path.rfind("/api/tickets/answer/", 0) == 0) {
        std::int64_t ticketId = 0;
        try {
            ticketId = std::stoll(param("ticket_id"));
        } catch (const std::exception&) {
        }
        // No ticket id, an unreadable one or 0 means the message opens a new ticket.
        if (ticketId == 0) ticketId = newTicketId;
        // Counted before the message is added: with three messages present the next gets 7003.
        const std::int64_t id = 7000 + std::int64_t(ticketMessages.size());
        OJson files = OJson::array();
        for (const RecordedPart& part : rec.parts) {
            // Uploads arrive as "files[0]", "files[1]" and so on; other form parts are passed
            // over.
            if (part.name.rfind("files[", 0) != 0) continue;
            const std::string address = "tickets/" + std::to_string(id) + "/" + part.filename;
            ticketFiles[address] = part.content;
            // File ids derive from the message id: the second file of message 7003 gets 70031.
            files.push_back({{"id", id * 10 + std::int64_t(files.size())}, {"ticket_conversation_id", id},
                             {"title", part.filename}, {"address", address}});
        }
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
        OJson message = {{"id", id}, {"ticket_id", ticketId}, {"user_id", ticketCrmUserId}, {"message", param("message")},
                         {"user_name", "کاربر"}, {"created_at", stamp}, {"files", files}};
        // The newest message goes first, so page 1 of the conversation starts with it.
        ticketMessages.insert(ticketMessages.begin(), message);
        return json(200, {{"ticketConversation", message}});
    }
    if (path.rfind("/api/tickets/download/", 0) == 0) {
        // /api/tickets/download/<message id>/<address, one encoded segment>
        const std::string rest = path.substr(std::string("/api/tickets/download/").size());
        // Cuts at the first slash and decodes the rest: "7003/tickets%2F7003%2Fa.png" gives
        // "tickets/7003/a.png", the key under which the answer stored the file. The false keeps a
        // plus sign as it is.
        const std::string address = httplib::detail::decode_url(rest.substr(rest.find('/') + 1), false);
        const auto file = ticketFiles.find(address);
        if (file == ticketFiles.end()) return json(404, {{"message", "Not Found"}});
        res.status = 200;
        res.set_content(file->second, "application/octet-stream");
        return;
    }
    // The buildings' shared stores (the caller holds the lock).
    const auto buildingId = [&]() -> std::optional<std::int64_t> {
        try {
            return std::stoll(param("building_id"));
        } catch (const std::exception&) {
            // Without a readable building id the endpoints below that test for one are skipped.
            return std::nullopt;
        }
    }();
    auto filePart = [&rec](const std::string& field) -> const RecordedPart* {
        for (const auto& part : rec.parts)
            if (part.name == field) return &part;
        return nullptr;
    };
    auto bytes = [&res](const std::string& content) {
        res.status = 200;
        res.set_content(content, "application/octet-stream");
    };
    if (serveIRDatabase(path, params, rec, res)) return;
    if (path == "/api/remotes/getRemotesVersion" && buildingId) {
        const auto it = remotes_.find(*buildingId);
        res.status = 200;
        // The body is the bare number, with 0 for a building that has no copy.
        res.set_content(std::to_string(it == remotes_.end() ? 0 : it->second.version), "application/json");
        return;
    }
    if (path == "/api/remotes/downloadRemotes" && buildingId) {
        const auto it = remotes_.find(*buildingId);
        // The version asked for must be the stored one, so a client holding an outdated number
        // gets 404 rather than a different file.
        if (it == remotes_.end() || std::to_string(it->second.version) != param("version"))
            return json(404, {{"message", "Not Found"}});
        return bytes(it->second.file);
    }
    if (path == "/api/remotes/uploadRemotes" && buildingId) {
        const RecordedPart* part = filePart("remotes");
        if (!part) return json(422, {{"errors", {{"remotes", {"فایل ارسال نشده است"}}}}});
        // The first upload for a building creates its entry. The version goes up by one each time,
        // which is how other clients learn through getRemotesVersion that there is something to
        // fetch.
        auto& copy = remotes_[*buildingId];
        copy.version += 1;
        copy.file = part->content;
        return json(200, {{"msg", "ok"}, {"version", copy.version}});
    }
    if (serveBackups(path, params, rec, res)) return;
    const std::string folderKey = buildingId ? std::to_string(*buildingId) + "/" + param("folder_name") : "";
    if (path == "/api/building/apiStorage/getFilesInDirectory" && buildingId) {
        OJson files = OJson::array();
        // The list has one name or none, as a folder keeps a single file.
        if (const auto it = storedFiles_.find(folderKey); it != storedFiles_.end()) files.push_back(it->second.name);
        return json(200, {{"ok", "ok"}, {"files", files}});
    }
    if (path == "/api/building/apiStorage/downloadFile" && buildingId) {
        const auto it = storedFiles_.find(folderKey);
        if (it == storedFiles_.end()) return json(404, {{"message", "Not Found"}});
        return bytes(it->second.content);
    }
    if (path == "/api/building/apiStorage/saveFile" && buildingId) {
        const RecordedPart* part = filePart("file");
        if (!part) return json(422, {{"errors", {{"file", {"فایل ارسال نشده است"}}}}});
        const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm local{};
        localtime_r(&now, &local);
        char name[40];
        // The file is named by the local time of saving, and the name the client sent is not used.
        // Its 24 characters fit the buffer.
        std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S.data", &local);
        storedFiles_[folderKey] = StoredFile{name, part->content};
        return json(200, {{"ok", "ok"}});
    }
    // The first prefix covers both shareItemVerifyCode and shareItemConfirmation; serveSharing
    // tells them apart.
    if (path.rfind("/api/building/items/shareItems/shareItem", 0) == 0 ||
        path.rfind("/api/building/items/shareItems/destroy/", 0) == 0)
        return serveSharing(path, rec, res);
    if (path.rfind("/api/building/items/shareItems/getSharedItemDevices/", 0) == 0)
        return json(200, {{"sharedItems", OJson::array()}});
    if (path == "/api/Helps/tagSearch") {
        const auto entries = helpEntries.find(param("tag"));
        return json(200, entries == helpEntries.end() ? OJson::array() : entries->second);
    }
    if (serveGuests(path, params, res)) return;
    if (serveSecurity(path, params, res)) return;
    if (serveGsm(path, params, res)) return;
    if (serveCameras(path, params, res)) return;
    if (serveMusic(path, params, res)) return;
    // None means the path is not a structure edit and the search goes on. A refused edit is an
    // answer too, sent with status 200 and "error" in its "msg".
    if (const auto reply = editStructure(path, params, rec)) return json(200, *reply);
    if (const std::string stairPath = "/api/building/items/stair/update/"; path.rfind(stairPath, 0) == 0)
        return json(200, stairUpdateAnswer(syncUser, path.substr(stairPath.size()), rec.body));
    if (path.rfind("/api/building/floors/displayImage/", 0) == 0) {
        const std::string key = httplib::detail::decode_url(path.substr(std::string("/api/building/floors/displayImage/").size()), false);
        const auto plan = floorPlans.find(key);
        if (plan == floorPlans.end()) return json(404, {{"message", "Not Found"}});
        res.status = 200;
        res.set_content(plan->second, "image/png");
        return;
    }
    json(404, {{"message", "Not Found"}});
}

// Item sharing (the caller holds the lock): <endpoint>/<one id>.
void AccountServer::serveSharing(const std::string& path, const RecordedRequest& rec, httplib::Response& res) {
    auto json = [&res](int status, const OJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    const std::string prefix = "/api/building/items/shareItems/";
    const std::string rest = path.substr(prefix.size());
    const auto slash = rest.find('/');
    // Splits "destroy/42" into the endpoint "destroy" and the id 42. What the id means depends on
    // the endpoint: a building for the first two, a share for destroy. With no slash the whole
    // rest is the endpoint and the id is 0.
    const std::string endpoint = rest.substr(0, slash);
    std::int64_t id = 0;
    try {
        id = slash == std::string::npos ? 0 : std::stoll(rest.substr(slash + 1));
    } catch (const std::exception&) {
        return json(404, {{"message", "Not Found"}});
    }
    OJson& buildings = syncUser["buildings"];
    auto building = [&buildings](std::int64_t bid) -> OJson* {
        // Indexing a record without "buildings" creates a null entry, which is why the array check
        // is needed.
        if (!buildings.is_array()) return nullptr;
        for (OJson& b : buildings)
            if (b.is_object() && b.value("id", std::int64_t(0)) == bid) return &b;
        return nullptr;
    };
    if (endpoint == "shareItemVerifyCode") {
        if (!building(id)) return json(422, {{"errors", {{"building", {"ساختمان یافت نشد"}}}}});
        return json(200, {{"msg", "ok"}});
    }
    if (endpoint == "shareItemConfirmation") {
        OJson body;
        try {
            body = OJson::parse(rec.body);
        } catch (const std::exception&) {
            return json(422, {{"errors", {{"body", {"بدنه نامعتبر است"}}}}});
        }
        if (body.value("code", std::string()) != shareVerifyCode)
            return json(422, {{"errors", {{"code", {"کد تایید صحیح نیست"}}}}});
        // The path names the building that gives the items, the body the one that receives them;
        // both must be in the same user record.
        OJson* source = building(id);
        OJson* dest = body.contains("dest_building_id") && body["dest_building_id"].is_number_integer()
                          ? building(body["dest_building_id"].get<std::int64_t>())
                          : nullptr;
        if (!source || !dest || !body.contains("shared_list") || !body["shared_list"].is_array())
            return json(422, {{"errors", {{"building", {"ساختمان یافت نشد"}}}}});
        int rows = 0;
        for (const OJson& row : body["shared_list"]) {
            // Rows without a whole-number item id are skipped and do not count in "totalRows".
            if (!row.is_object() || !row.contains("item_id") || !row["item_id"].is_number_integer()) continue;
            const std::int64_t itemId = row["item_id"].get<std::int64_t>();
            // The same share, under one id, goes into the receiver's "sharedItems" and the giver's
            // "sharedOutItems", so that destroy can remove both by that id.
            OJson share = {{"id", nextSharedItemId++}, {"dest_region_id", 0}, {"item_id", itemId},
                           {"building_id", id}, {"item_type_id", 0}, {"device_id", 0}, {"item_on", 0},
                           {"src_building_name", source->value("name", std::string())},
                           {"name", row.value("name", std::string())}};
            try {
                // The region comes as text; if it cannot be read, the 0 set above stays.
                share["dest_region_id"] = std::stoll(row.value("dest_region_id", std::string("0")));
            } catch (const std::exception&) {
            }
            if (source->contains("items") && (*source)["items"].is_array())
                for (const OJson& item : (*source)["items"])
                    if (item.is_object() && item.value("id", std::int64_t(0)) == itemId) {
                        // Type and device are copied from the giver's item, and remain 0 if it
                        // does not list that item.
                        share["item_type_id"] = item.value("item_type_id", std::int64_t(0));
                        share["device_id"] = item.value("device_id", std::int64_t(0));
                    }
            (*dest)["sharedItems"].push_back(share);
            (*source)["sharedOutItems"].push_back(share);
            ++rows;
        }
        return json(200, {{"msg", "ok"}, {"totalRows", rows}});
    }
    if (endpoint == "destroy") {
        bool found = false;
        if (buildings.is_array())
            for (OJson& b : buildings)
                for (const char* list : {"sharedItems", "sharedOutItems"}) {
                    if (!b.contains(list) || !b[list].is_array()) continue;
                    // Builds a new list of the shares to keep, because erasing while walking the
                    // list would upset the loop. The search goes on after a match, since the other
                    // building holds its own entry.
                    OJson kept = OJson::array();
                    for (const OJson& s : b[list])
                        if (s.value("id", std::int64_t(0)) == id)
                            found = true;
                        else
                            kept.push_back(s);
                    b[list] = kept;
                }
        res.status = found ? 200 : 404;
        res.set_content(found ? "ok" : "not found", "text/plain");
        return;
    }
    json(404, {{"message", "Not Found"}});
}

// The building's structure as the management page edits it: floors renamed,
// regions stored (a new one made on its floor), regions destroyed unless an
// item is in them, items renamed, moved and their log switched. The edits
// change syncUser, so a synchronisation afterwards returns them. None: not
// one of these paths (or no such building).
std::optional<OJson> AccountServer::editStructure(const std::string& path, const OJson& params,
                                                 const RecordedRequest& rec) {
    static const std::set<std::string> paths = {"/api/building/floors/store",    "/api/building/regions/store",
                                                "/api/building/regions/destroy", "/api/building/items/moveItem",
                                                "/api/building/items/update",    "/api/building/items/renameItemGroup"};
    // None sends serve on to its later endpoints; from here on a refusal is the "error" reply
    // instead.
    if (!paths.count(path)) return std::nullopt;
    const OJson failed = {{"msg", "error"}};
    if (!syncUser.is_object() || !syncUser.contains("buildings")) return failed;
    OJson& buildings = syncUser["buildings"];
    auto buildingOf = [&](const std::string& id) { return withId(buildings, id); };
    if (path == "/api/building/regions/destroy") {
        // The region's building is the one that lists it.
        for (auto& b : buildings) {
            if (!b.is_object() || !b.contains("regions")) continue;
            OJson* region = withId(b["regions"], textParam(params, "id"));
            if (!region) continue;
            const std::int64_t regionId = (*region)["id"].get<std::int64_t>();
            // A region still used by an item is left in place and reported as "exists".
            for (const auto& item : b.value("items", OJson::array()))
                if (item.is_object() && item.value("region_id", std::int64_t(-1)) == regionId) return OJson{{"msg", "exists"}};
            auto& list = b["regions"];
            for (std::size_t i = 0; i < list.size(); ++i)
                if (&list[i] == region) {
                    list.erase(i);
                    break;
                }
            return OJson{{"msg", "ok"}};
        }
        return failed;
    }
    OJson* b = buildingOf(textParam(params, "building_id"));
    if (!b) return failed;
    if (path == "/api/building/floors/store") {
        OJson* floor = withId((*b)["floors"], textParam(params, "floor_id"));
        if (!floor) return failed;
        (*floor)["name"] = textParam(params, "name");
        for (const RecordedPart& part : rec.parts) {
            if (part.name != "image[0]") continue;
            // The count of stored plans makes the name: with two stored, a picture for floor 3
            // becomes "floor-3-3.png" under the key "3/floor-3-3.png". The floor keeps just the
            // name.
            const std::string name = "floor-" + textParam(params, "floor_id") + "-" + std::to_string(floorPlans.size() + 1) + ".png";
            floorPlans[textParam(params, "floor_id") + "/" + name] = part.content;
            (*floor)["image"] = name;
            return OJson{{"msg", "ok"}, {"image", name}};
        }
        return OJson{{"msg", "ok"}};
    }
    if (path == "/api/building/regions/store") {
        OJson& regions = (*b)["regions"];
        if (!regions.is_array()) regions = OJson::array();
        // An "id" means an edit and must exist in this building; without one a new region is made.
        OJson* region = params.contains("id") ? withId(regions, textParam(params, "id")) : nullptr;
        if (params.contains("id") && !region) return failed;
        if (!region) {
            std::int64_t next = nextRegionId;
            // Stays above every id in use: with nextRegionId at 100 and regions 5 and 120, the new
            // one gets 121.
            for (const auto& r : regions) next = std::max(next, r.value("id", std::int64_t(0)) + 1);
            const auto floorId = numberParam(params, "floor_id");
            // Checked before the region is added, so a request without a floor leaves no nameless
            // entry behind.
            if (!floorId) return failed;
            regions.push_back({{"id", next}, {"floor_id", std::int64_t(*floorId)}, {"name", ""}, {"x", 0.0}, {"y", 0.0},
                               {"checked", false}});
            // Taken after push_back, which may move the entries in memory.
            region = &regions.back();
        }
        (*region)["name"] = textParam(params, "name");
        // An absent position ("null") keeps what the region had.
        if (const auto x = numberParam(params, "x")) (*region)["x"] = *x;
        // Each coordinate stands alone: sending one of them moves the region along that axis.
        if (const auto y = numberParam(params, "y")) (*region)["y"] = *y;
        return OJson{{"msg", "ok"}, {"region", *region}};
    }
    if (path == "/api/building/items/renameItemGroup" || path == "/api/building/items/update") {
        // A rename: the item's or the group's name, nothing else.
        OJson* named = withId((*b)[path == "/api/building/items/update" ? "items" : "itemGroups"], textParam(params, "id"));
        if (!named) return failed;
        (*named)["name"] = textParam(params, "name");
        return OJson{{"msg", "ok"}};
    }
    OJson* item = withId((*b)["items"], textParam(params, "id"));
    const auto regionId = numberParam(params, "region_id");
    // Both are checked before the first write, so a refused move changes nothing. On success name,
    // region and log are all replaced; a log other than "1", or none, is stored as 0.
    if (!item || !regionId) return failed;
    (*item)["name"] = textParam(params, "name");
    (*item)["region_id"] = std::int64_t(*regionId);
    (*item)["log"] = textParam(params, "log") == "1" ? 1 : 0;
    return OJson{{"msg", "ok"}};
}

}  // namespace mahal::test
