#pragma once
// What the shell's pages share: the router, the theme, the login service,
// the controllers, the engine's parts, the shell's own tables (among them
// the screens' openers) and the hooks into the transports. Owned by MyApp
// (in tests, by the test's world); pages hold a reference and hand their
// dialogs and views what they use.
#include "services/engine_parts.h"
#include "ui/context/openers.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace mahal {

class AccountClient;
class ControllerRegistry;
class ItemViewRegistry;
class LoginPort;
class MusicShimmer;
class MusicUploadState;
class ProgramEditorRegistry;
class TileSource;
class TouchPanelManager;
class Router;
class ThemeManager;
class SnackbarHost;

struct ShellContext {
    Router* router = nullptr;
    ThemeManager* theme = nullptr;
    ControllerRegistry* controllers = nullptr;
    LoginPort* login = nullptr;
    SnackbarHost* snackbars = nullptr;
    // The engine's parts (made by the engine, handed to the shell).
    EngineParts engine;
    // The shell's own tables and shared painters, made by the shell.
    ItemViewRegistry* itemViews = nullptr;
    ProgramEditorRegistry* programEditors = nullptr;
    MusicShimmer* shimmer = nullptr;
    MusicUploadState* musicUploads = nullptr;
    TileSource* tiles = nullptr;
    // The screens that open one another, filled by installScreens.
    Openers openers;
    // (Re)starts the local UDP receiver; errors are the receiver's to report.
    std::function<void()> initReceiver;
    // Switches the language (stores the choice, rebuilds the open page).
    std::function<void(const QString& code)> setLanguage;
    // Opens an address in the system's browser.
    std::function<void(const QUrl&)> openUrl;
    // The key-value store's texts (nothing: the key holds nothing).
    std::function<std::optional<QString>(const QString& key)> readStored;
    std::function<void(const QString& key, const QString& value)> writeStored;

    // What the screens' requests to the account server are made with: the
    // engine's login state and user messages.
    AccountClient account() const;
};

}  // namespace mahal
