// Renders of the pixel strips in Persian, English and Arabic at a desktop
// and a phone window: their tiles and main views, and the strip dialog of a
// colour strip (its sliders and Status page, its Programs page, the
// question before a delete), of a dim strip and of a strip in program mode.
#include "model/building.h"
#include "model/items/pixel/pixel.h"
#include "model/user.h"
#include "screens/frames_showcase.h"
#include "support/model_support.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/pixel/pixel_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;

namespace {

// Logs in a home with three pixel strips, gives each one a state as if its board had reported it,
// and renders the tiles and the strip dialogs. The order of the items here fixes the strip
// numbers: strip(0) is item 40, an rgb strip with one 90 pixel device, strip(1) is item 41 of type
// dim, and strip(2) is item 42, rgb without devices. Each render callback calls logInModel()
// first, then opens a dialog, settles the window and checks what is on screen.
Json pixelScreensUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 33, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 27, "name": "Pixel", "persian_name": "p", "dt": 1, "ot": 27, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 33}],
        "items": [{"id": 40, "building_id": 5, "device_id": 7, "item_type_id": 27,
                   "options": {"type": "rgb", "devices": [{"id": 1, "device_id": 2, "pixel_start": 0, "pixel_count": 90, "is_backward": 0}]}},
                  {"id": 41, "building_id": 5, "device_id": 7, "item_type_id": 27, "options": {"type": "dim"}},
                  {"id": 42, "building_id": 5, "device_id": 7, "item_type_id": 27, "options": {"type": "rgb"}}]}]})");
}

class PixelScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // The login comes before nameItems() and strip(), since both work on the items it creates.
    // Names are matched to items by position, so their order must follow the JSON above.
    void logInModel() {
        const QString names[3] = {inLanguage("نوار رنگی پذیرایی", "Living room strip", "شريط غرفة المعيشة"),
                                  inLanguage("نوار قفسه", "Shelf strip", "شريط الرف"),
                                  inLanguage("نوار نما", "Facade strip", "شريط الواجهة")};
        logIn(pixelScreensUser());
        nameItems({std::begin(names), std::end(names)});
        // A bare JSON member without outer braces, so that it can be spliced into two different
        // reports. One id is a number and the other two are strings, which puts both forms through
        // the parser.
        const std::string programs =
            std::string(R"("programs":[{"id":136000,"name":")") + inLanguage("غروب", "Sunset", "غروب").toStdString() +
            R"("},{"id":"236100","name":")" + inLanguage("باران", "Rain", "مطر").toStdString() +
            R"("},{"id":"77","name":")" + inLanguage("جشن تولد", "Birthday party", "حفلة عيد ميلاد").toStdString() +
            R"("}])";
        // The two colours are unsigned 32 bit values, 0xFFFFC0CB and 0xFF000064 in hex. Both lie
        // above 2147483647, so they do not fit a signed 32 bit integer.
        strip(0)->onUpdateItem(Json::parse(R"({"st":1,"br":80,"r":230,"g":60,"b":140,"sensorState":1,"effectsCount":12,)"
                                           R"("effect":3,"stepDelay":40,"timeout":45000,"deactiveTime":5000,)"
                                           R"("on_color":4294951115,"off_color":4278190180,)" +
                                           programs + "}"));
        // The dim strip's report carries brightness values only, with no r, g or b.
        strip(1)->onUpdateItem(Json::parse(R"({"st":1,"br":65,"on_br":90,"off_br":10,"timeout":120000})"));
        // Both program references must match ids in the spliced list: "136000" is the entry whose
        // id is written as a number, "77" the last one.
        strip(2)->onUpdateItem(Json::parse(R"({"st":1,"r":0,"g":120,"b":255,"programMode":true,)" + programs +
                                           R"(,"defaultProgram":"136000","startProgram":"77"})"));
    }
    std::shared_ptr<Pixel> strip(int index) const { return itemAt<Pixel>(index); }
    // Returns null when the opened dialog is not a PixelDialog, so callers assert on the result
    // before using it.
    PixelDialog* openStrip(MyApp& window, int index) {
        auto* d = dynamic_cast<PixelDialog*>(
            openPixelDialog(window.context(), window.router().currentPage(), strip(index)));
        if (d) d->updateDialog();  // as the board's first report does
        return d;
    }

    // The screens are torn down while the account is still logged in; the logout follows.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(PixelScreens, TilesAndMainViews) {
    renderAll("pixel", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Copies the pointers, not the items, so the showcase draws the same strips that received
        // the reports.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.end());
        openDialog<test::FramesShowcase>(window.router().currentPage(),
                                         inLanguage("نوارهای پیکسلی", "Pixel strips", "شرائط البكسل"), shown);
        test::settle();
        // An ASSERT inside the callback returns from the callback only, not from the whole test.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(PixelScreens, ColourStripDialog) {
    renderAll("pixel", "dialog_status", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openStrip(window, 0), nullptr);
        test::settle();
    });
    renderAll("pixel", "dialog_programs", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        PixelDialog* d = openStrip(window, 0);
        ASSERT_NE(d, nullptr);
        // Page 1 is the Programs page; without this call the picture would show the page the
        // dialog opens on.
        d->showPage(1);
        test::settle();
    });
    renderAll("pixel", "dialog_delete", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        PixelDialog* d = openStrip(window, 0);
        ASSERT_NE(d, nullptr);
        d->showPage(1);
        test::settle();
        // Guards the index below: the report listed three programs, and row 1 must exist before
        // its button is clicked.
        ASSERT_EQ(d->programRows().size(), 3u);
        d->programRows()[1].remove->click();
        test::settle();
        // The strip dialog and the question above it make two; a depth of 1 would mean the click
        // asked nothing.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

TEST_F(PixelScreens, DimStripAndProgramModeDialogs) {
    renderAll("pixel", "dialog_dim", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openStrip(window, 1), nullptr);
        test::settle();
    });
    renderAll("pixel", "dialog_program_mode", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openStrip(window, 2), nullptr);
        test::settle();
    });
}

}  // namespace
