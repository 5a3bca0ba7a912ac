#pragma once
// The help pages of the maker's web site: the account server lists the
// entries of a screen's help tag; each entry's "uuid" names a page. The
// screens' help buttons show them (ui/dialogs/help_dialog.h). A page is
// opened in the browser as a plain address: the user's token is never put
// in it, nor handed to the browser.
#include "core/json.h"
#include "core/settings.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class AccountClient;

inline const Setting<QString> kHelpSiteAddress{"help.siteAddress", QStringLiteral("https://help.corvello.example")};

class HelpManager {
public:
    // The site's address, "/helps/", the uuid, "?limitationTag=" and the
    // tag; the uuid as one path segment and the tag as one query value, each
    // percent-encoded.
    static QUrl helpPageUrl(const Settings& settings, const QString& uuid, const QString& tag);
    // The entries of a tag, in the server's order (an empty list when the
    // server holds none); an answer that is not a list, or a failed
    // request, gives nothing.
    static void fetchEntries(const AccountClient& account, const QString& tag,
                             std::function<void(std::optional<std::vector<Json>>)> done);
    // An entry's "uuid" when it is a non-empty text.
    static QString uuidOf(const Json& entry);
};

}  // namespace mahal
