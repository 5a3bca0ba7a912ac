/*
 * Works out the interface language and puts it in force. Start-up and the language picker both
 * pass a resolved locale to makeCurrent(), which sets the current texts and Qt's default locale
 * before it emits languageChanged, so that listeners already read the new language.
 */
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

}  // namespace

LocaleNotifier::LocaleNotifier(KeyValueStore& store) : store_(store) {}

void LocaleNotifier::makeCurrent(const QString& declared) {
    const Language language = languageFromCode(declared);
    AppLocalizations::setCurrent(language);
    QLocale::setDefault(qtLocaleOf(language));
    Q_EMIT languageChanged(language, layoutDirectionFor(language));
}

QString LocaleNotifier::defaultLocale() const {
    const QString stored = store_.readString(store_keys::kLocale).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(kFallbackLocale) : stored;
}

QString LocaleNotifier::applyStartupLocale() {
    const QString declared = resolveLocale(defaultLocale());
    makeCurrent(declared);
    return declared;
}

bool LocaleNotifier::changeLanguage(const QString& locale) {
    const QString code = languageCodeOf(locale);
    const bool stored = store_.writeString(store_keys::kLocale, code);
    if (!stored) qCWarning(lcCoreL10n) << "the language choice" << code << "could not be stored";
    // The stored code and the shown language can differ: "ar" is stored as "ar", but resolves to
    // "en" because Arabic is not declared.
    makeCurrent(resolveLocale(code));
    return stored;
}

}  // namespace mahal
