/*
 * Lets through only web and mail addresses, and hands each to the first opener present:
 * ctx.openUrl, else the launcher that installDesktopLauncher put in the table.
 */
#include "ui/context/external_links.h"

#include "core/log/categories.h"
#include "ui/context/shell_context.h"

#include <QDesktopServices>

namespace mahal {

void installDesktopLauncher(ShellContext& ctx) {
    ctx.openers.desktopLauncher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool isOpenableLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, its recipient is the path: a bare "mailto:" fails here, as
    // "https:" without a host fails below.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openExternalLink(const ShellContext& ctx, const QUrl& url) {
    if (!isOpenableLink(url)) {
        qCWarning(lcUiShell) << "not opening an address of scheme" << url.scheme();
        return false;
    }
    if (ctx.openUrl) {
        ctx.openUrl(url);
        return true;
    }
    const auto& launch = ctx.openers.desktopLauncher;
    if (!launch) {
        qCInfo(lcUiShell) << "no desktop launcher in this shell";
        return false;
    }
    // A failed launch is only logged; the result stays true because an opener did take the
    // address.
    if (!launch(url)) qCWarning(lcUiShell).noquote() << QStringLiteral("Could not launch ") + url.toDisplayString();
    return true;
}

}  // namespace mahal
