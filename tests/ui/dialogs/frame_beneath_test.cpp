// The long lists on a dialog frame paint the frame beneath them themselves,
// so that a scroll step moves what they show and paints only the strip
// that came in: what the window shows after steps down, partway and back,
// and after a resize, is what the same window painted afresh shows, in
// both looks and for each list (scenes, programs, remotes), the frame's
// rounded corners and outline under the rows included; a step paints once,
// and the frame's edges it paints again hold all of the frame that is not
// its one colour.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "support/family_world.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/dialogs/frame_beneath.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/theme/theme_manager.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QPaintEvent>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <vector>

using namespace mahal;
using test::DialogHost;

namespace {

// The application window in the dark or the light look.
struct LookHost : DialogHost {
    LookHost(QSize size, bool dark)
        : DialogHost(size, Language::En, [dark](const QString& key) -> std::optional<QString> {
              if (key == QLatin1String("isDark")) return dark ? QStringLiteral("true") : QStringLiteral("false");
              return std::nullopt;
          }) {
        settle();
    }
    // What the window shows (its stored pixels, moved by the steps) and
    // what it paints afresh.
    QImage shown() const {
        QTest::qWait(60);
        return app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage fresh() const { return app->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Whether what the window shows is what it paints afresh. A row's
    // smoothed edges, drawn in two strips by two steps, may come out a
    // shade apart from the edge drawn at once (as in any view that moves
    // its pixels); the frame beneath, in the surface's colour or the
    // outline's, may not differ at all, and the rest only at a few edge
    // pixels.
    bool same(const char* tag) const {
        const QImage a = shown(), b = fresh();
        if (a.size() != b.size()) return false;
        const ThemeManager& t = app->theme();
        const QRgb surface = t.dialogSurface.rgb(), outline = t.dialogBorder.rgb();
        int frameDiffers = 0, edgesDiffer = 0;
        for (int y = 0; y < b.height(); ++y) {
            const auto* sa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* sb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < b.width(); ++x) {
                if (sa[x] == sb[x]) continue;
                if ((sb[x] & 0xFFFFFF) == (surface & 0xFFFFFF) || (sb[x] & 0xFFFFFF) == (outline & 0xFFFFFF)) ++frameDiffers;
                else ++edgesDiffer;
            }
        }
        if (frameDiffers == 0 && edgesDiffer <= b.width()) return true;
        a.save(QStringLiteral("/tmp/frame_beneath_%1_shown.png").arg(QLatin1String(tag)));
        b.save(QStringLiteral("/tmp/frame_beneath_%1_fresh.png").arg(QLatin1String(tag)));
        ADD_FAILURE() << tag << ": " << frameDiffers << " pixels of the frame and " << edgesDiffer << " others differ";
        return false;
    }
};

class FrameBeneath : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11, "name": "Hall IR"}])")));
        for (int i = 0; i < 60; ++i) {
            auto s = std::make_shared<Scenario>();
            s->id = QString::number(200000 + i);
            s->name = QStringLiteral("Scene %1").arg(i);
            building->scenarios.push_back(s);
            auto p = std::make_shared<SmartScenario>();
            p->id = QString::number(1765000000 + i);
            p->name = QStringLiteral("Program %1").arg(i);
            p->active = i % 4;
            building->smartScenarios.push_back(p);
            auto r = std::make_shared<URRemote>(&test::engine().session(), building->id, 61,
                                                QStringLiteral("Remote %1").arg(i), 11);
            r->id = QString::number(3000000 + i);
            r->viewType = 1 + i % 19;
            building->remotes->remotes.push_back(r);
        }
    }
    void TearDown() override { logOut(); }
};

// Counts the paints a widget gets.
struct Paints : QObject {
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return QObject::eventFilter(o, e);
    }
    int count = 0;
};

struct ListCase {
    const char* name;
    std::function<QAbstractScrollArea*(LookHost&, Building&)> open;
};

TEST_F(FrameBeneath, AListScrolledShowsWhatItPaintsAfresh) {
    const ListCase cases[] = {
        {"scenes",
         [](LookHost& h, Building& b) -> QAbstractScrollArea* {
             auto* d = openDialog<ScenarioDialog>(h.app->router().currentPage(), test::shell(), b);
             return d ? d->grid() : nullptr;
         }},
        {"programs",
         [](LookHost& h, Building& b) -> QAbstractScrollArea* {
             auto* d = openDialog<SmartScenarioDialog>(h.app->router().currentPage(), test::shell(), b);
             return d ? d->list() : nullptr;
         }},
        {"remotes",
         [](LookHost& h, Building& b) -> QAbstractScrollArea* {
             auto* d = openDialog<UniversalRemoteDialog>(h.app->router().currentPage(), test::shell(), b);
             return d ? d->findChild<QScrollArea*>(QStringLiteral("remotesScroll")) : nullptr;
         }},
    };
    for (const bool dark : {true, false}) {
        for (const ListCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            LookHost host({1024, 700}, dark);
            ASSERT_TRUE(host.exposed);
            QAbstractScrollArea* area = c.open(host, *building);
            ASSERT_NE(area, nullptr);
            DialogHost::settle();
            QScrollBar* bar = area->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 400) << "a list long enough to scroll";
            auto* scroll = qobject_cast<QScrollArea*>(area);
            Paints painted(scroll ? scroll->widget() : area->viewport());
            // Each step painted in the window before the next, as wheel
            // turns a frame apart are.
            const auto steps = [&](int to, int by) {
                while (bar->value() != to) {
                    const int before = painted.count;
                    bar->setValue(by > 0 ? std::min(to, bar->value() + by) : std::max(to, bar->value() + by));
                    QDeadlineTimer deadline(500);
                    while (painted.count == before && !deadline.hasExpired())
                        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            };
            steps(bar->maximum() / 2 + 7, 40);
            EXPECT_TRUE(host.same((std::string(c.name)+"1").c_str())) << "partway down";
            steps(bar->maximum(), 40);
            steps(0, -33);
            EXPECT_TRUE(host.same((std::string(c.name)+"2").c_str())) << "back at the top";
            host.app->resize(480, 800);
            DialogHost::settle();
            steps(std::min(bar->maximum(), 130), 40);
            EXPECT_TRUE(host.same((std::string(c.name)+"3").c_str())) << "narrower, scrolled";
        }
    }
}

