#pragma once
// The root of the user interface: the window with its router and named
// routes, the theme, the language, the snackbar host, the dialog stack, the
// registry of the long-lived controllers and the shell's own tables. The
// engine's parts come in its options and are handed on through the context.
#include "core/l10n/localization.h"
#include "ui/context/controller_registry.h"
#include "ui/context/shell_context.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

namespace mahal {

class DialogStack;
class ItemViewRegistry;
class MusicShimmer;
class MusicUploadState;
class ProgramEditorRegistry;
class Router;
class SnackbarHost;
class ThemeManager;
class TileSource;
class TouchPanelManager;

// The language the application starts in for a stored "locale" text:
// Persian when nothing is stored; a code outside the offered list falls to
// the first offered language, English.
Language languageForStoredLocale(const std::optional<QString>& stored);

class MyApp : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        LoginPort* login = nullptr;
        // None null: the window, its pages and dialogs use them.
        EngineParts engine;
        std::function<void()> initReceiver;
        std::function<std::optional<QString>(const QString& key)> readStored;
        std::function<void(const QString& key, const QString& value)> writeStored;
        std::function<void(const QUrl&)> openUrl;
    };

    explicit MyApp(Options options, QWidget* parent = nullptr);
    ~MyApp() override;

    // The routes, in table order.
    static QStringList routeTable();
    // Registers the controllers, applies the stored language and opens "/".
    void start();
    void applyLanguage(Language language);
    void setLanguage(const QString& code);

    Router& router() { return *router_; }
    ThemeManager& theme() { return *theme_; }
    ControllerRegistry& controllers() { return controllers_; }
    SnackbarHost& snackbars() { return *snackbars_; }
    // The dialogs open over the window, bottom to top (ui/widgets/dialog_stack.h).
    DialogStack& dialogs() { return *dialogs_; }
    ShellContext& context() { return context_; }

private:
    void defaultBinding();
    void watchLifecycle();
    void addRoutes();

    Options options_;
    ControllerRegistry controllers_;
    std::unique_ptr<ThemeManager> theme_;
    Router* router_ = nullptr;
    SnackbarHost* snackbars_ = nullptr;
    DialogStack* dialogs_ = nullptr;
    TileSource* tiles_ = nullptr;
    ShellContext context_;
    // The device families' views and dialogs, made over context_.
    std::unique_ptr<ItemViewRegistry> itemViews_;
    // The program editors' table (made over context_), the music screens'
    // shimmer and their upload state.
    std::unique_ptr<ProgramEditorRegistry> programEditors_;
    std::unique_ptr<MusicShimmer> shimmer_;
    std::unique_ptr<MusicUploadState> musicUploads_;
};

}  // namespace mahal
