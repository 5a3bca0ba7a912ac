/*
 * Turns a key text into AES key bytes and runs whole blocks through OpenSSL in ECB mode. The text
 * and byte operations pad or decode their input and then meet in Contexts::runInto, which holds
 * one OpenSSL context per direction behind a lock. Copies of a Cipher share these contexts, which
 * works because the key is fixed at construction. Failures travel as CipherError; the operations
 * that return an optional catch it, log it and give nothing back.
 */
#include "core/cipher.h"

#include "core/log/categories.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <QHash>

#include <limits>
#include <memory>
#include <mutex>

namespace mahal {
namespace {

// True for an empty text as well; the constructor calls it with exactly 32 characters.
bool isHex(const QString& s) {
    for (QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// The length is in bytes. nullptr marks one that AES lacks, which checkInput turns into an error
// before a context is made.
const EVP_CIPHER* ecbFor(qsizetype keyLength) {
    switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: return nullptr;
    }
}

// The first queued OpenSSL error as text; the queue is emptied so that a later
// failure never reports a stale error.
std::string opensslError() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown OpenSSL error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}

// Runs ahead of the shortcuts for empty data, so a bad key length is reported even when there is
// nothing to process.
void checkInput(const QByteArray& key, qsizetype size) {
    if (!ecbFor(key.size()))
        throw CipherError("invalid key length " + std::to_string(key.size()) +
                          " (AES takes 16, 24 or 32 bytes)");
    if (size % 16 != 0)
        throw CipherError("input length " + std::to_string(size) + " is not a multiple of the 16-byte block");
    // EVP_CipherUpdate counts in int, so a larger size would be cut by the cast in runInto.
    if (size > std::numeric_limits<int>::max() - 16)
        throw CipherError("input of " + std::to_string(size) + " bytes is too long");
}

}  // namespace

// One context per direction, its key schedule made on first use and kept.
struct Cipher::Contexts {
    struct CtxFree {
        void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    };
    // Guards both contexts and is held for the whole update, so enciphering and deciphering with
    // one key also wait for each other.
    std::mutex lock;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> encrypt, decrypt;

    QByteArray run(const QByteArray& key, const QByteArray& data, bool forEncrypt) {
        checkInput(key, data.size());
        if (data.isEmpty()) return {};
        // Without padding the output is exactly as long as the input, so it is sized up front and
        // need not be filled first.
        QByteArray out(data.size(), Qt::Uninitialized);
        runInto(key, data.constData(), data.size(), out.data(), forEncrypt);
        return out;
    }

    void runInto(const QByteArray& key, const char* data, qsizetype size, char* out, bool forEncrypt) {
        checkInput(key, size);
        if (size == 0) return;
        std::lock_guard<std::mutex> hold(lock);
        auto& ctx = forEncrypt ? encrypt : decrypt;
        if (!ctx) {
            // Kept in a local until fully set up: a failed init frees it, and the next call tries
            // again from the start.
            std::unique_ptr<EVP_CIPHER_CTX, CtxFree> made(EVP_CIPHER_CTX_new());
            if (!made) throw CipherError("cannot create cipher context");
            const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
            // ECB takes no IV, hence the null. The key is read only here; later calls reuse its
            // schedule.
            if (EVP_CipherInit_ex(made.get(), ecbFor(key.size()), nullptr, k, nullptr, forEncrypt ? 1 : 0) != 1)
                throw CipherError(opensslError());
            // With padding on, deciphering would hold back the last block for a final step and the
            // length check below would fail.
            EVP_CIPHER_CTX_set_padding(made.get(), 0);  // padding is ours, never removed
            ctx = std::move(made);
        }
        // Whole blocks, no padding, no chaining: one update takes them all
        // and leaves the context as it was, ready for the next call (there
        // is nothing for a final step to add).
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out), &written,
                             reinterpret_cast<const unsigned char*>(data), static_cast<int>(size)) != 1 ||
            written != static_cast<int>(size)) {
            const std::string why = written != static_cast<int>(size) ? "short cipher output" : opensslError();
            // Dropped so that the next call builds a new context instead of going on with one in
            // an unknown state.
            ctx.reset();
            throw CipherError(why);
        }
    }
};

// The text decides the AES size: 32 hex digits give 16 bytes (AES-128), 24 ASCII letters give 24
// (AES-192), and 16 letters of two UTF-8 bytes each give 32 (AES-256).
Cipher::Cipher(const QString& keyText) {
    if (keyText.size() == 32) {
        // fromHex skips characters that are not hex digits, so without this check a mistyped key
        // would silently become a shorter one.
        if (!isHex(keyText)) throw CipherError("a 32-character key must be hexadecimal");
        key_ = QByteArray::fromHex(keyText.toLatin1());
    } else {
        key_ = keyText.toUtf8();
    }
    contexts_ = std::make_shared<Contexts>();
}

