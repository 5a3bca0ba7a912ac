// Renders of the pixel program editor and the pixel range picker in
// Persian, English and Arabic at a desktop and a phone window: an rgb
// strip's program with several effects (its top, and an effect opened with
// its change of state), a dim strip's program with its brightnesses, and
// the range picker over an effect.
#include "model/building.h"
#include "model/items/pixel/pixel.h"
#include "model/user.h"
#include "support/model_support.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/pixel/pixel_program_editor.h"
#include "ui/items/pixel/pixel_range_picker.h"

#include <gtest/gtest.h>

#include <QScrollArea>

using namespace mahal;

namespace {

// Item 12 is an rgb strip in three pieces: device 9 has pixels 0 to 119 and, running backward, 120
// to 179, while device 10 starts again at 0 and goes to 299. Item 13 is a dim strip with two
// pieces of 16 on one device. The starts therefore count within a device, not along the whole
// strip.
Json stripsUser() {
    return test::familyUser(Json::parse(R"([{"id": 27, "name": "Pixel", "persian_name": "p", "dt": 1, "ot": 27, "log": 0}])"),
                            Json::parse(R"([{"id": 12, "item_type_id": 27,
                   "options": {"type": "rgb", "devices": [
                     {"id": 3, "device_id": 9, "pixel_start": 0, "pixel_count": 120, "is_backward": 0},
                     {"id": 4, "device_id": 9, "pixel_start": 120, "pixel_count": 60, "is_backward": 1},
                     {"id": 5, "device_id": 10, "pixel_start": 0, "pixel_count": 300, "is_backward": 0}]}},
                  {"id": 13, "item_type_id": 27,
                   "options": {"type": "dim", "devices": [
                     {"id": 1, "device_id": 2, "pixel_start": 0, "pixel_count": 16, "is_backward": 0},
                     {"id": 2, "device_id": 2, "pixel_start": 16, "pixel_count": 16, "is_backward": 0}]}}])"));
}

class PixelEditorScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // The names follow the order of the items in stripsUser(), the rgb strip first. The same order
    // gives the indexes that strip() takes: 0 for rgb, 1 for dim.
    void logInModel() {
        logIn(stripsUser());
        nameItems({inLanguage("نوار پذیرایی", "Living room strip", "شريط الصالة"),
                   inLanguage("نوار پله", "Stair strip", "شريط الدرج")});
    }
    std::shared_ptr<Pixel> strip(int index) const { return itemAt<Pixel>(index); }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }

    // The rgb strip's program: repeated three times with an end colour, two
    // effects on the first row (the second with a change of state), one on
    // the second.
    PixelProgram rgbProgram() const {
        // The program is for item 12, the rgb strip, so it has to be opened with strip index 0.
        PixelProgram p(12, inLanguage("غروب آفتاب", "Sunset", "غروب الشمس"), QStringLiteral("136000"));
        p.repeat = true;
        p.rc = 3;
        p.delay = 1500;
        p.endColor = 0xFF3F51B5u;
        // The reference outlives the pointer returned by strip() because the logged-in building
        // still holds the item. For the same reason logInModel() must have run before this method
        // is called.
        const Pixel& s = *strip(0);
        // newEffect() supplies an effect with its starting values for this strip and piece; the
        // lines below change just what the picture should show.
        PixelRowProgram a = PixelProgramEditor::newEffect(s, s.devices[0]);
        a.max = 60;
        a.onColor = 0xFFFF9800u;
        // It is built on the same piece as a, which puts both effects under the first row.
        PixelRowProgram b = PixelProgramEditor::newEffect(s, s.devices[0]);
        // The range starts at 40 while a ends at 60, so the two effects overlap between those
        // values.
        b.min = 40;
        b.max = 100;
        b.offset = 2000;
        b.direction = 1;
        b.tr = 2;
        b.onColor = 0xFFE91E63u;
        // The two off values give this effect its change of state, which the "editor_rgb_effect"
        // picture opens.
        b.offsetOff = 1500;
        b.offColor = 0xFF00BCD4u;
        b.rd = 200;
        b.rc = 4;
        // This effect keeps its starting values. Being on the second piece, it makes the second
        // row.
        PixelRowProgram c = PixelProgramEditor::newEffect(s, s.devices[1]);
        // The order counts: b stands at index 1, and the tests reach it through the controls named
        // "effect1".
        p.rows = {a, b, c};
        return p;
    }
    // This is the counterpart for item 13, with brightnesses where the rgb program has colours.
    // The first effect has a change of state, from 80 to 10, and the second keeps its starting
    // values. It too needs the model logged in.
    PixelProgram dimProgram() const {
        PixelProgram p(13, inLanguage("پله‌ها", "Steps", "الدرجات"), QStringLiteral("21000"));
        p.repeat = true;
        p.rc = 2;
        p.endBr = 30;
        const Pixel& s = *strip(1);
        PixelRowProgram a = PixelProgramEditor::newEffect(s, s.devices[0]);
        a.onBr = 80;
        a.offsetOff = 500;
        a.offBr = 10;
        a.tr = 1;
        PixelRowProgram b = PixelProgramEditor::newEffect(s, s.devices[1]);
        p.rows = {a, b};
        return p;
    }

    // The editor is looked up as the top dialog after settling. The result is null when something
    // else is on top, so the callers check it before pressing anything.
    PixelProgramEditor* openEditor(MyApp& window, int stripIndex, PixelProgram program) {
        openPixelProgramEditor(window.context(), owner(window), *strip(stripIndex), std::move(program), [] {});
        test::settle();
        return dynamic_cast<PixelProgramEditor*>(window.dialogs().top());
    }
    // Controls are found by object name inside the editor's body. A failed assertion leaves just
    // this helper and not the calling test, so the name in the message is what points to the
    // missing control.
    void press(PixelProgramEditor* e, const char* name) {
        QWidget* w = e->body()->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // Opening a header brings up further controls, and these must be in place before the next
        // call looks for them.
        test::settle();
    }
    // Scrolls the editor so that a control of it is in view.
    void scrollTo(PixelProgramEditor* e, const char* name) {
        QWidget* w = e->body()->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        auto* scroll = e->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The margins are 0 sideways and 10 up and down, so the control does not sit right at the
        // edge of the view.
        scroll->ensureWidgetVisible(w, 0, 10);
        test::settle();
    }

    // The renders are torn down before the user is logged out, as the windows show that user's
    // items.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(PixelEditorScreens, RgbProgram) {
    renderAll("pixel", "editor_rgb", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The program is built after the login because rgbProgram() reads the strip from the
        // model.
        PixelProgramEditor* e = openEditor(window, 0, rgbProgram());
        ASSERT_NE(e, nullptr);
        press(e, "row0Header");
    });
    renderAll("pixel", "editor_rgb_effect", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        PixelProgramEditor* e = openEditor(window, 0, rgbProgram());
        ASSERT_NE(e, nullptr);
        // The headers are pressed from the outside in: the row is opened first, then the effect
        // inside it. The scroll comes last, when the effect has its full height.
        press(e, "row0Header");
        press(e, "effect1Header");
        scrollTo(e, "effect1Repeat");
    });
}

TEST_F(PixelEditorScreens, DimProgram) {
    renderAll("pixel", "editor_dim", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Index 1 and dimProgram() belong together, as both mean item 13.
        PixelProgramEditor* e = openEditor(window, 1, dimProgram());
        ASSERT_NE(e, nullptr);
        press(e, "row0Header");
        press(e, "effect0Header");
    });
}

TEST_F(PixelEditorScreens, RangePicker) {
    renderAll("pixel", "range_picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        PixelProgramEditor* e = openEditor(window, 0, rgbProgram());
        ASSERT_NE(e, nullptr);
        press(e, "row0Header");
        press(e, "effect1Header");
        // The range button belongs to the second effect, so its row and then the effect itself are
        // opened before it is pressed.
        press(e, "effect1RangeSettings");
        // The picker must now be the top dialog; otherwise the picture would show the editor alone
        // and still look like a finished render.
        ASSERT_NE(dynamic_cast<PixelRangePickerDialog*>(window.dialogs().top()), nullptr);
    });
}

}  // namespace
