#include "core/media_module.h"

#include "core/log/categories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace mahal::media_module {

const void* entry(const char* name) {
    using Entry = const void* (*)();
    // Beside a build's programs (their folders and "lib" share a parent),
    // or an installed program's.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + QStringLiteral("/../lib/libmahal-media.so"), dir + QStringLiteral("/libmahal-media.so")}) {
        if (!QFileInfo::exists(path)) continue;
        // An opened library is shared and stays open: a second QLibrary of
        // the same file only finds it again.
        QLibrary library(path);
        if (const auto f = reinterpret_cast<Entry>(library.resolve(name))) return f();
        qCWarning(lcCore).noquote() << "the media module has no" << name << ":" << library.errorString();
        return nullptr;
    }
    qCWarning(lcCore).noquote() << "the media module is not beside the program (" << dir << "): no" << name;
    return nullptr;
}

}  // namespace mahal::media_module
