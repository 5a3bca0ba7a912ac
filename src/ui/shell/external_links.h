#pragma once
// The one way the program opens an address outside itself (the browser, the
// mail program): only http, https and mailto addresses are opened; any other
// is dropped with a log line. The shell's opener (ShellContext::openUrl,
// which tests replace) does the opening; without one, the desktop launcher
// of the shell's table (openers.desktopLauncher), and when the desktop
// cannot start the browser the log says "Could not launch " and the address.
#include <QUrl>

#include <functional>

namespace mahal {

struct ShellContext;

// Puts QDesktopServices in ctx's table as what hands an address to the
// desktop.
void installDesktopLauncher(ShellContext& ctx);

bool isOpenableLink(const QUrl& url);
// True when the address was handed to an opener.
bool openExternalLink(const ShellContext& ctx, const QUrl& url);

}  // namespace mahal
