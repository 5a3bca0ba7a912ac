/*
 * Turns the caller's options and the theme's colours and metrics into one style sheet, once, in
 * the constructor, so a later change of theme does not reach a button already made.
 */
#include "ui/widgets/appbar_button.h"

#include "ui/theme/theme_manager.h"

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kFreeAboveBelow = 5;
constexpr int kMinimumWidth = 10;
}  // namespace

AppbarButton::AppbarButton(const QString& text, const ThemeManager& theme, Options options, QWidget* parent)
    : QPushButton(text, parent) {
    setObjectName(QStringLiteral("appbarButton"));
    // A padding of the caller's goes on all four sides; the theme's pair is vertical, then
    // horizontal.
    const QString padding = options.padding ? QStringLiteral("%1px").arg(*options.padding)
                                            : QStringLiteral("%1px %2px").arg(m.buttonPaddingY).arg(m.buttonPaddingX);
    // Each further arg() fills the lowest-numbered place left, so the calls must keep the order of
    // the numbers.
    setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:%4;"
                                 "margin:%5px 0;min-width:%6px;}"
                                 "QPushButton:disabled{color:%7;}")
                      .arg(options.background ? ThemeManager::css(*options.background) : QStringLiteral("transparent"),
                           ThemeManager::css(theme.textColor))
                      .arg(m.buttonRadius)
                      .arg(padding)
                      .arg(kFreeAboveBelow)
                      .arg(kMinimumWidth)
                      .arg(ThemeManager::css(theme.textColor36)));
    // Must come before the connect below, which moves the action out.
    setEnabled(bool(options.action));
    if (options.action) connect(this, &QPushButton::clicked, this, [action = std::move(options.action)] { action(); });
}

}  // namespace mahal
