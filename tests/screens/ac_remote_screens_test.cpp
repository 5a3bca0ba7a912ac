// Renders of the air conditioners in Persian, English and Arabic at a
// desktop and a phone window: the page of a brand remote (multi mode) and
// of a taught one (single mode, with the remote's format message and the
// page without its transmitter), the display in every mode and fan speed,
// off, with swing and the room temperature, the wizard's six steps, the
// preset dialog's steps and the edit dialog.
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/theme/theme_manager.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Displays in a grid, each with its state under it.
class ACDisplaysShowcase : public BaseDialogStructure {
public:
    // Builds the whole grid at once. Each display takes one cell and its label the cell below, so
    // one line of displays uses two grid rows.
    ACDisplaysShowcase(const QString& title, int side)
        : BaseDialogStructure({.title = title,
                               .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 900), 0); },
                               .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 900), 0); }}) {
        using S = ACLCDView::State;
        // Together the states cover every mode and fan speed named here and both ends of the
        // range, 16 and 30. Three of them have no room temperature, to show the display without
        // it.
        const std::vector<std::pair<S, const char*>> states = {
            {S{ACFan::auto_, ACMode::auto_, 24, false, 23, false}, "auto, fan auto"},
            {S{ACFan::one, ACMode::cool, 18, false, 27, true}, "cool, 1, swing"},
            {S{ACFan::two, ACMode::dry, 25, false, std::nullopt, false}, "dry, 2"},
            {S{ACFan::three, ACMode::fan, 25, false, 22, false}, "fan, 3"},
            {S{ACFan::one, ACMode::heat, 30, false, 14, false}, "heat, 1"},
            {S{ACFan::two, ACMode::unknown, 21, false, std::nullopt, false}, "unknown, 2"},
            {S{ACFan::three, ACMode::cool, 16, true, 26, false}, "off"},
            {S{ACFan::auto_, ACMode::fan, 16, true, std::nullopt, true}, "fan, off"},
        };
        auto* grid = new QGridLayout(content());
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(8);
        const int columns = side > 120 ? 4 : 3;
        int i = 0;
        for (const auto& [s, what] : states) {
            auto* d = new ACLCDView(s, content());
            d->setFixedSize(side, side);
            // With four columns, the display at index 5 goes to row 2, column 1, and its label to
            // row 3, column 1.
            grid->addWidget(d, (i / columns) * 2, i % columns, Qt::AlignCenter);
            auto* l = new QLabel(QString::fromLatin1(what), content());
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(theme().textColor)));
            grid->addWidget(l, (i / columns) * 2 + 1, i % columns);
            ++i;
        }
        // rowCount() is the index of the row after the last label. Giving that empty row the
        // stretch lets it take the spare height, so the displays stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
    }
};

// Joins the render support with a logged-in family. Each render calls enter() first, which builds
// both remotes anew, so a render may change their buttons or item id without affecting the next
// one.
class ACRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void enter() {
        // The ids have to agree: item 61 names type 24 from the first list and region 3 from the
        // regions added below.
        Json u = test::familyUser(
            Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
            Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24, "region_id": 3}])"));
        u["buildings"][0]["regions"] = Json::parse(R"([{"id": 3, "floor_id": 1, "name": "پذیرایی", "x": 0.1, "y": 0.1},
                                                       {"id": 4, "floor_id": 1, "name": "اتاق خواب", "x": 0.2, "y": 0.1}])");
        logIn(u);
        // A plain pointer to the item of this login, not an owner, so it is fetched again on every
        // enter().
        ir = item<UniversalRemote>(61).get();
        ir->temperature = 24;
        // Names are chosen at this point because they depend on the language being rendered. The
        // last argument, 3 here and 4 for the taught remote, matches the region whose room the
        // name mentions.
        brand = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, inLanguage("کولر پذیرایی", "Living room AC", "مكيف الصالة"), 3);
        brand->id = QStringLiteral("2000001");
        brand->viewType = 9;
        brand->ac = true;
        Json buttons = Json::array({Json{{"name", "Power"}, {"data", "1,2,3"}}});
        // Adds thirteen entries, f_c_a_18 to f_c_a_30, which with Power makes fourteen buttons.
        for (int t = 18; t <= 30; ++t) buttons.push_back({{"name", "f_c_a_" + std::to_string(t)}, {"data", "4,5,6"}});
        brand->acButtons = buttons;
        taught = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, inLanguage("کولر اتاق خواب", "Bedroom AC", "مكيف غرفة النوم"), 4);
        taught->id = QStringLiteral("2000002");
        taught->viewType = 9;
        taught->ac = true;
        // The taught remote carries its codes in an ACCode instead of a button list: two power
        // codes and seventeen entries in temp, all the same short code, since the renders need
        // them present and not meaningful.
        ACCode c;
        c.mode = 4;
        c.fan = 1;
        c.power = {{1}, {2}};
        c.temp.assign(17, {3});
        taught->code = c;
        // The list is replaced rather than extended, so repeated calls still leave exactly these
        // two remotes.
        building->remotes->remotes = {brand, taught};
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    // This override hides the render support's own TearDown, so that one is called explicitly,
    // before the family is logged out.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
    // Plays a raw capture as if the transmitter had reported it. The dialogs under test were
    // opened on the same item, so they receive it. Settling afterwards lets one capture take
    // effect before the next is sent.
    void captured(std::vector<std::int64_t> code) {
        ir->onCaptured.call(Json{{"isRaw", true}}, code);
        test::settle();
    }
    UniversalRemote* ir = nullptr;
    std::shared_ptr<URRemote> brand, taught;
};