// A step of the scene list, a frame after the last, paints once: the strip
// that came in with the frame's corners in sight, not the rows between.
TEST_F(FrameBeneath, AStepOfTheSceneListPaintsTheStripAndTheCornersInOnePaint) {
    LookHost host({1024, 700}, true);
    ASSERT_TRUE(host.exposed);
    auto* d = openDialog<ScenarioDialog>(host.app->router().currentPage(), test::shell(), *building);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    QWidget* viewport = d->grid()->viewport();
    struct Regions : QObject {
        std::vector<QRegion> painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(e)->region());
            return QObject::eventFilter(o, e);
        }
    } regions;
    viewport->installEventFilter(&regions);
    QScrollBar* bar = d->grid()->verticalScrollBar();
    QTest::qWait(40);
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        regions.painted.clear();
        bar->setValue(bar->value() + 40);
        QTest::qWait(40);  // the step, and a frame held for later
        ASSERT_EQ(regions.painted.size(), 1u);
        const QRect painted = regions.painted.front().boundingRect();
        EXPECT_EQ(painted.bottom(), viewport->height() - 1) << "the strip that came in";
        EXPECT_LT(painted.height(), viewport->height() / 2) << "not the rows between";
    }
}

// The frame's edges hold every pixel of its surface that is not the
// surface's one colour (what a list over it paints again after a step),
// for a frame with rounded corners, one too small for them, a bottom sheet
// and a full-screen one; the inside of a corner drawn round is no edge.
TEST(FrameEdges, HoldEveryPixelOfTheSurfaceNotOfItsColour) {
    using Options = BaseDialogStructure::Options;
    const auto sized = [](QSize size, bool sheet = false) {
        return Options{.bottomSheet = sheet,
                       .portraitSize = [size](QSize) { return size; },
                       .landscapeSize = [size](QSize) { return size; }};
    };
    struct Case {
        const char* name;
        Options options;
        QSize size;
        bool cornerIsEdge;  // at half the radius in from both sides
    };
    const Case cases[] = {
        {"rounded", sized({400, 300}), {400, 300}, false},
        {"too low for its corners", sized({400, 40}), {400, 40}, true},
        {"bottom sheet", sized({600, 300}, true), {600, 300}, false},
        {"full screen", Options{.fullScreen = true}, {1000, 700}, false},
    };
    const int radius = ThemeManager::metrics.dialogRadius, band = ThemeManager::metrics.dialogBorder + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHost host({1000, 700}, Language::En);
        auto* d = host.open<BaseDialogStructure>(c.options);
        ASSERT_NE(d, nullptr);
        QWidget* surface = d->surface();
        ASSERT_EQ(surface->size(), c.size);
        QImage shot(surface->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        surface->render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        const QRegion edges = d->surfaceEdges();
        const QRgb flat = DialogOverlay::theme().dialogSurface.rgba();
        int missed = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != flat && !edges.contains(QPoint(x, y))) ++missed;
        EXPECT_EQ(missed, 0) << "pixels not of the surface's colour outside the edges";
        const int inside = band + radius / 2;
        EXPECT_EQ(edges.contains(QPoint(inside, inside)), c.cornerIsEdge) << "a corner's inside";
        EXPECT_FALSE(edges.contains(QPoint(c.size.width() / 2, band))) << "inside the outline";
    }
}

// Off a frame, or over a frame with a picture of its own, a list stays
// clear.
TEST_F(FrameBeneath, OnlyOverAFrameOfOneColour) {
    DialogHost host({1024, 700}, Language::En);
    QListView loose;
    EXPECT_FALSE(paintFrameBeneath(&loose)) << "on no frame";
    EXPECT_FALSE(paintFrameBeneath(nullptr));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    BaseDialogStructure pictured({.background = picture});
    auto* onPicture = new QListView(pictured.content());
    EXPECT_FALSE(paintFrameBeneath(onPicture)) << "over a picture";
    EXPECT_FALSE(onPicture->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    auto* scenes = host.open<ScenarioDialog>(test::shell(), *building);
    ASSERT_NE(scenes, nullptr);
    EXPECT_TRUE(scenes->grid()->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
}

}  // namespace
