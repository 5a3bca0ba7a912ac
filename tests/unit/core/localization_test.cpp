/*
 * Checks how a locale string becomes a display language, its texts and its layout direction.
 * Loading takes Persian, English and Arabic, but only English and Persian are declared, so a start
 * with "ar" stored shows English. At start-up the stored string passes through the notifier to
 * AppLocalizations::current(), which the tests then read back. That current language and Qt's
 * default locale are shared by the whole process, so the start-up fixture puts both back after
 * each test.
 */
#include "core/l10n/app_locale.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/storage_manager.h"

#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace mahal;

namespace {

// ---- loading by locale -------------------------------------------------

struct LoadCase {
    const char* locale;
    bool supported;
    // Read for supported locales alone; in the rejected cases Fa merely fills the field.
    Language language;
};
// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of LoadCase.
// The quotes keep the empty locale visible in a failure message.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << "'" << c.locale << "'"; }

class LocaleLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LocaleLoading, DelegateAcceptsArEnFaOnlyAndLookupAgrees) {
    const auto& c = GetParam();
    const QString locale = QString::fromUtf8(c.locale);
    EXPECT_EQ(AppLocalizationsDelegate::isSupported(locale), c.supported);
    if (c.supported) {
        EXPECT_EQ(AppLocalizationsDelegate::load(locale).language(), c.language);
        EXPECT_EQ(lookupAppLocalizations(locale).language(), c.language);
    } else {
        // The message is compared too, which EXPECT_THROW could not do; an exception of another
        // type leaves the block uncaught and fails the test.
        try {
            lookupAppLocalizations(locale);
            FAIL() << "no error for " << c.locale;
        } catch (const UnsupportedLocaleError& e) {
            // The locale appears as it was passed in: "iw" is named as "iw", although
            // languageCodeOf turns it into "he".
            EXPECT_EQ(std::string(e.what()),
                      "AppLocalizations.delegate failed to load unsupported locale \"" +
                          std::string(c.locale) +
                          "\". This is likely an issue with the localizations generation tool. "
                          "Please file an issue on GitHub with a reproducible sample app and the "
                          "gen-l10n configuration that was used.");
        }
    }
}

// The part before "_" or "-" decides, so "fa_IR" loads as Persian, while "farsi" is refused
// because a matching beginning is not enough.
INSTANTIATE_TEST_SUITE_P(
    Codes, LocaleLoading,
    ::testing::Values(LoadCase{"fa", true, Language::Fa}, LoadCase{"en", true, Language::En},
                      LoadCase{"ar", true, Language::Ar}, LoadCase{"fa_IR", true, Language::Fa},
                      LoadCase{"en-US", true, Language::En}, LoadCase{"ar_SA", true, Language::Ar},
                      LoadCase{"de", false, Language::Fa}, LoadCase{"iw", false, Language::Fa},
                      LoadCase{"he", false, Language::Fa}, LoadCase{"", false, Language::Fa},
                      LoadCase{"farsi", false, Language::Fa}));

TEST(LocaleLoading, DeprecatedCodesAreReplacedFirst) {
    EXPECT_EQ(languageCodeOf("iw"), "he");
    EXPECT_EQ(languageCodeOf("in_ID"), "id");
    EXPECT_EQ(languageCodeOf("mo"), "ro");
    // Neither letter case nor the kind of separator matters: "FA-ir" gives the same code as
    // "fa_IR".
    EXPECT_EQ(languageCodeOf("FA-ir"), "fa");
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
}

// ---- the declared languages and the matching rule ----------------------

TEST(DeclaredLanguages, AreEnglishThenPersian) {
    // The order is part of the rule: the first entry is the fallback for undeclared locales, and
    // the language-change test below takes its English code from index 0.
    const auto& table = supportedLocales();
    // Stops here on a wrong size, as the lines below index both entries.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].first, "English");
    EXPECT_EQ(table[0].second, "en");
    EXPECT_EQ(table[1].first, QString::fromUtf8("فارسی"));
    EXPECT_EQ(table[1].second, "fa");
}

// Matching goes by language, so "en_GB" finds "en". Arabic resolves to "en" although its texts can
// be loaded, because it is not in the declared table.
TEST(DeclaredLanguages, UndeclaredLocalesFallToTheFirstDeclared) {
    const std::pair<const char*, const char*> cases[] = {
        {"fa", "fa"}, {"fa_IR", "fa"}, {"en", "en"}, {"en_GB", "en"},
        {"ar", "en"}, {"de", "en"},    {"", "en"},
    };
    for (const auto& [wanted, shown] : cases) EXPECT_EQ(resolveLocale(wanted), shown) << wanted;
}

// ---- texts and direction -----------------------------------------------

