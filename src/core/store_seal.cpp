/*
 * Seals text values with AES-256-GCM under a 32-byte key and opens them again, and finds or makes
 * that key. The key loading reads the key file, then asks the system keychain if the source allows
 * it. Only when neither yields a key does it make a random one, kept in the keychain if that
 * answered with no entry, else in the file. The resulting ring has one primary key and a list of
 * keys to try when opening. Sealing and opening share no state: the key and the value's name are
 * passed in with each call, and both must match those used for sealing.
 */
#include "core/store_seal.h"

#include "core/clock.h"
#include "core/log/categories.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <qt6keychain/keychain.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace mahal::store_seal {
namespace {

// Part of the stored format together with the two sizes below: changing any of them leaves values
// sealed earlier impossible to open.
constexpr char kPrefix[] = "sealed:v1:";
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// Lets the early returns in sealing and opening free the cipher context without a cleanup path of
// their own.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Ties a sealed value to its name: the tag covers these bytes though they are not stored. For the
// name "token" they are "mahal-store:token", so the same text placed under another name fails to
// open.
QByteArray associatedData(const QString& name) {
    return QByteArrayLiteral("mahal-store:") + name.toUtf8();
}

// ---- keychain ----------------------------------------------------------

enum class KeychainResult { Found, NotFound, Unavailable };

// Runs a keychain job to its end or the time-out, on a local event loop;
// onFinished sees the finished job. The job deletes itself when it finishes,
// even after a time-out (by then nothing here listens to it any more).
template <typename JobT, typename OnFinished>
QKeychain::Error runJob(JobT* job, int timeoutMs, bool* timedOut, OnFinished onFinished) {
    QEventLoop loop;
    QKeychain::Error error = QKeychain::OtherError;
    bool finished = false;
    // The loop is the connection's context object, so the connection ends with it. A job that
    // finishes after the time-out therefore cannot reach these captured locals, which are gone by
    // then.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        error = j->error();
        finished = true;
        onFinished(static_cast<JobT*>(j));
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). The quit() would then come before exec() and have no
    // effect, and the loop would sit until the timer fired.
    if (!finished) loop.exec();
    *timedOut = !finished;
    return error;
}

KeychainResult keychainRead(const QString& entry, int timeoutMs, QByteArray* out) {
    if (!QCoreApplication::instance()) return KeychainResult::Unavailable;
    auto* job = new QKeychain::ReadPasswordJob(QCoreApplication::applicationName());
    job->setAutoDelete(true);
    // Without a secure keychain the job must fail rather than store the key in plain settings; the
    // key file is the fallback here.
    job->setInsecureFallback(false);
    job->setKey(entry);
    QByteArray data;
    bool timedOut = false;
    // The bytes are copied out while the job is still alive, since it deletes itself after
    // finishing.
    const QKeychain::Error error = runJob(
        job, timeoutMs, &timedOut,
        [&data](QKeychain::ReadPasswordJob* j) { data = j->binaryData(); });
    if (timedOut) {
        qCInfo(lcCore) << "the system keychain did not answer in" << timeoutMs << "ms";
        return KeychainResult::Unavailable;
    }
    if (error == QKeychain::NoError) {
        *out = data;
        return KeychainResult::Found;
    }
    // Kept apart from Unavailable because only a definite "no entry" lets loadKeys() write a new
    // key to the keychain.
    if (error == QKeychain::EntryNotFound) return KeychainResult::NotFound;
    qCInfo(lcCore) << "the system keychain is not available, error" << int(error);
    return KeychainResult::Unavailable;
}

bool keychainWrite(const QString& entry, int timeoutMs, const QByteArray& key) {
    if (!QCoreApplication::instance()) return false;
    auto* job = new QKeychain::WritePasswordJob(QCoreApplication::applicationName());
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry);
    job->setBinaryData(key);
    bool timedOut = false;
    const QKeychain::Error error =
        runJob(job, timeoutMs, &timedOut, [](QKeychain::WritePasswordJob*) {});
    if (timedOut || error != QKeychain::NoError) {
        qCInfo(lcCore) << "could not keep the store key in the system keychain"
                       << (timedOut ? "(no answer)" : "") << int(error);
        return false;
    }
    return true;
}

