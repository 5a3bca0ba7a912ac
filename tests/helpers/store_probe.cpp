// Opens a store as the program does at start, and says what it found (for
// the tests of stores that cannot be written: a full disk, a read-only file).
//
//     store_probe <store file> <key>
//
// Prints "state open" or "state closed", then
// "value <the key's value>" (or "value (none)"), then "write ok" or
// "write failed" for a write of another key.
#include "core/storage_manager.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_probe <store file> <key>\n");
        return 2;
    }
    mahal::StoreOptions options;
    options.path = QString::fromLocal8Bit(argv[1]);
    options.useKeychain = false;
    mahal::KeyValueStore store;
    store.open(options);
    std::printf("state %s\n", store.isOpen() ? "open" : "closed");
    const QString key = QString::fromLocal8Bit(argv[2]);
    std::printf("value %s\n",
                store.containsKey(key) ? store.readString(key).toUtf8().constData() : "(none)");
    std::printf("write %s\n", store.writeString(QStringLiteral("probe"), QStringLiteral("p")) ? "ok" : "failed");
    store.close();
    return 0;
}
