// Test entry: a Qt application object for the event loop (a QApplication in
// screen tests), settings reset to defaults, a private data folder and a
// key-value store of the program's own, and the test program's own engine
// (its parts made in the program's order; each test wires what it needs).
#include "app/engine.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#ifdef MAHAL_GUI_TESTS
#include <QApplication>
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
#ifdef MAHAL_GUI_TESTS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("mahal-tests"));
    QCoreApplication::setOrganizationName(QStringLiteral("mahal"));
    mahal::test::openProcessStore();
    mahal::Engine engine;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
