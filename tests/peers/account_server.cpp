#include "peers/account_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <stdexcept>

namespace mahal::test {
namespace {

using OJson = nlohmann::ordered_json;

// ---- certificates --------------------------------------------------------

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

CertPtr newCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "x509");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExt(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (ca) {
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert.get(), signer, NID_authority_key_identifier, "keyid");
        addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExt(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExt(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return cert;
}

void writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    check(f != nullptr, path.c_str());
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    check(ok, path.c_str());
}

// ---- AES-ECB with zero padding, as the account server uses it -------------

std::string aesEcb(const std::string& data, const std::string& key, bool encrypt) {
    const EVP_CIPHER* type = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                             : key.size() == 32 ? EVP_aes_256_ecb()
                                                : nullptr;
    if (!type) throw std::runtime_error("bad key length");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(data.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    bool ok = EVP_CipherInit_ex(ctx, type, nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                               reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) ==
                  1 &&
              EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw std::runtime_error("cipher failed");
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> unbase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t len = static_cast<std::size_t>(n);
    if (text.size() >= 1 && text[text.size() - 1] == '=') --len;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --len;
    out.resize(len);
    return out;
}

std::string zeroPad(std::string s) {
    while (s.size() % 16 != 0) s.push_back('\0');
    return s;
}

OJson paramsOf(const httplib::Request& req) {
    OJson p = OJson::object();
    for (const auto& [k, v] : req.params) p[k] = v;
    return p;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return v;
    return std::nullopt;
}

std::optional<std::string> RecordedRequest::queryValue(const std::string& key) const {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return std::nullopt;
}

TestCertificates TestCertificates::make(const std::string& folder) {
    KeyPtr caKey = newKey();
    CertPtr ca = newCert(caKey.get(), "Mahal Test CA", 1, nullptr, nullptr, true);
    KeyPtr key = newKey();
    CertPtr cert = newCert(key.get(), "127.0.0.1", 2, ca.get(), caKey.get(), false);
    TestCertificates c{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
    writePem(c.caFile, ca.get(), nullptr);
    writePem(c.certFile, cert.get(), nullptr);
    writePem(c.keyFile, nullptr, key.get());
    return c;
}

std::string AccountServer::sealToken(const std::string& token, const std::string& mobile) {
    return base64(aesEcb(zeroPad(token), base64(mobile), true));
}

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

AccountServer::AccountServer(const std::string& folder) : certs_(TestCertificates::make(folder)) {}

AccountServer::~AccountServer() { stop(); }

bool AccountServer::start(int port) {
    server_ = std::make_unique<httplib::SSLServer>(certs_.certFile.c_str(), certs_.keyFile.c_str());
    if (!server_->is_valid()) return false;
    // One request per connection, so that stopping never waits for an idle
    // keep-alive connection to time out.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_->Post(R"(/.*)", handler);
    server_->Get(R"(/.*)", handler);
    server_->Delete(R"(/.*)", handler);
    server_->Patch(R"(/.*)", handler);
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
    } else {
        if (!server_->bind_to_port("127.0.0.1", port)) return false;
        port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server that is already in its accept loop.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void AccountServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

QString AccountServer::hostSetting() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

void AccountServer::setReply(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    fixed_[path] = Fixed{status, std::move(body), std::move(contentType), false};
}

void AccountServer::setTruncated(const std::string& path) {
    std::lock_guard lock(mutex_);
    fixed_[path] = Fixed{200, {}, "application/json", true};
}

void AccountServer::clearReplies() {
    std::lock_guard lock(mutex_);
    fixed_.clear();
}

std::vector<RecordedRequest> AccountServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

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
    rec.rawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto& [k, v] : req.params) rec.query.emplace_back(k, v);
    for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    rec.body = req.body;
    for (const auto& [name, f] : req.files) rec.parts.push_back({f.name, f.filename, f.content_type, f.content});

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
                path = "/" + j.at("url").get<std::string>();
                params = j.at("parameters");
            }
        } catch (const std::exception&) {
            path.clear();
        }
    }
    requests_.push_back(rec);
    const auto fixed = fixed_.find(rec.path);
    if (fixed != fixed_.end()) {
        const Fixed f = fixed->second;
        lock.unlock();
        if (f.truncated) {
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

void AccountServer::serve(const std::string& path, const OJson& params, const RecordedRequest& rec,
                          httplib::Response& res) {
    auto json = [&res](int status, const OJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    auto param = [&params](const char* key) -> std::string {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return {};
    };
    const bool wrapped = rec.path == "/api/deviceRequests";
    auto authorised = [&] {
        if (wrapped) return true;
        const auto h = rec.header("Authorization");
        return h && *h == "Bearer " + account.token;
    };

    if (path == "/api/newCheckPhone") {
        if (param("mobile") != account.mobile) return json(422, {{"errors", {{"mobile", {"شماره نامعتبر است"}}}}});
        return json(200, {{"response", "sent"}, {"message", 120},
                          {"content", {{"email", account.email}, {"name", "کاربر"}, {"user_id", 7}}}});
    }
    if (path == "/api/mobileLogin") {
        if (param("mobile") != account.mobile || param("password") != account.code)
            return json(422, {{"errors", {{"password", {"کد وارد شده صحیح نیست"}}}}});
        return json(200, {{"token", sealToken(account.token, account.mobile)}});
    }
    if (!authorised()) return json(401, {{"message", "Unauthenticated."}});
    if (path == "/api/synchronization") return json(200, {{"user", syncUser}});
    if (path == "/api/building/users/employeeAccessTime")
        return json(200, {{"msg", "ok"}, {"minutes", employeeMinutes}});
    if (path == "/api/getStatus") return json(200, {{"mqVersion", 1}, {"messages", OJson::array()}});
    if (path.rfind("/api/building/items/shareItems/getSharedItemDevices/", 0) == 0)
        return json(200, {{"sharedItems", OJson::array()}});
    json(404, {{"message", "Not Found"}});
}

}  // namespace mahal::test