// ---- key file ----------------------------------------------------------

QByteArray randomKey() {
    QByteArray key(kKeySize, '\0');
    // A failed generator gives an empty array, not the zero-filled one, so the caller can tell by
    // isEmpty().
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return {};
    return key;
}

// Reads the key file: the key, or empty when there is none or it is unusable
// (an unusable one is moved aside, never deleted).
QByteArray readKeyFile(const QString& path) {
    QFile f(path);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcCore) << "cannot read the store key file" << path << f.errorString();
        return {};
    }
    const QByteArray key = f.readAll();
    f.close();
    // The file holds the raw key bytes with no encoding, so even a trailing newline makes it the
    // wrong size.
    if (key.size() == kKeySize) {
        ::chmod(QFile::encodeName(path).constData(), 0600);
        return key;
    }
    const QString aside =
        path + QStringLiteral(".bad-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    qCWarning(lcCore) << "the store key file" << path << "has the wrong size; moved to" << aside;
    QFile::rename(path, aside);
    return {};
}

bool writeKeyFile(const QString& path, const QByteArray& key) {
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".tmp"));
    ::unlink(tmp.constData());  // a left-over of an interrupted write; holds no live key
    // O_EXCL makes sure the file is newly created here, so the owner-only mode applies from its
    // first byte.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcCore) << "cannot create the store key file" << path << std::strerror(errno);
        return false;
    }
    // A short write counts as a failure, so a truncated key is not renamed into place.
    bool ok = ::write(fd, key.constData(), size_t(key.size())) == key.size();
    // Synced before the rename, so that after a crash the final name does not point to a key whose
    // bytes were not yet on disk.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ::rename(tmp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        qCWarning(lcCore) << "cannot write the store key file" << path << std::strerror(errno);
        ::unlink(tmp.constData());
    }
    return ok;
}

}  // namespace

// Looks at the prefix only; whether the rest is intact shows only in open().
bool looksSealed(const QString& text) { return text.startsWith(QLatin1String(kPrefix)); }

std::optional<QString> seal(const QByteArray& key, const QString& name, const QString& plain) {
    const auto sealed = sealUtf8(key, name, plain.toUtf8());
    if (!sealed) return std::nullopt;
    return QString::fromLatin1(*sealed);
}

// The result is the prefix, then base64 of nonce, ciphertext and tag. A 5-byte value gives 12 + 5
// + 16 = 33 bytes, 44 base64 characters and, with the 10-character prefix, 54 in all.
std::optional<QByteArray> sealUtf8(const QByteArray& key, const QString& name, QByteArrayView in) {
    if (key.size() != kKeySize) return std::nullopt;
    unsigned char nonce[kNonceSize];
    // A new nonce for each call: repeating one under the same key would break GCM. Sealing the
    // same value twice thus gives different texts.
    if (RAND_bytes(nonce, kNonceSize) != 1) return std::nullopt;
    const QByteArray aad = associatedData(name);
    QByteArray out(kNonceSize + in.size() + kTagSize, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(o, nonce, kNonceSize);

    // The order matters: cipher, nonce length, key and nonce, then the associated data (no output
    // buffer) before any plaintext.
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(aad.constData()), aad.size()) != 1)
        return std::nullopt;
    // An empty value has no ciphertext, but its tag still vouches for the key and name.
    if (!in.isEmpty()) {
        if (EVP_EncryptUpdate(ctx.get(), o + kNonceSize, &len,
                              reinterpret_cast<const unsigned char*>(in.constData()),
                              in.size()) != 1)
            return std::nullopt;
        total = len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), o + kNonceSize + total, &len) != 1) return std::nullopt;
    total += len;
    // GCM does not pad, so the ciphertext is as long as the input and the tag fills exactly the
    // last 16 bytes.
    if (total != in.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            o + kNonceSize + total) != 1)
        return std::nullopt;
    return QByteArray(kPrefix) + out.toBase64();
}

