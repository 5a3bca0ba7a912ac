#include "ui/dialogs/language_dialog.h"

#include "core/l10n/localization.h"
#include "ui/theme/theme_manager.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

LanguageDialog::LanguageDialog(const ThemeManager* theme, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("languageDialog"));
    if (theme) {
        setPalette(theme->palette());
        setStyleSheet(QStringLiteral("#languageDialog{background-color:%1;}").arg(theme->dialogBackground.name()));
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(10);
    for (const auto& [name, locale] : supportedLocales()) {
        auto* b = new QPushButton(name, this);
        b->setMinimumWidth(200);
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
