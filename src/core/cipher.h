#pragma once
// The one symmetric cipher: AES in ECB mode, with PKCS7 or zero padding
// applied here, and no padding ever removed on deciphering (readers trim it
// themselves with the helpers below, as the stored formats and the boards
// expect).

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace mahal {

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Cipher {
public:
    // A key text of exactly 32 characters is read as 32 hex digits (16 bytes)
    // and must be hex; any other text gives its UTF-8 bytes. A key length that
    // AES does not take fails the first operation, not the constructor.
    // Throws CipherError for a 32-character text that is not hex.
    explicit Cipher(const QString& keyText);

    // The cipher of keyText, made once and kept (a board's key is used for
    // every frame and chunk to and from it): its contexts and key schedules
    // are set up on first use and reused. Copies share them; every operation
    // takes them under a lock, so one may be used from several threads.
    // Throws as the constructor does.
    static Cipher forKey(const QString& keyText);

    const QByteArray& key() const { return key_; }

    // Text operations. They never throw: on failure they log the error and
    // return nothing, so a caller can never store or send an empty text as if
    // it were ciphertext.
    std::optional<QString> encryptString(const QString& text) const;            // PKCS7, Base64
    std::optional<QString> encryptStringForServer(const QString& text) const;   // zero pad, Base64
    std::optional<QString> encryptStringWithZeroPadding(const QString& text) const;
    // encryptString of the text whose UTF-8 bytes are utf8, as Base64 bytes:
    // for a large text (the stored user) without its UTF-16 copies.
    std::optional<QByteArray> encryptUtf8(QByteArrayView utf8) const;

    // Byte operations; they throw CipherError.
    QByteArray encrypt(const QByteArray& plain) const;          // PKCS7
    QString decryptBase64(const QString& base64) const;         // no padding removed
    QString decrypt(const QByteArray& cipherText) const;        // length must be a multiple of 16
    QByteArray decryptBytes(const QByteArray& cipherText) const;  // zero-pads a short last block

    // The raw block operations behind the above: data must be a multiple of 16.
    QByteArray encryptBlocks(const QByteArray& data) const;
    QByteArray decryptBlocks(const QByteArray& data) const;
    // size bytes of data (a multiple of 16) deciphered into out, which has
    // room for them (a received chunk read without copies of its own).
    void decryptBlocksInto(const char* data, qsizetype size, char* out) const;

    static QByteArray pkcs7Pad(QByteArrayView data);
    static QByteArray zeroPad(const QByteArray& data);

private:
    std::optional<QString> encryptText(const QByteArray& padded, const char* what) const;

    QByteArray key_;
    struct Contexts;
    std::shared_ptr<Contexts> contexts_;
};

// Trimming of deciphered text, chosen by what the text holds.
namespace cipher_trim {
// A JSON object or list: trim white space, then cut after the last "}" or "]"
// (whichever the text's first character opens). Empty when there is none.
QString json(const QString& text);
// A single zero-padded value: cut before the first U+0000, trim white space.
QString zeroPaddedValue(const QString& text);
// Zero-padded JSON: remove every U+0000 and U+0008, trim white space.
QString zeroPaddedJson(const QString& text);
}  // namespace cipher_trim

}  // namespace mahal
