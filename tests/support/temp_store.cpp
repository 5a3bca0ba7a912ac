#include "support/temp_store.h"

namespace mahal::test {
namespace {
QTemporaryDir& processDir() {
    static QTemporaryDir dir;
    return dir;
}
StoreOptions options(const QString& path) {
    StoreOptions o;
    o.path = path;
    o.useKeychain = false;
    return o;
}
}  // namespace

void openProcessStore() {
    StorageManager::init(options(processDir().filePath(QStringLiteral("store.sqlite"))));
}

TempStore::TempStore() : path_(dir_.filePath(QStringLiteral("store.sqlite"))) {
    StorageManager::init(options(path_));
}

TempStore::~TempStore() {
    StorageManager::shutdown();
    openProcessStore();
}

bool TempStore::reopen() { return StorageManager::init(options(path_)); }

}  // namespace mahal::test
