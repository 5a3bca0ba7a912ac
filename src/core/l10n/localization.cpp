#include "core/l10n/localization.h"

namespace mahal {

QString pick(const Tr& t, Language language) {
    switch (language) {
    case Language::Fa: return QString::fromUtf8(t.fa);
    case Language::En: return QString::fromUtf8(t.en);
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

namespace {
AppLocalizations& root() {
    static AppLocalizations loc(Language::Fa);
    return loc;
}
}  // namespace

const AppLocalizations& AppLocalizations::current() { return root(); }

void AppLocalizations::setCurrent(Language language) { root() = AppLocalizations(language); }

}  // namespace mahal
