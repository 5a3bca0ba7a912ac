#pragma once
// Colours and button styles of every screen, in a dark and a light set, and
// the font of each language. The application always runs its dark set
// unless the store says "isDark" = "false".

#include "core/l10n/localization.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <optional>

class QAbstractButton;
class QWidget;

namespace mahal {

struct ButtonStyle {
    QColor background;
    QColor foreground;
    int padding = 10;       // 0 = none
    int radius = 10;
    bool whiteBorder = false;

    QString styleSheet(const QString& selector = QStringLiteral("QPushButton")) const;
    bool operator==(const ButtonStyle&) const = default;
};

class ThemeManager {
public:
    // Made dark; then the stored choice (the text under "isDark") is applied.
    explicit ThemeManager(std::optional<QString> storedIsDark = std::nullopt);

    // false only when the stored text is exactly "false".
    static bool loadTheme(const std::optional<QString>& storedIsDark);
    void initTheme(bool isDark = true);

    bool isDark = true;
    QColor dialogBackground, buildingBackground, textColor, textColor36, appBarColor, flowMenuColor;
    ButtonStyle zeroPaddingButtonStyle, simpleButtonStyle, groupButtonStyle, accentButtonStyle,
        deleteButtonStyle, infoButtonStyle;

    // Style sheet of an outlined input field with its hint (radius 15,
    // outline black at 54 %).
    static QString simpleInputTextStyle();
    static void applySimpleInputTextStyle(QWidget* field, const QString& hint);

    void applyButton(QAbstractButton* b, const ButtonStyle& s) const;
    // The palette of the theme's screens (window, text, fields, buttons).
    QPalette palette() const;
    // The page background and text colours of the theme as a style sheet.
    QString pageStyleSheet() const;
};

// The theme's font: "IranYekanEnglish" for English, "IranYekan" otherwise
// (logical family names; the embedded faces stand behind them).
QString themeFontFamily(Language language);
QFont themeFont(Language language, qreal pointSize = 10);
// Registers the embedded fonts once (QFontDatabase). True when the Persian
// face is available.
bool loadThemeFonts();

}  // namespace mahal