std::optional<QString> open(const QByteArray& key, const QString& name, const QString& sealedText) {
    if (key.size() != kKeySize || !looksSealed(sealedText)) return std::nullopt;
    const QByteArray body = sealedText.mid(int(std::strlen(kPrefix))).toLatin1();
    // The default decoding skips illegal characters; this option rejects the text instead.
    auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray raw = *decoded;
    // 28 bytes is the least possible, a sealed empty value; the check keeps ctSize from going
    // negative. With 33 bytes it is 5.
    if (raw.size() < kNonceSize + kTagSize) return std::nullopt;
    const int ctSize = int(raw.size()) - kNonceSize - kTagSize;
    const auto* r = reinterpret_cast<const unsigned char*>(raw.constData());
    const QByteArray aad = associatedData(name);
    QByteArray plain(ctSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(plain.data());

    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()), r) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(aad.constData()), aad.size()) != 1)
        return std::nullopt;
    int total = 0;
    if (ctSize > 0) {
        if (EVP_DecryptUpdate(ctx.get(), p, &len, r + kNonceSize, ctSize) != 1) return std::nullopt;
        total = len;
    }
    QByteArray tag(reinterpret_cast<const char*>(r + kNonceSize + ctSize), kTagSize);
    // The tag is compared in the final step. Until that succeeds the decrypted bytes are
    // unverified, so nothing is returned before it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), p + total, &len) != 1)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

// Blocks for up to the time-out per keychain job, so a read followed by a write can take twice
// that. With no key to be had the ring comes back empty, and sealing with its primary fails on the
// size check.
KeyRing loadKeys(const KeySource& source) {
    KeyRing ring;
    const QByteArray fileKey = readKeyFile(source.keyFilePath);
    QByteArray chainKey;
    KeychainResult chain = KeychainResult::Unavailable;
    if (source.useKeychain) {
        chain = keychainRead(source.keychainEntry, source.keychainTimeoutMs, &chainKey);
        if (chain == KeychainResult::Found && chainKey.size() != kKeySize) {
            qCWarning(lcCore) << "the store key in the system keychain has the wrong size; ignored";
            chainKey.clear();
            // Unavailable rather than NotFound, so the odd entry is not overwritten with a new
            // key.
            chain = KeychainResult::Unavailable;
        }
    }
    // Values may have been sealed under either key (a keychain that answered
    // late, or came and went between runs): keep both for opening.
    if (chain == KeychainResult::Found) {
        ring.primary = chainKey;
    } else if (!fileKey.isEmpty()) {
        ring.primary = fileKey;
    } else {
        const QByteArray fresh = randomKey();
        if (fresh.isEmpty()) {
            qCWarning(lcCore) << "no random source for the store key";
            return ring;
        }
        if (chain == KeychainResult::NotFound &&
            keychainWrite(source.keychainEntry, source.keychainTimeoutMs, fresh)) {
            ring.primary = fresh;
            qCInfo(lcCore) << "made a new store key in the system keychain";
        } else if (writeKeyFile(source.keyFilePath, fresh)) {
            ring.primary = fresh;
            qCInfo(lcCore) << "made a new store key in" << source.keyFilePath;
        } else {
            qCWarning(lcCore) << "no place to keep the store key; secret values cannot be stored";
            return ring;
        }
    }
    // The primary comes first; the file's key follows only if it differs, so no key is tried
    // twice.
    ring.all.push_back(ring.primary);
    if (!fileKey.isEmpty() && fileKey != ring.primary) ring.all.push_back(fileKey);
    return ring;
}

}  // namespace mahal::store_seal
