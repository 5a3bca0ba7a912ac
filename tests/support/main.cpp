// Test entry: a Qt application object for the event loop (a QApplication in
// screen tests), a private data folder, and a fresh world for every test
// (support/world.h): its own engine, its parts made in the program's order,
// its store on a new, empty file, and in the screen test programs the
// shell's context and tables over it. What a test leaves behind (windows it
// did not close, the language it chose) goes with its world, so the tests
// pass as one process in any order as they do one process each.
#include "app/engine.h"
#include "core/clock.h"
#include "core/drop_log.h"
#include "core/l10n/localization.h"
#include "services/http_client.h"
#include "support/temp_store.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>
#ifdef MAHAL_GUI_TESTS
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "ui/dialogs/message_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/items/item_view_registry.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/shell/screens.h"
#include "ui/context/shell_context.h"
#include "ui/widgets/tile_map_view.h"
#endif

namespace mahal::test {
namespace {

// One test's world.
struct World {
    Engine engine;
#ifdef MAHAL_GUI_TESTS
    ShellContext context;
    // The device families' views, made over the world's context and filled
    // before the test, as the program's shell fills its own when it is made.
    ItemViewRegistry itemViews{context};
    // The program editors' table over the context, filled before the test,
    // and the music screens' shimmer and upload state, as MyApp makes its own.
    ProgramEditorRegistry programEditors{context};
    MusicShimmer shimmer;
    MusicUploadState musicUploads;
    // The shell's own map tiles, as MyApp makes its own.
    TileSource tiles{engine.settings()};
#endif

    World() {
        openNewProcessStore(engine.store());
#ifdef MAHAL_GUI_TESTS
        context.engine = engine.parts();
        context.itemViews = &itemViews;
        registerBuiltInProgramEditors(programEditors);
        context.programEditors = &programEditors;
        context.shimmer = &shimmer;
        context.musicUploads = &musicUploads;
        context.tiles = &tiles;
        registerBuiltInItemViews(itemViews);
        // The screens' openers, as the program's shell fills its own.
        installScreens(context);
#endif
    }
};

World*& running() {
    static World* world = nullptr;
    return world;
}

#ifdef MAHAL_GUI_TESTS
// The application's looks as the program starts, given back to every test.
struct AppLooks {
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QPalette palette = QGuiApplication::palette();
    QFont font = QGuiApplication::font();
    QString styleSheet = qApp->styleSheet();

    void restore() const {
        if (QGuiApplication::layoutDirection() != direction) QApplication::setLayoutDirection(direction);
        if (qApp->styleSheet() != styleSheet) qApp->setStyleSheet(styleSheet);
        if (QGuiApplication::palette() != palette) QApplication::setPalette(palette);
        if (QGuiApplication::font() != font) QApplication::setFont(font);
    }
};

// The windows a test left open go before its world does, so nothing of them
// outlives the parts they were made with.
void closeLeftWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) w->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
#endif

// The running world goes, with what its test left behind.
void dropWorld() {
    if (!running()) return;
#ifdef MAHAL_GUI_TESTS
    closeLeftWindows();
#endif
    // What the test set going for the next turn of the loop runs while its
    // world is still there.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setEngine(nullptr);
    delete std::exchange(running(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new world, in the state the program starts in.
void freshWorld() {
    dropWorld();
#ifdef MAHAL_GUI_TESTS
    static const AppLooks looks;
    looks.restore();
    MessageDialog::resetForTest();
    // The floor pictures' source is made with the first engine that asks.
    BuildingPage::setBackgroundIO(nullptr);
#endif
    Clock::useSystemClock();
    AppLocalizations::setCurrent(Language::Fa);
    drop_log::resetWindow();
    // A peer of an earlier test may have had this test's port: its pooled
    // connections, opened with that peer's authority, are no use here.
    HttpClient::forgetConnections();
    running() = new World;
    setEngine(&running()->engine);
}

// Each test finds a world no test has used: main makes the first (a death
// test's child process, which hears no test events, runs in it), and every
// test's end makes the next.
class FreshWorlds : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { freshWorld(); }
};

}  // namespace

#ifdef MAHAL_GUI_TESTS
ShellContext& shell() {
    if (!running()) throw std::logic_error("the test has no shell (no test is running)");
    return running()->context;
}
#else
ShellContext& shell() { throw std::logic_error("no shell in an engine test program"); }
#endif

}  // namespace mahal::test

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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new mahal::test::FreshWorlds);
    mahal::test::freshWorld();
    const int result = RUN_ALL_TESTS();
    mahal::test::dropWorld();
    return result;
}