TEST_F(ACRenders, Pages) {
    renderAll("acremote", "page_multi", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openACPage(window.context(), brand, *building, owner(window));
        // Sent after the page is open, so the render shows a page that took in a live report. Its
        // 23 differs from the 24 that enter() set.
        report(R"([{"id":61,"com":1,"ac":{"valid":true,"temp":23,"mode":1,"fan":0,"on":true}}])");
        test::settle();
        // Catches a page that did not open, which would otherwise leave a picture of the wrong
        // screen. A failed ASSERT_EQ leaves only this lambda, not the whole test.
        ASSERT_EQ(window.router().currentRoute(), ACDialog::kName);
    });
    renderAll("acremote", "page_single", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openACPage(window.context(), taught, *building, owner(window));
        test::settle();
        ASSERT_EQ(window.router().currentRoute(), ACDialog::kName);
    });
    renderAll("acremote", "page_badformat", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Replaces the fourteen buttons with Power alone, before the page reads them. Without the
        // f_c_a_ entries the remote no longer has the expected format.
        brand->acButtons = Json::array({Json{{"name", "Power"}, {"data", "1"}}});
        openACPage(window.context(), brand, *building, owner(window));
        test::settle();
    });
    renderAll("acremote", "page_noitem", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The family's only item is 61, so the remote now points at a transmitter that does not
        // exist.
        taught->itemId = 404;
        openACPage(window.context(), taught, *building, owner(window));
        test::settle();
    });
}

TEST_F(ACRenders, Displays) {
    renderAll("acremote", "displays", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Both sides give four columns. With three gaps of 8 and margins of 10 the displays need
        // 764 pixels at 180, below the dialog's cap of 900, and 564 at 130.
        const int side = window.width() > window.height() ? 180 : 130;
        openDialog<ACDisplaysShowcase>(owner(window), inLanguage("نمایشگر", "Displays", "الشاشات"), side);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(ACRenders, WizardSteps) {
    // Each step: the number of choices and captures that lead to it.
    struct Step {
        const char* what;
        int choices;
        int captures;
    };
    // Two choices lead to the off step and one capture from there to the on step. The temperature
    // step starts after three captures and takes fifteen more, so the wizard is done after
    // eighteen.
    for (const Step& s : {Step{"wizard_mode", 0, 0}, Step{"wizard_fan", 1, 0}, Step{"wizard_off", 2, 0},
                          Step{"wizard_on", 2, 1}, Step{"wizard_temp", 2, 3}, Step{"wizard_done", 2, 18}})
        renderAll("acremote", s.what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            enter();
            auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("AC"), 3);
            r->deepLearn = true;
            auto* w = openDialog<AddACRemoteDialog>(owner(window), mahal::test::engine().messages(), *ir, r, *building);
            test::settle();
            // Choices() is asked again for the second click, because the first one has moved the
            // wizard from the mode step to the fan step.
            if (s.choices > 0) w->choices()[0]->click();
            if (s.choices > 1) w->choices()[2]->click();
            // Each capture carries a different code, {0}, {1} and so on, so no two steps are given
            // the same one.
            for (int i = 0; i < s.captures; ++i) captured({i});
            test::settle();
            ASSERT_EQ(window.dialogs().depth(), 1);
        });
}

TEST_F(ACRenders, PresetSteps) {
    struct Step {
        const char* what;
        int nexts;
        bool onCode;
    };
    // Pressing next once leads to the off step and twice to the on step. The last step is reached
    // by a capture instead of a third press.
    for (const Step& s : {Step{"preset_temp", 0, false}, Step{"preset_off", 1, false}, Step{"preset_on", 2, false},
                          Step{"preset_done", 2, true}})
        renderAll("acremote", s.what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            enter();
            auto* d = openDialog<AddACRemoteButtonDialog>(owner(window), mahal::test::engine().messages(), 3, *ir,
                                                          taught, *building);
            // Signals that learning is enabled directly on the item, before the dialog is
            // operated, as no real transmitter answers here.
            ir->onLearnReply.call(Json{{"enable", true}});
            test::settle();
            // The choices and the two plus presses belong to the first step, so they come before
            // any press of next. They also make its picture show a changed selection.
            d->choices()[1]->click();
            d->choices()[2]->click();
            d->plusButton()->click();
            d->plusButton()->click();
            for (int i = 0; i < s.nexts; ++i) d->nextButton()->click();
            // Sent only after the presses of next, when the dialog is at its on step and waiting
            // for a code.
            if (s.onCode) captured({5, 5});
            test::settle();
            ASSERT_EQ(window.dialogs().depth(), 1);
        });
}

TEST_F(ACRenders, EditDialog) {
    renderAll("acremote", "edit", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Uses the taught remote as enter() left it, so the dialog opens on a named remote with a
        // room and a code.
        openDialog<ACEditDialog>(owner(window), ir, taught, *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

}  // namespace
