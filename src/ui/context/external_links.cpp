#include "ui/context/external_links.h"

#include "core/log/categories.h"
#include "ui/context/shell_context.h"

#include <QDesktopServices>

namespace mahal {

namespace {
std::function<bool(const QUrl&)>& desktopLauncher() {
    static std::function<bool(const QUrl&)> launcher;
    return launcher;
}
}  // namespace

void setDesktopLauncher(std::function<bool(const QUrl&)> launcher) { desktopLauncher() = std::move(launcher); }

bool isOpenableLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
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
    const auto& launch = desktopLauncher();
    if (!(launch ? launch(url) : QDesktopServices::openUrl(url)))
        qCWarning(lcUiShell).noquote() << QStringLiteral("Could not launch ") + url.toDisplayString();
    return true;
}

}  // namespace mahal
