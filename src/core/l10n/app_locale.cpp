#include "core/l10n/app_locale.h"

#include "core/log/categories.h"
#include "core/storage_manager.h"

#include <QLocale>

namespace mahal {
namespace {

QLocale qtLocaleOf(Language language) {
    switch (language) {
    case Language::Fa: return QLocale(QLocale::Persian, QLocale::Iran);
    case Language::En: return QLocale(QLocale::English, QLocale::UnitedStates);
    case Language::Ar: break;
    }
    return QLocale(QLocale::Arabic);
}

void makeCurrent(const QString& declared) {
    const Language language = languageFromCode(declared);
    AppLocalizations::setCurrent(language);
    QLocale::setDefault(qtLocaleOf(language));
    Q_EMIT LocaleNotifier::instance().languageChanged(language, layoutDirectionFor(language));
}

}  // namespace

LocaleNotifier& LocaleNotifier::instance() {
    static LocaleNotifier notifier;
    return notifier;
}

QString getDefaultLocale() {
    const QString stored = StorageManager().readString(store_keys::kLocale).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(kFallbackLocale) : stored;
}

QString applyStartupLocale() {
    const QString declared = resolveLocale(getDefaultLocale());
    makeCurrent(declared);
    return declared;
}

bool changeLanguage(const QString& locale) {
    const QString code = languageCodeOf(locale);
    const bool stored = StorageManager().writeString(store_keys::kLocale, code);
    if (!stored) qCWarning(lcCoreL10n) << "the language choice" << code << "could not be stored";
    makeCurrent(resolveLocale(code));
    return stored;
}

}  // namespace mahal