TEST(Texts, EachLanguagePicksItsVersion) {
    const AppLocalizationsFa fa;
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    EXPECT_EQ(fa.call(), QString::fromUtf8("تماس"));
    EXPECT_EQ(en.call(), "Call");
    EXPECT_EQ(ar.call(), QString::fromUtf8("نداء"));
    EXPECT_EQ(fa.key(), QString::fromUtf8("کلید"));
    EXPECT_EQ(en.key(), "Key");
    EXPECT_EQ(ar.key(), QString::fromUtf8("مفتاح"));
    EXPECT_EQ(fa.name(), QString::fromUtf8("نام"));
    EXPECT_EQ(en.name(), "name");
    EXPECT_EQ(ar.name(), "name");

    // A text with two versions, Persian first and English second; Arabic gets the English one.
    constexpr Tr twoVersions = tr2("بستن", "Close");
    EXPECT_EQ(fa.text(twoVersions), QString::fromUtf8("بستن"));
    EXPECT_EQ(en.text(twoVersions), "Close");
    EXPECT_EQ(ar.text(twoVersions), "Close");
}

TEST(Texts, DirectionFollowsTheLanguage) {
    EXPECT_EQ(AppLocalizationsFa().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(AppLocalizationsAr().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(AppLocalizationsEn().layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(layoutDirectionFor(Language::En), Qt::LeftToRight);
}

// ---- the start-up choice and changing the language ---------------------

class StartupLocale : public ::testing::Test {
protected:
    // Without this, a test that ends in English would decide what later tests in the same process
    // see.
    void TearDown() override {
        AppLocalizations::setCurrent(Language::Fa);
        QLocale::setDefault(QLocale::c());
    }
    // Declared in order of need: store refers into temp, and locale is built on store.
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    LocaleNotifier locale{store};
};

// An absent or empty value becomes "fa" in defaultLocale, before any matching; resolveLocale given
// the empty string itself would answer "en".
TEST_F(StartupLocale, StoredChoiceDecidesTheLanguageAndDirection) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        // The stored string before matching: "ar" is still "ar" here and turns into English only
        // when applied.
        const char* defaultLocale;
        Language shown;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {nullptr, "fa", Language::Fa, Qt::RightToLeft},
        {"", "fa", Language::Fa, Qt::RightToLeft},
        {"fa", "fa", Language::Fa, Qt::RightToLeft},
        {"en", "en", Language::En, Qt::LeftToRight},
        {"ar", "ar", Language::En, Qt::LeftToRight},  // not declared: English
        {"xx", "xx", Language::En, Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Keeps the rows independent of their order, since a value left from the row before would
        // hide the case with nothing stored.
        ASSERT_TRUE(store.clear());
        if (c.stored) {
            ASSERT_TRUE(store.writeString(store_keys::kLocale, c.stored));
        }
        EXPECT_EQ(locale.defaultLocale(), c.defaultLocale);
        locale.applyStartupLocale();
        EXPECT_EQ(AppLocalizations::current().language(), c.shown);
        EXPECT_EQ(AppLocalizations::current().layoutDirection(), c.direction);
    }
}

TEST_F(StartupLocale, UnreadableStoreGivesPersian) {
    store.close();
    QTemporaryDir dir;
    // A plain file where the path below needs a folder, so no database can be created at
    // f/store.sqlite.
    QFile blocker(dir.filePath("f"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    StoreOptions o;
    o.path = dir.filePath("f/store.sqlite");
    o.useKeychain = false;
    ASSERT_FALSE(store.open(o));
    EXPECT_EQ(locale.defaultLocale(), "fa");
    EXPECT_EQ(locale.applyStartupLocale(), "fa");
}

TEST_F(StartupLocale, ChoosingEnglishStoresItAndTheNextStartIsEnglish) {
    locale.applyStartupLocale();
    ASSERT_EQ(AppLocalizations::current().language(), Language::Fa);

    int notified = 0;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    // The lambda holds references to locals of this test, while the notifier is a fixture member
    // and outlives them; hence the disconnect right after the change.
    const auto conn = QObject::connect(&locale, &LocaleNotifier::languageChanged,
                                       [&](Language, Qt::LayoutDirection d) {
                                           ++notified;
                                           direction = d;
                                       });
    EXPECT_TRUE(locale.changeLanguage(supportedLocales()[0].second));
    QObject::disconnect(conn);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(direction, Qt::LeftToRight);
    EXPECT_EQ(AppLocalizations::current().language(), Language::En);
    EXPECT_EQ(store.readString(store_keys::kLocale), "en");
    EXPECT_EQ(QLocale().language(), QLocale::English);

    // The next start.
    AppLocalizations::setCurrent(Language::Fa);
    // The language was put back to Persian just above, so English afterwards has to come from the
    // reopened store.
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(locale.applyStartupLocale(), "en");
    EXPECT_EQ(AppLocalizations::current().language(), Language::En);
    EXPECT_EQ(AppLocalizations::current().text(texts::name), "name");

    // Logging out clears the store: the start after it is Persian again.
    ASSERT_TRUE(store.clear());
    EXPECT_EQ(locale.applyStartupLocale(), "fa");
    EXPECT_EQ(QLocale().language(), QLocale::Persian);
}

}  // namespace
