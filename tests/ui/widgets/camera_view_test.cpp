// The camera view with real events: 16:9; the wheel zooms and a drag pans
// the empty card; the HD switch prepares the link again and resets the zoom,
// as the fit button does; the full screen opens with the view's HD and keeps
// its own; where the cameras are offered, the region pop-up shows one view
// per link of the building's cameras to its region (allowed regions only),
// its full-screen button only in a landscape window.
#include "ui/dialogs/dialog_host.h"
#include "support/world.h"

#include "model/building.h"
#include "model/camera.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/pages/region_dialog.h"
#include "ui/dialogs/camera_view.h"
#include "ui/widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWheelEvent>

namespace mahal::test {
namespace {

class CameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto user = std::make_shared<User>();
        auto b = std::make_unique<Building>(QStringLiteral("Home"), 5);
        for (auto [id, allowed] : {std::pair{11, true}, std::pair{12, false}}) {
            auto r = std::make_shared<Region>();
            r->id = id;
            r->name = QStringLiteral("Hall");
            r->allowed = allowed;
            b->regions.push_back(r);
        }
        camera = std::make_shared<Camera>();
        camera->id = 1;
        b->cameras.push_back(camera);
        for (auto [id, region] : {std::pair{7, 11}, std::pair{8, 11}, std::pair{9, 12}}) {
            auto l = std::make_shared<CameraRegion>();
            l->id = id;
            l->camera_id = 1;
            l->region_id = region;
            b->cameraRegions.push_back(l);
        }
        building = b.get();
        user->buildings.push_back(std::move(b));
        test::engine().auth().setUser(user);
    }
    void TearDown() override {
        host.reset();
        test::engine().auth().setUser(nullptr);
    }
    static void wheel(QWidget* w, QPoint at, int steps) {
        QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), {}, QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    static void press(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        DialogHost::settle();
    }

    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    Building* building = nullptr;
    std::shared_ptr<Camera> camera;
};

TEST_F(CameraViewTest, ZoomsPansAndResetsOnHdAndFit) {
    ASSERT_TRUE(host->exposed);
    const auto& links = camera->getCameraRegions(*building);
    ASSERT_EQ(links.size(), 2u);
    auto* view = new CameraView(*building, links[0], false, false, host->page());
    view->setFixedSize(640, view->heightForWidth(640));
    view->show();
    DialogHost::settle();
    EXPECT_EQ(view->height(), 360);
    EXPECT_EQ(view->preparedId(), 7);
    EXPECT_FALSE(view->hd());
    CameraSurface* surface = view->surface();
    wheel(surface, QPoint(100, 100), 2);
    EXPECT_GT(surface->transform().m11(), 1.0);
    // The point under the cursor stays there.
    EXPECT_NEAR(surface->transform().map(QPointF(100, 100)).x(), 100, 1e-6);
    const double before = surface->transform().dx();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(surface, QPoint(320, 210));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(340, 220));
    EXPECT_NEAR(surface->transform().dx() - before, 40, 1e-6);
    press(view->fitButton());
    EXPECT_TRUE(surface->transform().isIdentity());

    wheel(surface, QPoint(50, 50), 1);
    press(view->hdSwitch());
    EXPECT_TRUE(view->hd());
    EXPECT_TRUE(view->hdSwitch()->isChecked());
    EXPECT_TRUE(surface->transform().isIdentity());
    view->changeCamera(links[1]);
    EXPECT_EQ(view->preparedId(), 8);

    // Full screen: opened with the view's HD; its own switch leaves the view's.
    press(view->cornerButton());
    auto* full = qobject_cast<CameraFullScreenDialog*>(host->stack().top());
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->hd());
    press(full->frame()->hdSwitch());
    EXPECT_FALSE(full->hd());
    EXPECT_TRUE(view->hd());
    QPointer<CameraFullScreenDialog> alive(full);
    press(full->frame()->cornerButton());
    EXPECT_TRUE(!alive || !alive->isOpen());
}

TEST_F(CameraViewTest, TheRegionPopUpShowsOneViewPerLinkWithFullScreenInLandscapeOnly) {
    SettingsGuard settings;
    settings.set("settings.cameraTab", true);  // the cameras offered
    for (const QSize window : {QSize(1024, 700), QSize(480, 800)}) {
        SCOPED_TRACE(window.width());
        host = std::make_unique<DialogHost>(window, Language::En);
        camera->clearCameraRegions();
        auto* d = host->open<RegionDialog>(test::shell(), building->regions[0], *building);
        ASSERT_NE(d, nullptr);
        const auto views = d->findChildren<CameraView*>();
        ASSERT_EQ(views.size(), 2);
        EXPECT_EQ(views[0]->preparedId(), 7);
        EXPECT_FALSE(views[0]->hd());
        EXPECT_EQ(views[0]->cornerButton() != nullptr, window.width() > window.height());
        // The region the user may not see shows none.
        host->stack().top()->dismiss();
        DialogHost::settle();
        auto* other = host->open<RegionDialog>(test::shell(), building->regions[1], *building);
        EXPECT_TRUE(other->findChildren<CameraView*>().isEmpty());
    }
}

}  // namespace
}  // namespace mahal::test
