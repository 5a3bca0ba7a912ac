// The program: start-up order and the first window.
#include "core/settings.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mahal"));
    QApplication::setOrganizationName(QStringLiteral("mahal"));
    QApplication::setApplicationVersion(QStringLiteral(MAHAL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/images/app-icon.svg")));
    QApplication::setLayoutDirection(Qt::RightToLeft);

    mahal::Settings::instance().loadFile(mahal::Settings::defaultFilePath());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Mahal"));
    auto* label = new QLabel(QStringLiteral("Mahal %1").arg(QStringLiteral(MAHAL_VERSION)));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
