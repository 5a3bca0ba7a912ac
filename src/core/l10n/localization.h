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
    QString text(const Tr& t) const { return pick(t, language_); }

    // The localisation of the application's root: what code outside a view
    // (models, reply handlers, messages) uses.
    static const AppLocalizations& current();
    static void setCurrent(Language language);

private:
    Language language_;
};

}  // namespace mahal
