#pragma once
// The program's default logging rules: its categories (core/log/categories.h)
// write info lines and above; their debug lines (each ping of a board, say)
// show with QT_LOGGING_RULES="mahal.services.managers.debug=true" (or
// "mahal.*.debug=true"), as the environment's rules come after these.

#include <QLoggingCategory>

namespace mahal {

inline void applyDefaultLogRules() { QLoggingCategory::setFilterRules(QStringLiteral("mahal.*.debug=false")); }

}  // namespace mahal
