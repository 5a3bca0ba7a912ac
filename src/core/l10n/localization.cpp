/*
 * Picks the version of a text for a language and turns locale texts into languages. Locale texts
 * are first reduced to a bare code by languageCodeOf(); an unknown code then makes
 * lookupAppLocalizations() throw, resolveLocale() fall back to the first declared language and
 * languageFromCode() answer Arabic. The current localisation is one process-wide object, Persian
 * until setCurrent() changes it.
 */
#include "core/l10n/localization.h"

#include "core/l10n/texts_common.h"

#include <QRegularExpression>

namespace mahal {

QString pick(const Tr& t, Language language) {
    switch (language) {
    case Language::Fa: return QString::fromUtf8(t.fa);
    case Language::En: return QString::fromUtf8(t.en);
    // The switch has no default, so a compiler can warn when a language is added and not handled
    // here. Arabic leaves the switch to reach the final return.
    case Language::Ar: break;
    }
    return QString::fromUtf8(t.ar);
}

QString AppLocalizations::code() const {
    switch (language_) {
    case Language::Fa: return QStringLiteral("fa");
    case Language::En: return QStringLiteral("en");
    case Language::Ar: break;
    }
    return QStringLiteral("ar");
}

Qt::LayoutDirection layoutDirectionFor(Language language) {
    return language == Language::En ? Qt::LeftToRight : Qt::RightToLeft;
}

Qt::LayoutDirection AppLocalizations::layoutDirection() const {
    return layoutDirectionFor(language_);
}

QString AppLocalizations::call() const { return text(texts::call); }
QString AppLocalizations::key() const { return text(texts::key); }
QString AppLocalizations::name() const { return text(texts::name); }

namespace {

// Deprecated language codes and their replacements (IANA language subtag
// registry, "Preferred-Value").
struct Replacement {
    const char* from;
    const char* to;
};
// A code is replaced once and the result is not looked up again, so the right-hand code must be
// the final one. The left-hand codes must be lower case to match.
constexpr Replacement kDeprecated[] = {
    {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
    {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"},
    {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"},
    {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"},
    {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
    {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
    {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
    {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"},
    {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"},
    {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"},
    {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
    {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
    {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"},
    {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
    {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"},
    {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
};

// Made on the first call, so static objects of other files can use it whatever the order of
// initialisation.
AppLocalizations& root() {
    static AppLocalizations loc(Language::Fa);
    return loc;
}
}  // namespace

const AppLocalizations& AppLocalizations::current() { return root(); }

// Assigns into the same object, so a reference kept from current() shows the new language too.
void AppLocalizations::setCurrent(Language language) { root() = AppLocalizations(language); }

QString languageCodeOf(const QString& locale) {
    QString code = locale.trimmed();
    static const QRegularExpression separator(QStringLiteral("[_\\-.@]"));
    // Cuts at the first separator: "IW_IL" becomes "IW", then "iw" in lower case, then "he" from
    // the table. The table comparison needs the lower-casing done first.
    const int cut = code.indexOf(separator);
    if (cut >= 0) code.truncate(cut);
    code = code.toLower();
    for (const auto& r : kDeprecated)
        if (code == QLatin1String(r.from)) return QString::fromLatin1(r.to);
    return code;
}

AppLocalizations lookupAppLocalizations(const QString& locale) {
    const QString code = languageCodeOf(locale);
    // The derived object is cut down to its base on return; nothing is lost, as the derived
    // classes add no fields.
    if (code == u"ar") return AppLocalizationsAr();
    if (code == u"en") return AppLocalizationsEn();
    if (code == u"fa") return AppLocalizationsFa();
    throw UnsupportedLocaleError(
        "AppLocalizations.delegate failed to load unsupported locale \"" + locale.toStdString() +
        "\". This is likely an issue with the localizations generation tool. Please file an "
        "issue on GitHub with a reproducible sample app and the gen-l10n configuration that "
        "was used.");
}

bool AppLocalizationsDelegate::isSupported(const QString& locale) {
    const QString code = languageCodeOf(locale);
    // Has to name the same codes as lookupAppLocalizations(), so that load() does not throw for a
    // locale reported as supported.
    return code == u"ar" || code == u"en" || code == u"fa";
}

const std::vector<std::pair<QString, QString>>& supportedLocales() {
    // The order matters: resolveLocale() falls back to the first row, so moving another language
    // there changes what an undeclared locale shows.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("English"), QStringLiteral("en")},
        {QString::fromUtf8("فارسی"), QStringLiteral("fa")},
    };
    return table;
}

QString resolveLocale(const QString& locale) {
    const QString code = languageCodeOf(locale);
    for (const auto& [name, declared] : supportedLocales())
        if (declared == code) return declared;
    return supportedLocales().front().second;
}

Language languageFromCode(const QString& code) {
    const QString c = languageCodeOf(code);
    if (c == u"fa") return Language::Fa;
    if (c == u"en") return Language::En;
    // An empty or unknown code lands here as well: "de" gives Arabic, while resolveLocale("de")
    // gives "en". To get a declared language, resolve the locale first.
    return Language::Ar;
}

}  // namespace mahal
