#pragma once
// Key-value stores for tests. Every test program starts with a store of its
// own in a private temporary folder (its engine's store, opened there by the
// test main), so tests never touch the user's store nor each other's; the
// seal key lives in a key file there, never in the system keychain.
//
// A test that needs a fresh, empty store of its own holds a TempStore: it
// opens a new file in the test's engine's store for its lifetime and goes
// back to the program's file afterwards.

#include "core/storage_manager.h"

#include <QString>
#include <QTemporaryDir>

namespace mahal::test {

// The options of a test store file: that path, the seal key in a file.
StoreOptions storeOptions(const QString& path);

// Opens the test program's store file in store (the test main calls it
// once), or in the test's engine's store.
void openProcessStore(KeyValueStore& store);
// The same on a new, empty file (each test's world starts with one).
void openNewProcessStore(KeyValueStore& store);
void openProcessStore();

class TempStore {
public:
    // A new file in the test's engine's store, or in store (a program
    // without an engine).
    TempStore();
    explicit TempStore(KeyValueStore& store);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    KeyValueStore& store() const { return store_; }
    // Closes and opens the same file again (a restart of the program).
    bool reopen();

private:
    KeyValueStore& store_;
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace mahal::test
