#pragma once
// The application's language: chosen at start-up from the stored "locale"
// (Persian when there is none), changed by the language picker, which
// stores the choice. The interface listens to the engine's LocaleNotifier
// to rebuild its views, apply the layout direction and remake the theme.
//
//     // start-up, after the store is open:
//     locale.applyStartupLocale();
//     qApp->setLayoutDirection(AppLocalizations::current().layoutDirection());

#include "core/l10n/localization.h"

#include <QObject>

namespace mahal {

class KeyValueStore;

// The locale used when nothing else gives one.
inline constexpr const char* kFallbackLocale = "fa";

class LocaleNotifier : public QObject {
    Q_OBJECT
public:
    // The choice is kept in store.
    explicit LocaleNotifier(KeyValueStore& store);

    // The locale the application starts in: the stored "locale" text, or
    // "fa" when it is absent or cannot be read. Not yet matched against the
    // declared languages (see resolveLocale).
    QString defaultLocale() const;
    // Makes the resolved start-up locale the current localisation (and
    // Qt's default locale, for the standard texts and formats of the
    // controls). Returns the locale in force ("fa" or "en").
    QString applyStartupLocale();
    // The language picker's choice: stores the locale under "locale",
    // switches the current localisation at once and notifies. Returns false
    // (and still switches) when the choice could not be stored.
    bool changeLanguage(const QString& locale);

Q_SIGNALS:
    // The current localisation changed; direction is the new layout direction.
    void languageChanged(mahal::Language language, Qt::LayoutDirection direction);

private:
    void makeCurrent(const QString& declared);

    KeyValueStore& store_;
};

}  // namespace mahal
