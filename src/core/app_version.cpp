/*
 * Compares dotted version texts number by number, so that "10.10" ranks above "10.9", which a
 * plain text comparison would reverse.
 */
#include "core/app_version.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace mahal {

namespace {
// An index past the end gives 0, but an empty part, as in "10..1", throws.
std::int64_t part(const QStringList& parts, qsizetype i) {
    if (i >= parts.size()) return 0;
    bool ok = false;
    const qlonglong v = parts[i].toLongLong(&ok);
    if (!ok) throw AppVersionError("version part \"" + parts[i].toStdString() + "\" is not a number");
    return v;
}
}  // namespace

bool AppVersion::biggerThan(const AppVersion& other) const {
    const QStringList mine = version.split(QLatin1Char('.'));
    const QStringList theirs = other.version.split(QLatin1Char('.'));
    const qsizetype n = std::max(mine.size(), theirs.size());
    for (qsizetype i = 0; i < n; ++i) {
        const std::int64_t a = part(mine, i);
        const std::int64_t b = part(theirs, i);
        // The first difference decides; parts after it are not read.
        if (a > b) return true;
        if (a < b) return false;
    }
    return false;
}

}  // namespace mahal