Cipher Cipher::forKey(const QString& keyText) {
    // Keyed by the key text; bounded, so that keys no longer in use cannot
    // pile up (the table starts afresh when full).
    constexpr qsizetype kMaxKept = 512;
    static std::mutex lock;
    static QHash<QString, Cipher> kept;
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto it = kept.constFind(keyText);
        if (it != kept.constEnd()) return *it;
    }
    Cipher made(keyText);  // throws for a bad key: never kept
    // Two threads may both get here with the same new key. The later insert replaces the earlier,
    // whose copies go on working with their own contexts.
    std::lock_guard<std::mutex> hold(lock);
    // This drops only the table's copies; a Cipher already handed out keeps its contexts alive
    // through the shared pointer.
    if (kept.size() >= kMaxKept) kept.clear();
    kept.insert(keyText, made);
    return made;
}

// 13 bytes gain three bytes of value 3, and 16 bytes gain a whole block of sixteen 16s, so the
// result is never empty.
QByteArray Cipher::pkcs7Pad(QByteArrayView data) {
    const int n = 16 - static_cast<int>(data.size() % 16);
    QByteArray out;
    out.reserve(data.size() + n);
    out.append(data);
    out.append(n, static_cast<char>(n));
    return out;
}

// 13 bytes gain three zeros; whole blocks, and empty data too, come back unchanged.
QByteArray Cipher::zeroPad(const QByteArray& data) {
    const qsizetype rest = data.size() % 16;
    if (rest == 0) return data;
    QByteArray out = data;
    out.append(16 - rest, '\0');
    return out;
}

QByteArray Cipher::encryptBlocks(const QByteArray& data) const { return contexts_->run(key_, data, true); }

QByteArray Cipher::decryptBlocks(const QByteArray& data) const { return contexts_->run(key_, data, false); }

void Cipher::decryptBlocksInto(const char* data, qsizetype size, char* out) const {
    contexts_->runInto(key_, data, size, out, false);
}

std::optional<QString> Cipher::encryptText(const QByteArray& padded, const char* what) const {
    try {
        return QString::fromLatin1(encryptBlocks(padded).toBase64());
    } catch (const std::exception& e) {
        qCWarning(lcCore).noquote() << what << e.what();
        return std::nullopt;
    }
}

std::optional<QString> Cipher::encryptString(const QString& text) const {
    return encryptText(pkcs7Pad(text.toUtf8()), "Error encrypting:");
}

std::optional<QByteArray> Cipher::encryptUtf8(QByteArrayView utf8) const {
    try {
        return encryptBlocks(pkcs7Pad(utf8)).toBase64();
    } catch (const std::exception& e) {
        qCWarning(lcCore).noquote() << "Error encrypting:" << e.what();
        return std::nullopt;
    }
}

std::optional<QString> Cipher::encryptStringForServer(const QString& text) const {
    return encryptText(zeroPad(text.toUtf8()), "Error encrypting for server:");
}

std::optional<QString> Cipher::encryptStringWithZeroPadding(const QString& text) const {
    return encryptText(zeroPad(text.toUtf8()), "Error encrypting:");
}

QByteArray Cipher::encrypt(const QByteArray& plain) const { return encryptBlocks(pkcs7Pad(plain)); }

QString Cipher::decryptBase64(const QString& base64) const {
    // Standard alphabet with "=" padding: a text whose length is not a multiple
    // of four is truncated or unpadded, and is refused rather than decoded in part.
    const QByteArray ascii = base64.toLatin1();
    if (ascii.size() % 4 != 0) throw CipherError("malformed Base64 text (length is not a multiple of 4)");
    // Strict on purpose: the default decoding passes over foreign characters and would give wrong
    // bytes instead of an error.
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw CipherError("malformed Base64 text");
    // The view carries its length, so zero bytes come through as U+0000, where zeroPaddedValue can
    // cut.
    return QString::fromUtf8(QByteArrayView(decryptBlocks(*decoded)));
}

QString Cipher::decrypt(const QByteArray& cipherText) const {
    return QString::fromUtf8(QByteArrayView(decryptBlocks(cipherText)));
}

// ECB deciphers each block on its own, so zeros added to a short last block do not touch the ones
// before it. 20 bytes in give 32 out.
QByteArray Cipher::decryptBytes(const QByteArray& cipherText) const {
    return decryptBlocks(zeroPad(cipherText));
}

namespace cipher_trim {

// Padding bytes, whether zeros or the values 1 to 16, are never a bracket, so the last closing one
// ends the JSON: {"ab":1} followed by eight bytes of value 8 loses just those eight.
QString json(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QChar close = t.front() == u'[' ? u']' : u'}';
    const qsizetype at = t.lastIndexOf(close);
    return at < 0 ? QString() : t.left(at + 1);
}

QString zeroPaddedValue(const QString& text) {
    const qsizetype at = text.indexOf(QChar(0));
    return (at < 0 ? text : text.left(at)).trimmed();
}

// Removes the two characters wherever they stand and keeps what follows, while zeroPaddedValue
// drops everything from the first U+0000 on.
QString zeroPaddedJson(const QString& text) {
    QString t = text;
    t.remove(QChar(0));
    t.remove(QChar(8));
    return t.trimmed();
}

}  // namespace cipher_trim
}  // namespace mahal
