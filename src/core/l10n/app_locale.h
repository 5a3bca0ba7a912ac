#pragma once
// The application's language: chosen at start-up from the stored "locale"
// (Persian when there is none), changed by the language picker, which
// stores the choice. The interface listens to LocaleNotifier to rebuild its
// views, apply the layout direction and remake the theme.
//
//     // start-up, after the store is open:
//     applyStartupLocale();
//     qApp->setLayoutDirection(AppLocalizations::current().layoutDirection());

#include "core/l10n/localization.h"

#include <QObject>

namespace mahal {

// The locale the application starts in: the stored "locale" text, or "fa"
// when it is absent or cannot be read. Not yet matched against the declared
// languages (see resolveLocale).
QString getDefaultLocale();

// The locale used when nothing else gives one.
inline constexpr const char* kFallbackLocale = "fa";

// Makes the resolved start-up locale the current localisation (and Qt's
// default locale, for the standard texts and formats of the controls).
// Returns the locale in force ("fa" or "en").
QString applyStartupLocale();

// The language picker's choice: stores the locale under "locale", switches
// the current localisation at once and notifies. Returns false (and still
// switches) when the choice could not be stored.
bool changeLanguage(const QString& locale);

class LocaleNotifier : public QObject {
    Q_OBJECT
public:
    static LocaleNotifier& instance();

Q_SIGNALS:
    // The current localisation changed; direction is the new layout direction.
    void languageChanged(mahal::Language language, Qt::LayoutDirection direction);
};

}  // namespace mahal
