/*
 * Checks an address by its scheme and by the part that scheme cannot do without, then passes it to
 * the context's opener or, if none is set, to QDesktopServices.
 */
#include "ui/shell/external_links.h"

#include "core/log/categories.h"
#include "ui/shell/shell_context.h"

#include <QDesktopServices>

namespace mahal {

bool isOpenableLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host; its recipient stands in the path.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openExternalLink(const ShellContext& ctx, const QUrl& url) {
    if (!isOpenableLink(url)) {
        // Logs the scheme alone, which keeps the address out of the log.
        qCWarning(lcUiShell) << "not opening an address of scheme" << url.scheme();
        return false;
    }
    if (ctx.openUrl)
        ctx.openUrl(url);
    else if (!QDesktopServices::openUrl(url))
        qCWarning(lcUiShell) << "the browser could not be started";
    return true;
}

}  // namespace mahal
