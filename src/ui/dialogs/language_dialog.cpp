#include "ui/dialogs/language_dialog.h"

#include "core/l10n/localization.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

LanguageDialog::LanguageDialog(const ThemeManager* theme, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("languageDialog"));
    if (theme) {
        setPalette(theme->palette());
        setStyleSheet(
            QStringLiteral("#languageDialog{background-color:%1;}").arg(ThemeManager::css(theme->dialogBackground)));
    }
    const ThemeMetrics& m = ThemeManager::metrics;
    auto* col = page::column(this, m.gap, QMargins(m.blockGap, m.blockGap, m.blockGap, m.blockGap));
    for (const auto& [name, locale] : supportedLocales()) {
        auto* b = new QPushButton(name, this);
        b->setMinimumWidth(m.choiceWidth);
        if (theme) theme->applyButton(b, theme->simpleButtonStyle);
        const QString code = locale;
        connect(b, &QPushButton::clicked, this, [this, code] {
            Q_EMIT chosen(code);
            accept();
        });
        col->addWidget(b);
        choices_.push_back(b);
    }
}

}  // namespace mahal
