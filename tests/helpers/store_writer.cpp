// Writes numbered keys to a store, printing each key once its write has
// reported success, until it is killed (for the durability test).
//
//     store_writer <store file> <first number>
//
// Prints "k<n>" after "k<n>" = "v<n>" is written, and "user u<n>" after the
// sealed "user" value is set to "u<n>" (every tenth key).
#include "core/storage_manager.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer <store file> <first number>\n");
        return 2;
    }
    mahal::StoreOptions options;
    options.path = QString::fromLocal8Bit(argv[1]);
    options.useKeychain = false;
    if (!mahal::StorageManager::init(options)) return 1;
    mahal::StorageManager store;
    for (long n = std::atol(argv[2]);; ++n) {
        if (!store.writeString(QStringLiteral("k%1").arg(n), QStringLiteral("v%1").arg(n))) return 1;
        std::printf("k%ld\n", n);
        std::fflush(stdout);
        if (n % 10 == 0) {
            if (!store.writeString("user", QStringLiteral("u%1").arg(n))) return 1;
            std::printf("user u%ld\n", n);
            std::fflush(stdout);
        }
    }
}
