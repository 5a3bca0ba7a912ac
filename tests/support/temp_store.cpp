/*
 * Opens key-value stores on files in temporary folders, with the keychain turned off. The process
 * file lives in one folder shared by the whole run, while a TempStore moves a borrowed store onto
 * its own file and back again.
 */
#include "support/temp_store.h"

#include <QDir>

#include "support/world.h"

namespace mahal::test {
namespace {
QTemporaryDir& processDir() {
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

StoreOptions storeOptions(const QString& path) {
    StoreOptions o;
    o.path = path;
    o.useKeychain = false;
    return o;
}

void openNewProcessStore(KeyValueStore& store) {
    // The file and everything kept beside it (its key, its journal).
    QDir dir(processDir().path());
    for (const QString& name : dir.entryList({QStringLiteral("store.sqlite*")}, QDir::Files)) dir.remove(name);
    openProcessStore(store);
}

void openProcessStore(KeyValueStore& store) {
    store.open(storeOptions(processDir().filePath(QStringLiteral("store.sqlite"))));
}

void openProcessStore() { openProcessStore(engine().store()); }

TempStore::TempStore() : TempStore(engine().store()) {}

TempStore::TempStore(KeyValueStore& store) : store_(store), path_(dir_.filePath(QStringLiteral("store.sqlite"))) {
    store_.open(storeOptions(path_));
}

TempStore::~TempStore() {
    // The body runs before dir_ is destroyed, so the store has left this file when the folder is
    // removed.
    store_.close();
    openProcessStore(store_);
}

bool TempStore::reopen() { return store_.open(storeOptions(path_)); }

}  // namespace mahal::test
