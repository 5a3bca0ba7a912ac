#pragma once
// What the shell's pages share: the router, the theme, the login service,
// the controllers and the hooks into the transports. Owned by MyApp; pages
// hold a reference.
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace mahal {

class ControllerRegistry;
class LoginPort;
class Router;
class ThemeManager;
class SnackbarHost;

struct ShellContext {
    Router* router = nullptr;
    ThemeManager* theme = nullptr;
    ControllerRegistry* controllers = nullptr;
    LoginPort* login = nullptr;
    SnackbarHost* snackbars = nullptr;
    // (Re)starts the local UDP receiver; errors are the receiver's to report.
    std::function<void()> initReceiver;
    // Switches the language (stores the choice, rebuilds the open page).
    std::function<void(const QString& code)> setLanguage;
    // Opens an address in the system's browser.
    std::function<void(const QUrl&)> openUrl;
    // The key-value store's texts (nothing: the key holds nothing).
    std::function<std::optional<QString>(const QString& key)> readStored;
    std::function<void(const QString& key, const QString& value)> writeStored;
};

}  // namespace mahal
