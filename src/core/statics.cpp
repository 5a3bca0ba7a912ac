#include "core/statics.h"

#include <QStringList>

namespace mahal {
namespace {
QString& serverVersionRef() {
    static QString v = QStringLiteral("0.0.0");
    return v;
}
int part(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || text.isEmpty() || !text.front().isDigit())
        throw VersionFormatError("version part is not a decimal integer: " + text.toStdString());
    return v;
}
}  // namespace

bool versionBiggerThan(const QString& a, const QString& b) {
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < pa.size(); ++i) {
        const int x = part(pa[i]);
        if (i >= pb.size()) return x > 0 || i + 1 < pa.size();
        const int y = part(pb[i]);
        if (x > y) return true;
        if (x < y) return false;
    }
    return false;
}

QString Statics::serverVersion() { return serverVersionRef(); }
void Statics::setServerVersion(const QString& v) { serverVersionRef() = v; }

}  // namespace mahal
