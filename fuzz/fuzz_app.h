#pragma once
// What the fuzz targets start with: the one Qt application the readers need
// (their timers, settings and texts), the settings they read, and, for a
// target that asks, the program's own log lines turned off so a run is not
// drowned in them.

#include "core/settings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

namespace mahal::fuzz {

// The target's settings: made on first use, before any reader asks for a
// value, and handed to what is fuzzed.
inline Settings& settings() {
    static Settings made;
    return made;
}

inline void startApplication(int* argc, char*** argv, bool quiet = false) {
    static QCoreApplication app(*argc, *argv);
    if (quiet) QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
}

}  // namespace mahal::fuzz
