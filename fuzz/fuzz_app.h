#pragma once
// What the fuzz targets start with: the one Qt application the readers need
// (their timers, settings and texts), and, for a target that asks, the
// program's own log lines turned off so a run is not drowned in them.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

namespace mahal::fuzz {

inline void startApplication(int* argc, char*** argv, bool quiet = false) {
    static QCoreApplication app(*argc, *argv);
    if (quiet) QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
}

}  // namespace mahal::fuzz
