// The program: the start-up sequence, then the event loop.
#include "core/settings.h"
#include "core/storage_manager.h"
#include "services/update_check.h"
#include "ui/shell/mahal_application.h"
#include "ui/shell/router.h"
#include "ui/shell/startup.h"

#include <QIcon>

int main(int argc, char** argv) {
    mahal::MahalApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mahal"));
    QApplication::setOrganizationName(QStringLiteral("mahal"));
    QApplication::setApplicationVersion(QStringLiteral(MAHAL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/images/app-icon.svg")));

    mahal::Settings::instance().loadFile(mahal::Settings::defaultFilePath());

    mahal::Startup startup;
    mahal::StartupOptions options;
    options.openStore = [] { mahal::StorageManager::init(); };
    options.readStored = [](const QString& key) -> std::optional<QString> {
        const QString v = mahal::StorageManager().readString(key);
        if (v.isEmpty()) return std::nullopt;
        return v;
    };
    options.writeStored = [](const QString& key, const QString& value) {
        mahal::StorageManager().writeString(key, value);
    };
    options.updateCheck = [&startup] {
        mahal::UpdateCheck check;
        check.internetTest = [](std::function<void(bool)> done) {
            mahal::InternetCheck::checkConnectedToInternet(std::move(done));
        };
        // The account-server client answers the version check; until it is
        // wired the request completes empty and the check ends quietly.
        check.request = [](std::function<void(QByteArray)> done) { done(QByteArray()); };
        check.openUpdatePage = [&startup] { startup.app()->router().offAllNamed(QStringLiteral("/update")); };
        check.run();
    };
    startup.run(std::move(options));
    return app.exec();
}
