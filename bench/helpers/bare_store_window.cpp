// The start-up floor with the work no first frame of the program can skip:
// bare_text_window (the same texts, face and sizes), started with the
// libraries the program's store and transports need loaded (Qt Network,
// OpenSSL, SQLite, the keychain), and reading the stored user as a start
// must before it can show him: the store's file opened with SQLite (made
// when missing), the user's row read, and a value of its size deciphered
// with AES-256-GCM (OpenSSL's first cipher set-up included). What the
// deciphering gives is thrown away: only the work counts. Prints "content"
// once its first frame is painted, and ends.
//
//   bare_store_window <texts file> <store file>
#include "text_window.h"

#include <QByteArray>
#include <QUdpSocket>
#include <qt6keychain/keychain.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <sqlite3.h>

namespace {

// The stored user's row (empty when there is none).
QByteArray readUserRow(const QByteArray& path) {
    sqlite3* db = nullptr;
    QByteArray value;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key='user'", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// Deciphers bytes of that size (with a key of zeros: the tag does not
// match, the work is the same).
void decipher(const QByteArray& sealed) {
    const QByteArray bytes = QByteArray::fromBase64(sealed);
    unsigned char key[32] = {};
    unsigned char nonce[12] = {};
    QByteArray plain(bytes.size() + 16, '\0');
    int len = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, key, nonce) == 1)
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    EVP_CIPHER_CTX_free(ctx);
}

}  // namespace

// Kept linked (and so loaded at start) whatever the linker's habits.
extern "C" {
const void* volatile bareStoreWindowLinks[] = {&QUdpSocket::staticMetaObject, &QKeychain::Job::staticMetaObject,
                                               reinterpret_cast<const void*>(&SSL_CTX_new)};
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray store = argc > 2 ? QByteArray(argv[2]) : QByteArray(":memory:");
    return bare::textWindow(app, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(),
                            [&store] { decipher(readUserRow(store)); });
}
