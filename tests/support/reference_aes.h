#pragma once
// AES-ECB straight through OpenSSL's EVP interface, independent of the
// project's cipher, so tests check bytes against the standard and not only
// against the code under test. pkcs7: OpenSSL's own padding (added when
// enciphering, checked and removed when deciphering).

#include <QByteArray>

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace mahal::test {

inline QByteArray referenceEcb(const QByteArray& key, const QByteArray& data, bool encrypt,
                               bool pkcs7) {
    const EVP_CIPHER* c = key.size() == 16   ? EVP_aes_128_ecb()
                          : key.size() == 24 ? EVP_aes_192_ecb()
                          : key.size() == 32 ? EVP_aes_256_ecb()
                                             : nullptr;
    if (!c) throw std::invalid_argument("reference AES: bad key length");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                       &EVP_CIPHER_CTX_free);
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), c, nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("reference AES: init failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
    QByteArray out(data.size() + 32, '\0');
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1)
        throw std::runtime_error("reference AES: update/final failed");
    out.resize(n + tail);
    return out;
}

// The same through contexts kept per key and direction on the calling thread
// (a peer enciphers every frame and chunk under one board key): the key
// schedule is made once, each call only resets the context.
inline QByteArray keptReferenceEcb(const QByteArray& key, const QByteArray& data, bool encrypt, bool pkcs7) {
    const EVP_CIPHER* c = key.size() == 16   ? EVP_aes_128_ecb()
                          : key.size() == 24 ? EVP_aes_192_ecb()
                          : key.size() == 32 ? EVP_aes_256_ecb()
                                             : nullptr;
    if (!c) throw std::invalid_argument("reference AES: bad key length");
    using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    thread_local std::map<std::pair<QByteArray, bool>, Ctx> kept;
    if (kept.size() > 64) kept.clear();
    auto it = kept.find({key, encrypt});
    if (it == kept.end()) {
        Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
        if (!ctx || EVP_CipherInit_ex(ctx.get(), c, nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
            throw std::runtime_error("reference AES: init failed");
        it = kept.emplace(std::make_pair(key, encrypt), std::move(ctx)).first;
    } else if (EVP_CipherInit_ex(it->second.get(), nullptr, nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1) {
        kept.erase(it);
        throw std::runtime_error("reference AES: reset failed");
    }
    EVP_CIPHER_CTX* ctx = it->second.get();
    EVP_CIPHER_CTX_set_padding(ctx, pkcs7 ? 1 : 0);
    QByteArray out(data.size() + 32, Qt::Uninitialized);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1) {
        kept.erase(it);
        throw std::runtime_error("reference AES: update/final failed");
    }
    out.resize(n + tail);
    return out;
}

}  // namespace mahal::test
