#pragma once
// The one way the program opens an address outside itself (the browser, the
// mail program): only http, https and mailto addresses are opened; any other
// is dropped with a log line. The shell's opener (ShellContext::openUrl,
// which tests replace) does the opening; without one, the desktop's.
#include <QUrl>

namespace mahal {

struct ShellContext;

bool isOpenableLink(const QUrl& url);
// True when the address was handed to the opener.
bool openExternalLink(const ShellContext& ctx, const QUrl& url);

}  // namespace mahal
