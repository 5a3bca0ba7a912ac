#pragma once
// The outer seal of the store's secret values: AES-256-GCM under a random
// per-installation key, with a fresh random nonce per value and the key name
// bound in as associated data (a sealed value copied under another key does
// not open). The sealed form is text:
//
//     "sealed:v1:" + Base64(nonce[12] | cipher text | tag[16])
//
// The seal key lives in the system keychain, or, where there is none (tests,
// headless machines, a keychain that does not answer), in an owner-only file
// beside the store.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace mahal::store_seal {

inline constexpr int kKeySize = 32;

// True when text has the sealed form's prefix.
bool looksSealed(const QString& text);

// The sealed text of plain under name; nullopt when the key is not 32 bytes
// or the cipher fails.
std::optional<QString> seal(const QByteArray& key, const QString& name, const QString& plain);
// The same for the plain text's UTF-8 bytes; the sealed text (ASCII) as bytes.
std::optional<QByteArray> sealUtf8(const QByteArray& key, const QString& name, QByteArrayView plain);
// The plain text; nullopt when the text is not sealed, was sealed under
// another key or name, or was altered.
std::optional<QString> open(const QByteArray& key, const QString& name, const QString& sealedText);

// Where the seal keys come from.
struct KeyRing {
    // The key new values are sealed under (empty when none is available).
    QByteArray primary;
    // Every key a stored value may be sealed under, primary first.
    std::vector<QByteArray> all;
};

struct KeySource {
    QString keyFilePath;     // "<store file>.key"
    bool useKeychain = true;
    int keychainTimeoutMs = 3000;
    QString keychainEntry;   // the entry's name in the keychain
};

// Loads (or, on first use, creates) the seal key. Never logs key bytes.
KeyRing loadKeys(const KeySource& source);

}  // namespace mahal::store_seal
