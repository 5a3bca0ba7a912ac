#pragma once
// The bare form of the work a board frame costs, for the benchmarks' floors:
// its JSON text made with nlohmann, one AES-128-ECB context per direction
// keyed once and kept (as the program keeps its own), PKCS7 padding on the
// way out; on the way in the bytes after a header deciphered, cut after the
// last "}" and parsed. Only nlohmann and OpenSSL: none of the program's code.
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace mahal::bench {

class BareAes {
public:
    // key: 16 bytes (AES-128).
    explicit BareAes(const QByteArray& key) {
        if (key.size() != 16) throw std::invalid_argument("AES-128 takes a 16-byte key");
        const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
        for (int encrypt : {1, 0}) {
            EVP_CIPHER_CTX*& c = encrypt ? enc_ : dec_;
            c = EVP_CIPHER_CTX_new();
            EVP_CipherInit_ex(c, EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt);
            EVP_CIPHER_CTX_set_padding(c, 0);
        }
    }
    ~BareAes() {
        EVP_CIPHER_CTX_free(enc_);
        EVP_CIPHER_CTX_free(dec_);
    }
    BareAes(const BareAes&) = delete;
    BareAes& operator=(const BareAes&) = delete;

    // plain, PKCS7-padded and enciphered, appended to out.
    void encrypt(const char* plain, int n, QByteArray& out) {
        const int pad = 16 - n % 16;
        block_.resize(std::size_t(n + pad));
        std::memcpy(block_.data(), plain, std::size_t(n));
        std::memset(block_.data() + n, pad, std::size_t(pad));
        const qsizetype at = out.size();
        out.resize(at + n + pad);
        int w = 0;
        EVP_CipherUpdate(enc_, reinterpret_cast<unsigned char*>(out.data() + at), &w,
                         reinterpret_cast<const unsigned char*>(block_.data()), n + pad);
    }
    // Whole blocks deciphered into the kept buffer; returns its start.
    const char* decrypt(const char* in, int n) {
        n -= n % 16;
        block_.resize(std::size_t(n));
        int w = 0;
        EVP_CipherUpdate(dec_, reinterpret_cast<unsigned char*>(block_.data()), &w,
                         reinterpret_cast<const unsigned char*>(in), n);
        return block_.data();
    }
    int decrypted() const { return int(block_.size()); }

private:
    EVP_CIPHER_CTX* enc_ = nullptr;
    EVP_CIPHER_CTX* dec_ = nullptr;
    std::string block_;
};

// A board frame: flag 1, group, command, then the text enciphered.
inline QByteArray bareFrame(BareAes& aes, std::uint8_t group, std::uint8_t command, const std::string& json) {
    QByteArray out;
    out.reserve(qsizetype(json.size()) + 3 + 16);
    out.append(char(1));
    out.append(char(group));
    out.append(char(command));
    aes.encrypt(json.data(), int(json.size()), out);
    return out;
}

// The JSON of an enciphered board frame: the bytes after the three-byte
// header deciphered, cut after the last "}" (padding and blanks go), parsed.
inline nlohmann::ordered_json bareRead(BareAes& aes, const char* frame, int size) {
    if (size < 3) return nullptr;
    const char* text = aes.decrypt(frame + 3, size - 3);
    int end = aes.decrypted();
    while (end > 0 && text[end - 1] != '}') --end;
    return nlohmann::ordered_json::parse(text, text + end, nullptr, false);
}

}  // namespace mahal::bench
