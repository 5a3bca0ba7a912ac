// Writes numbered keys to a store, printing each key once its write has
// reported success (for the durability tests).
//
//     store_writer <store file> <first number> [<file size limit in bytes>]
//
// Prints "k<n>" after "k<n>" = "v<n>..." is written, and "user u<n>" after
// the sealed "user" value is set to "u<n>" (every tenth key). Without a limit
// it runs until it is killed. With one, no file may grow past the limit (as
// on a full disk): it stops at the first write reported as failed, printing
// "failed k<n>", and exits with 0.
#include "core/storage_manager.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: store_writer <store file> <first number> [<limit>]\n");
        return 2;
    }
    mahal::StoreOptions options;
    options.path = QString::fromLocal8Bit(argv[1]);
    options.useKeychain = false;
    mahal::KeyValueStore store;
    if (!store.open(options)) return 1;
    const bool limited = argc == 4;
    // Padding makes a limited run reach its limit after a few writes.
    const QString padding = limited ? QString(2000, u'p') : QString();
    if (limited) {
        if (!store.writeString("user", "u-start")) return 1;  // seal key made before the limit
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        const rlim_t limit = std::strtoull(argv[3], nullptr, 10);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 1;
    }
    for (long n = std::atol(argv[2]);; ++n) {
        if (!store.writeString(QStringLiteral("k%1").arg(n), QStringLiteral("v%1").arg(n) + padding)) {
            if (!limited) return 1;
            std::printf("failed k%ld\n", n);
            return 0;
        }
        std::printf("k%ld\n", n);
        std::fflush(stdout);
        if (n % 10 == 0) {
            if (!store.writeString("user", QStringLiteral("u%1").arg(n))) {
                if (!limited) return 1;
                std::printf("failed user\n");
                return 0;
            }
            std::printf("user u%ld\n", n);
            std::fflush(stdout);
        }
    }
}
