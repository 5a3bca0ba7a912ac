#pragma once
// Key-value stores for tests. Every test program starts with a store of its
// own in a private temporary folder (set up by the test main), so tests never
// touch the user's store nor each other's; the seal key lives in a key file
// there, never in the system keychain.
//
// A test that needs a fresh, empty store of its own holds a TempStore: it
// opens a new store for its lifetime and goes back to the program's store
// afterwards.

#include "core/storage_manager.h"

#include <QString>
#include <QTemporaryDir>

namespace mahal::test {

// Opens the test program's store (called once by the test main).
void openProcessStore();

class TempStore {
public:
    TempStore();
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    // Closes and opens the same file again (a restart of the program).
    bool reopen();

private:
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace mahal::test
