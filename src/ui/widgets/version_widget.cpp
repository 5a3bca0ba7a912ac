/*
 * Fills a label once, when it is made; text, size and colour are not read again later.
 */
#include "ui/widgets/version_widget.h"

#include "core/statics.h"
#include "ui/theme/theme_manager.h"

namespace mahal {

VersionWidget::VersionWidget(int points, const ThemeManager& theme, QWidget* parent)
    : QLabel(Statics::appVersion(), parent) {
    setObjectName(QStringLiteral("version"));
    setTextFormat(Qt::PlainText);
    // Keeps the version's parts in order under a right-to-left application.
    setLayoutDirection(Qt::LeftToRight);
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, theme.textColor);
    setPalette(p);
}

}  // namespace mahal
