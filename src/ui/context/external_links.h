#pragma once
// The one way the program opens an address outside itself (the browser, the
// mail program): only http, https and mailto addresses are opened; any other
// is dropped with a log line. The shell's opener (ShellContext::openUrl,
// which tests replace) does the opening; without one, the desktop launcher
// of the shell's table (openers.desktopLauncher), and when the desktop
// cannot start the browser the log says "Could not launch " and the address.
#include "core/settings.h"

#include <QUrl>

#include <functional>

namespace mahal {

struct ShellContext;

// Where a newer version of the program is downloaded, and the web
// application, both opened in the browser.
inline const Setting<QString> kDownloadSiteUrl{"update.downloadSiteUrl", QStringLiteral("https://corvello.example/download")};
inline const Setting<QString> kWebAppUrl{"update.webAppUrl", QStringLiteral("https://app.corvello.example")};

// Puts QDesktopServices in ctx's table as what hands an address to the
// desktop.
void installDesktopLauncher(ShellContext& ctx);

bool isOpenableLink(const QUrl& url);
// True when the address was handed to an opener.
bool openExternalLink(const ShellContext& ctx, const QUrl& url);

}  // namespace mahal
