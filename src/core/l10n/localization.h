#pragma once
// Localised texts. Every text the user reads is a Tr constant holding its
// Persian, English and Arabic versions side by side (UTF-8, copied exactly);
// the constants live in one header per area under core/l10n/texts_*.h and a
// place of use picks the version of the current language:
//
//     label->setText(AppLocalizations::current().text(texts::call));
//
// A place that has only two versions (Persian and one other) declares them
// with tr2(), which shows the second in both English and Arabic.

#include <QString>
#include <Qt>

#include <stdexcept>
#include <utility>
#include <vector>

namespace mahal {

enum class Language { Fa, En, Ar };

struct Tr {
    const char* fa;
    const char* en;
    const char* ar;
};

constexpr Tr tr2(const char* fa, const char* other) { return Tr{fa, other, other}; }

// The version of t for a language: Persian for Fa, English for En, Arabic
// for any other.
QString pick(const Tr& t, Language language);

class AppLocalizations {
public:
    explicit AppLocalizations(Language language) : language_(language) {}

    Language language() const { return language_; }
    QString code() const;  // "fa", "en", "ar"
    bool isRightToLeft() const { return language_ != Language::En; }
    // Right to left for Persian and Arabic, left to right for English.
    Qt::LayoutDirection layoutDirection() const;
    QString text(const Tr& t) const { return pick(t, language_); }

    // The texts kept by name.
    QString call() const;
    QString key() const;
    QString name() const;

    // The localisation of the application's root: what code outside a view
    // (models, reply handlers, messages) uses.
    static const AppLocalizations& current();
    static void setCurrent(Language language);

private:
    Language language_;
};

// The three localisation objects.
class AppLocalizationsFa : public AppLocalizations {
public:
    AppLocalizationsFa() : AppLocalizations(Language::Fa) {}
};
class AppLocalizationsEn : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(Language::En) {}
};
class AppLocalizationsAr : public AppLocalizations {
public:
    AppLocalizationsAr() : AppLocalizations(Language::Ar) {}
};

Qt::LayoutDirection layoutDirectionFor(Language language);

// Short forms for the screens' files, taken with
// `namespace { using l10n_short::say; }`: one definition for all, so files
// compiled together in one batch never define them twice.
namespace l10n_short {
// The version of t in the current language.
inline QString say(const Tr& t) { return AppLocalizations::current().text(t); }
// The Persian version of t.
inline QString fa(const Tr& t) { return QString::fromUtf8(t.fa); }
}  // namespace l10n_short

// A number, a version or a reading kept left to right inside a text of
// either direction (a minus stays before its digits beside a Persian unit).
inline QString leftToRight(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

// The language code of a locale text ("fa", "fa_IR", "en-US"), lower case,
// with the standard replacement of deprecated codes ("iw" -> "he", "in" ->
// "id", ...).
QString languageCodeOf(const QString& locale);

class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The localisation object of a locale by its language code: "ar", "en" or
// "fa"; any other throws UnsupportedLocaleError.
AppLocalizations lookupAppLocalizations(const QString& locale);

// The loader the interface asks for the localisation object of a locale.
struct AppLocalizationsDelegate {
    static bool isSupported(const QString& locale);  // "ar", "en", "fa"
    static AppLocalizations load(const QString& locale) { return lookupAppLocalizations(locale); }
    static bool shouldReload() { return false; }
};

// The languages the application declares and offers, in order: the
// language's own name and its locale ("English" -> "en", "فارسی" -> "fa").
const std::vector<std::pair<QString, QString>>& supportedLocales();

// The declared locale the interface shows for a wanted one: the declared
// locale of the same language, else the first declared ("en"), so an "ar"
// (not declared) shows English.
QString resolveLocale(const QString& locale);

// Language of a declared or loadable code ("fa", "en", "ar"); anything else
// counts as Arabic, as a place of use picks its texts.
Language languageFromCode(const QString& code);

}  // namespace mahal
