// Test entry: a Qt application object for the event loop (a QApplication in
// screen tests), settings reset to defaults, a private data folder and a
// key-value store of the program's own, and the test program's own engine
// (its parts made in the program's order; each test wires what it needs).
#include "app/engine.h"
#include "support/temp_store.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <stdexcept>
#ifdef MAHAL_GUI_TESTS
#include <QApplication>

#include "ui/items/item_view_registry.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/scenarios/program_editor_registry.h"
#include "ui/shell/shell_context.h"
#include "ui/widgets/tile_map_view.h"

namespace mahal::test {
namespace {
ShellContext& worldContext() {
    static ShellContext context;
    return context;
}
// The device families' views, made over the world's context and filled once.
ItemViewRegistry& worldItemViews() {
    static ItemViewRegistry itemViews(worldContext());
    static const bool filled = (registerBuiltInItemViews(itemViews), true);
    (void)filled;
    return itemViews;
}
}  // namespace

ShellContext& shell() {
    ShellContext& context = worldContext();
    context.engine = parts();
    context.itemViews = &worldItemViews();
    // The shell's own program editors' table, shimmer and upload state (as MyApp makes its own).
    static ProgramEditorRegistry* programEditors = [] {
        auto* r = new ProgramEditorRegistry(worldContext());  // lives for the program's run
        registerBuiltInProgramEditors(*r);
        return r;
    }();
    context.programEditors = programEditors;
    static MusicShimmer* shimmer = new MusicShimmer(QCoreApplication::instance());
    context.shimmer = shimmer;
    static MusicUploadState* musicUploads = new MusicUploadState(QCoreApplication::instance());
    context.musicUploads = musicUploads;
    // The shell's own map tiles, for the program's run (as MyApp makes its own).
    static TileSource* tiles = new TileSource(QCoreApplication::instance());
    context.tiles = tiles;
    return context;
}
}  // namespace mahal::test
#else
namespace mahal::test {
ShellContext& shell() { throw std::logic_error("no shell in an engine test program"); }
}  // namespace mahal::test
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
    mahal::Engine engine;
    mahal::test::setEngine(&engine);
    mahal::test::openProcessStore(engine.store());
#ifdef MAHAL_GUI_TESTS
    // The family views' table is filled before any test, as the program's
    // shell fills its own when it is made.
    (void)mahal::test::shell();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
