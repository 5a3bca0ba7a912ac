// The pixel strip's dialog and view, driven by mouse and key events: the
// long press that opens it after asking for the program list and the
// state, what the face and the Status page show for each strip type and
// control mode, the exact telegram of every control (sent at once, shown
// only when the board reports), the Programs page filled from the board's
// list (play, stop, delete after a question, open and copy read from the
// board, add) and the strip's pictures following its state.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_files.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/pixel/pixel_dialog.h"
#include "ui/items/pixel/pixel_view.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace mahal;
using test::DialogHost;

namespace {

// Strips of every type on one board.
Json pixelDialogUser() {
    Json j = test::familyUser(
        Json::parse(R"([{"id": 27, "name": "Pixel", "persian_name": "p", "dt": 1, "ot": 27, "log": 0}])"),
        Json::parse(R"([{"id": 12, "name": "Colours", "region_id": 9, "item_type_id": 27,
                   "options": {"type": "rgb", "devices": [{"id": 3, "device_id": 9, "pixel_start": 0, "pixel_count": 60, "is_backward": 0}]}},
                  {"id": 13, "name": "Shelf", "region_id": 9, "item_type_id": 27, "options": {"type": "dim"}},
                  {"id": 14, "name": "Relay", "region_id": 9, "item_type_id": 27, "options": {"type": "relay"}},
                  {"id": 15, "name": "Single", "region_id": 9, "item_type_id": 27, "options": {"type": "singleColor"}}])"));
    j["buildings"][0]["regions"] = Json::parse(R"([{"id": 9, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}])");
    return j;
}

// The board's file transfer as the dialog reaches it: reads are kept for
// the test to answer.
struct PixelDialogFiles {
    struct Read {
        QString path;
        std::function<void(QByteArray)> received;
    };
    std::vector<Read> reads;
    PixelFileTransfer saved = pixelFileTransfer(mahal::test::engine().session());

    PixelDialogFiles() {
        PixelFileTransfer& t = pixelFileTransfer(mahal::test::engine().session());
        t.busy = [](const KnxDevice&, const QString&) { return false; };
        t.send = [](KnxDevice&, const QString&, const QByteArray&, std::function<void(int)>) { return false; };
        t.receive = [this](KnxDevice&, const QString& path, std::function<void(QByteArray)> received,
                           std::function<void(int)>) {
            reads.push_back({path, std::move(received)});
            return true;
        };
        t.message = [](const QString&, const QString&) {};
    }
    ~PixelDialogFiles() { pixelFileTransfer(mahal::test::engine().session()) = saved; }
};

class PixelDialogs : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(pixelDialogUser());
        settleAfterReport = true;
    }
    // The window's editor and help stand-ins.
    void standIn(DialogHost& host) {
        Openers& openers = host.app->context().openers;
        openers.pixelEditor = [this](QWidget* owner, Pixel& pixel, PixelProgram program, std::function<void()> saved) {
            EXPECT_NE(owner, nullptr);
            edited.push_back({pixel.id, std::move(program), std::move(saved)});
        };
        openers.pixelHelp = [this](QWidget*, const QString& tag) { helpTags.push_back(tag); };
    }
    // After the window is made: it installs its own snackbars.
    void catchSnackbars() {
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snackbars.push_back(title + QStringLiteral(" / ") + text);
            return true;
        });
    }
    void TearDown() override { mahal::test::engine().messages().setSnackbarSink({}); }
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    PixelDialog* open(DialogHost& host, std::int64_t id) {
        auto* d = dynamic_cast<PixelDialog*>(openPixelDialog(host.app->context(), host.page(), item<Pixel>(id)));
        DialogHost::settle();
        return d;
    }
    static void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        DialogHost::settle();
    }
    static std::vector<QString> shownEntries(PixelDialog* d) {
        std::vector<QString> out;
        for (const char* n : {"smart", "effect", "defaultProgram", "startProgram", "endProgram", "stepDelay", "timeout",
                              "inactive", "absence", "presence"})
            if (d->entry(QString::fromLatin1(n))->isVisibleTo(d)) out.push_back(QString::fromLatin1(n));
        return out;
    }
    // The configuration telegram of strip 12 as it stands after the test's
    // reports, with one part replaced.
    static std::string config(const std::string& middle) {
        return R"({"id":12,"com":1,)" + middle + R"(,"st":1,"r":10,"g":20,"b":30,"br":60})";
    }

    struct Edited {
        std::int64_t strip;
        PixelProgram program;
        std::function<void()> saved;
    };
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};  // a Monday
    std::vector<Edited> edited;
    std::vector<QString> helpTags;
    std::vector<QString> snackbars;
};

const char* const kBaseConfig =
    R"("sensorState":0,"stepDelay":5,"timeout":10000,"deactiveTime":0,"on_br":100,"off_br":0,)"
    R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
    R"("programMode":false,"effect":0)";

TEST_F(PixelDialogs, ALongPressAsksForTheListAndTheStateThenOpensTheDialog) {
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    auto* view = host.app->context().itemViews->makeView(item<Pixel>(12), host.page());
    ASSERT_NE(view, nullptr);
    view->resize(150, 150);
    view->show();
    DialogHost::settle();
    QTest::mousePress(view, Qt::LeftButton, {}, view->rect().center());
    // Held until the long press has opened the dialog.
    ASSERT_TRUE(mahal::test::waitFor([&] { return top<PixelDialog>(host) != nullptr; }));
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center());
    auto* dialog = top<PixelDialog>(host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":12,"com":4})", R"({"id":12,"com":7})"}));
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Colours"));
    ASSERT_EQ(dialog->pager()->count(), 2);
    EXPECT_EQ(static_cast<ItemDialogPage*>(dialog->pager()->widget(0))->title(), QStringLiteral("Status"));
    EXPECT_EQ(static_cast<ItemDialogPage*>(dialog->pager()->widget(1))->title(), QStringLiteral("Programs"));
    click(dialog->helpButton());
    EXPECT_EQ(helpTags, (std::vector<QString>{QStringLiteral("pixel")}));
    delete view;
}

TEST_F(PixelDialogs, WhatIsShownFollowsTheTypeTheModeAndTheEffectCount) {
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    const std::vector<QString> always{QStringLiteral("smart"), QStringLiteral("stepDelay"), QStringLiteral("timeout"),
                                      QStringLiteral("inactive")};
    auto with = [&](std::vector<QString> v, std::initializer_list<const char*> more) {
        for (const char* m : more) v.push_back(QString::fromLatin1(m));
        std::sort(v.begin(), v.end());
        return v;
    };
    struct {
        std::int64_t id;
        bool programMode;
        bool brightness, colours;
        std::vector<QString> entries;
    } cases[] = {
        {12, false, false, true, with(always, {"absence", "presence"})},
        {13, false, true, false, with(always, {"absence", "presence"})},
        {14, false, false, false, with(always, {})},
        {15, false, false, false, with(always, {"absence", "presence"})},
        {12, true, false, false, with({}, {"smart", "defaultProgram", "startProgram", "endProgram", "inactive"})},
        {13, true, false, false, with({}, {"smart", "defaultProgram", "startProgram", "endProgram", "inactive"})},
    };
    for (const auto& c : cases) {
        report(R"([{"id":)" + std::to_string(c.id) + R"(,"programMode":)" + (c.programMode ? "true" : "false") + "}]");
        PixelDialog* d = open(host, c.id);
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.programMode);
        EXPECT_EQ(d->brightnessSlider()->isVisibleTo(d), c.brightness);
        EXPECT_EQ(d->colourSlider(0)->isVisibleTo(d), c.colours);
        EXPECT_EQ(d->programModeMessage()->isVisibleTo(d), c.programMode);
        EXPECT_TRUE(d->stripView()->isVisibleTo(d));
        auto shown = shownEntries(d);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(d->modeButton(1)->isChecked(), c.programMode);
        EXPECT_EQ(d->modeButton(0)->isChecked(), !c.programMode);
        host.stack().closeAll();
        DialogHost::settle();
    }

    // The message of program mode; dim levels as percentages, colour
    // strips' as cards.
    report(R"([{"id":12,"programMode":true},{"id":13,"on_br":80,"off_br":15},)"
           R"({"id":15,"on_color":4278255360,"off_color":4278190335}])");
    PixelDialog* d = open(host, 12);
    EXPECT_EQ(d->programModeMessage()->text(), QStringLiteral("Go to default control mode to control light intensity and color"));
    host.stack().closeAll();
    d = open(host, 13);
    EXPECT_EQ(d->entry(QStringLiteral("presence"))->label(), QStringLiteral("80 %"));
    EXPECT_EQ(d->entry(QStringLiteral("absence"))->label(), QStringLiteral("15 %"));
    host.stack().closeAll();
    d = open(host, 15);
    EXPECT_EQ(static_cast<ColorSwatch*>(d->entry(QStringLiteral("presence"))->trailing())->colour(), QColor(0, 255, 0));
    EXPECT_EQ(static_cast<ColorSwatch*>(d->entry(QStringLiteral("absence"))->trailing())->colour(), QColor(0, 0, 255));

    // The effect entry comes with the board's effects; the report redraws
    // the open dialog.
    EXPECT_FALSE(d->entry(QStringLiteral("effect"))->isVisibleTo(d));
    report(R"([{"id":15,"effectsCount":25,"effect":19}])");
    EXPECT_TRUE(d->entry(QStringLiteral("effect"))->isVisibleTo(d));
    EXPECT_EQ(d->entry(QStringLiteral("effect"))->label(), QStringLiteral("افکت 20"));
    click(d->entry(QStringLiteral("effect"))->button());
    auto* effects = top<PickerDialog<int>>(host);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->titleLabel()->text(), QStringLiteral("Select Effect"));
    ASSERT_EQ(effects->choices().size(), 20);
    EXPECT_EQ(effects->choices()[0]->text(), QStringLiteral("افکت 1"));
    sender.sent.clear();
    click(effects->choices()[2]);
    EXPECT_EQ(lastSent().find(R"("effect":2,)") != std::string::npos, true) << lastSent();
    EXPECT_EQ(d->entry(QStringLiteral("effect"))->label(), QStringLiteral("افکت 20")) << "shown when the board reports";
    report(R"([{"id":15,"effectsCount":3}])");
    click(d->entry(QStringLiteral("effect"))->button());
    effects = top<PickerDialog<int>>(host);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->choices().size(), 3);
}

TEST_F(PixelDialogs, TheFaceSwitchesTheStripAndSendsItsSliderWhenTheFingerLifts) {
    DialogHost host({1024, 700}, Language::Fa);
    standIn(host);
    // A dim strip that is off: the brightness follows the drag, and goes
    // with "st" 1 when the finger lifts.
    report(R"([{"id":13,"st":0,"br":130}])");
    PixelDialog* d = open(host, 13);
    ASSERT_NE(d, nullptr);
    GradientSlider* s = d->brightnessSlider();
    EXPECT_EQ(s->value(), 100) << "above 100 stands at 100";
    EXPECT_EQ(d->brightnessLabel()->text(), QStringLiteral("130"));
    sender.sent.clear();
    const int y = s->height() / 2;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(int(s->xFor(100)), y));
    for (int v : {80, 60, 40}) QTest::mouseMove(s, QPoint(int(s->xFor(v)), y));
    EXPECT_TRUE(packets().empty());
    EXPECT_EQ(d->brightnessLabel()->text(), QString::number(item<Pixel>(13)->br));
    EXPECT_NEAR(double(item<Pixel>(13)->br), 40, 1);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(int(s->xFor(40)), y));
    const std::int64_t br = item<Pixel>(13)->br;
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":13,"com":2,"st":1,"br":)" + std::to_string(br) +
                                                R"(,"r":255,"g":255,"b":255})"}));
    // The slider runs left to right in Persian too.
    EXPECT_LT(s->xFor(0), s->xFor(100));
    // A tap on the strip's picture toggles it.
    click(d->stripButton());
    EXPECT_EQ(lastSent(), R"({"id":13,"com":2,"st":1,"br":)" + std::to_string(br) + R"(,"r":255,"g":255,"b":255})");
    report(R"([{"id":13,"st":1}])");
    click(d->stripButton());
    EXPECT_NE(lastSent().find(R"({"id":13,"com":2,"st":0,)"), std::string::npos) << lastSent();
    host.stack().closeAll();

    // A colour strip: the sliders stand at 0 until the board reports.
    d = open(host, 12);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->colourSlider(i)->value(), 0);
    report(R"([{"id":12,"st":1,"br":60,"r":10,"g":20,"b":30}])");
    EXPECT_EQ(d->colourSlider(0)->value(), 10);
    EXPECT_EQ(d->colourSlider(2)->value(), 30);
    sender.sent.clear();
    ColorChannelSlider* green = d->colourSlider(1);
    const int gy = green->height() / 2;
    QTest::mousePress(green, Qt::LeftButton, {}, QPoint(int(green->xFor(20)), gy));
    QTest::mouseMove(green, QPoint(int(green->xFor(120)), gy));
    QTest::mouseMove(green, QPoint(int(green->xFor(200)), gy));
    EXPECT_TRUE(packets().empty());
    EXPECT_NEAR(d->colourValues()[1], 200, 1.5);
    QTest::mouseRelease(green, Qt::LeftButton, {}, QPoint(int(green->xFor(200)), gy));
    const long g = std::lround(d->colourValues()[1]);
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":12,"com":2,"st":1,"br":60,"r":10,"g":)" + std::to_string(g) +
                                                R"(,"b":30})"}));
    EXPECT_EQ(item<Pixel>(12)->color, 0xFF0A141Eu) << "the strip's colour waits for the board";
    // The keyboard moves a slider too.
    d->colourSlider(0)->setFocus();
    QTest::keyClick(d->colourSlider(0), Qt::Key_Right);
    EXPECT_EQ(lastSent(), R"({"id":12,"com":2,"st":1,"br":60,"r":11,"g":20,"b":30})");
}

TEST_F(PixelDialogs, EachStatusEntrySendsTheWholeConfigurationWithItsValue) {
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    report(R"([{"id":12,"st":1,"br":60,"r":10,"g":20,"b":30,"deactiveTime":90000}])");
    PixelDialog* d = open(host, 12);
    ASSERT_NE(d, nullptr);
    d->showPage(0);
    auto entry = [&](const char* n) { return d->entry(QString::fromLatin1(n)); };
    auto replaced = [](std::string s, const std::string& key, const std::string& value) {
        const auto at = s.find("\"" + key + "\":");
        const auto end = s.find(',', at);
        s.replace(at, (end == std::string::npos ? s.size() : end) - at, "\"" + key + "\":" + value);
        return s;
    };
    const std::string base = replaced(kBaseConfig, "deactiveTime", "90000");
    auto with = [&](const std::string& key, const std::string& value) { return config(replaced(base, key, value)); };
    EXPECT_EQ(entry("inactive")->label(), Time::fromMilliseconds(90000).getTimeString());
    EXPECT_EQ(entry("timeout")->label(), Time::fromMilliseconds(10000).getTimeString());

    sender.sent.clear();
    click(entry("smart")->button());
    EXPECT_EQ(lastSent(), with("sensorState", "1"));
    report(R"([{"id":12,"sensorState":1}])");
    click(entry("smart")->button());
    EXPECT_EQ(lastSent().find(R"("sensorState":0)") != std::string::npos, true);
    report(R"([{"id":12,"sensorState":0}])");

    // The inactive time shows seconds only; the minute it has goes back.
    click(entry("inactive")->button());
    auto* inactive = top<PersianTimePickerDialog>(host);
    ASSERT_NE(inactive, nullptr);
    EXPECT_EQ(inactive->wheel(PersianTimePickerDialog::Minute), nullptr);
    EXPECT_EQ(inactive->wheel(PersianTimePickerDialog::Hour), nullptr);
    EXPECT_EQ(inactive->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    ASSERT_NE(inactive->wheel(PersianTimePickerDialog::Second), nullptr);
    EXPECT_EQ(inactive->wheel(PersianTimePickerDialog::Second)->value(), 30);
    click(inactive->okButton());
    EXPECT_EQ(lastSent(), with("deactiveTime", "90000"));

    // A time-out under a second goes as one second.
    click(entry("timeout")->button());
    auto* timeout = top<PersianTimePickerDialog>(host);
    ASSERT_NE(timeout, nullptr);
    EXPECT_EQ(timeout->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    ASSERT_NE(timeout->wheel(PersianTimePickerDialog::Hour), nullptr);
    auto* seconds = timeout->wheel(PersianTimePickerDialog::Second);
    seconds->setFocus();
    QTest::keyClick(seconds, Qt::Key_Home);
    ASSERT_EQ(timeout->time()->s, 0) << "the wheel turned down to 0";
    click(timeout->okButton());
    EXPECT_EQ(lastSent(), with("timeout", "1000"));

    // The step delay: minutes, seconds and milliseconds.
    click(entry("stepDelay")->button());
    auto* step = top<PersianTimePickerDialog>(host);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->wheel(PersianTimePickerDialog::Hour), nullptr);
    ASSERT_NE(step->wheel(PersianTimePickerDialog::Minute), nullptr);
    auto* ms = step->wheel(PersianTimePickerDialog::Millisecond);
    ASSERT_NE(ms, nullptr);
    step->wheel(PersianTimePickerDialog::Second)->setFocus();
    QTest::keyClick(step->wheel(PersianTimePickerDialog::Second), Qt::Key_Down);
    const std::int64_t picked = step->time()->ms + 1000 * step->time()->s;
    click(step->okButton());
    EXPECT_EQ(lastSent(), with("stepDelay", std::to_string(picked)));
    EXPECT_GE(picked, 1000);

    // Presence and absence colours on a colour strip; "Ok" only.
    click(entry("presence")->button());
    auto* colour = top<ColorPickerDialog>(host);
    ASSERT_NE(colour, nullptr);
    colour->slider(0)->setFocus();
    QTest::keyClick(colour->slider(0), Qt::Key_Left);
    click(colour->okButton());
    EXPECT_EQ(lastSent(), with("on_color", std::to_string(0xFFFEFFFFu)));
    sender.sent.clear();
    click(entry("absence")->button());
    colour = top<ColorPickerDialog>(host);
    ASSERT_NE(colour, nullptr);
    click(colour->closeButton());
    EXPECT_TRUE(packets().empty());
    host.stack().closeAll();

    // A dim strip's levels on a slider.
    d = open(host, 13);
    click(d->entry(QStringLiteral("absence"))->button());
    auto* level = top<SliderPickerDialog>(host);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->titleLabel()->text(), QStringLiteral("light intensity at the time of absence"));
    level->slider()->setFocus();
    for (int i = 0; i < 25; ++i) QTest::keyClick(level->slider(), Qt::Key_Right);
    click(level->okButton());
    EXPECT_NE(lastSent().find(R"("id":13,"com":1,)"), std::string::npos);
    EXPECT_NE(lastSent().find(R"("on_br":100,"off_br":25,)"), std::string::npos) << lastSent();
}

TEST_F(PixelDialogs, TheControlModeWarnsWithoutProgramsAndTheProgramChoicesSendIds) {
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    catchSnackbars();
    report(R"([{"id":12,"st":1,"br":60,"r":10,"g":20,"b":30}])");
    PixelDialog* d = open(host, 12);
    ASSERT_NE(d, nullptr);
    sender.sent.clear();
    click(d->modeButton(1));
    EXPECT_EQ(snackbars, (std::vector<QString>{QStringLiteral("Warning / To control with the program, create a program first")}));
    EXPECT_EQ(lastSent(), config(kBaseConfig)) << "the strip stays in default control";
    EXPECT_FALSE(d->modeButton(1)->isChecked()) << "the board has not said otherwise";

    report(R"([{"id":12,"programs":[{"id":136000,"name":"Wave"},{"id":"77","name":"Rain"}],"done":1}])");
    snackbars.clear();
    click(d->modeButton(1));
    EXPECT_TRUE(snackbars.empty());
    EXPECT_NE(lastSent().find(R"("programMode":true)"), std::string::npos);
    report(R"([{"id":12,"programMode":true,"startProgram":"77"}])");
    EXPECT_TRUE(d->modeButton(1)->isChecked());
    EXPECT_EQ(d->entry(QStringLiteral("defaultProgram"))->findChild<QLabel*>(QStringLiteral("programName"))->text(),
              QStringLiteral("No program"));
    EXPECT_EQ(d->entry(QStringLiteral("startProgram"))->findChild<QLabel*>(QStringLiteral("programName"))->text(),
              QStringLiteral("Rain"));

    click(d->entry(QStringLiteral("defaultProgram"))->button());
    auto* picker = top<PickerDialog<PixelProgramPtr>>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select default program"));
    ASSERT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->choices()[0]->text(), QStringLiteral("Wave"));
    click(picker->choices()[0]);
    EXPECT_NE(lastSent().find(R"("defaultProgram":"136000","startProgram":"77","endProgram":"","programMode":true)"),
              std::string::npos)
        << lastSent();
    click(d->entry(QStringLiteral("endProgram"))->button());
    picker = top<PickerDialog<PixelProgramPtr>>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select last sensor program"));
    click(picker->choices()[1]);
    EXPECT_NE(lastSent().find(R"("endProgram":"77")"), std::string::npos);
    // Back to default control.
    click(d->modeButton(0));
    EXPECT_NE(lastSent().find(R"("programMode":false)"), std::string::npos);
}

TEST_F(PixelDialogs, TheProgramsPageListsWhatTheBoardReportsAndActsOnEach) {
    PixelDialogFiles files;
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    report(R"([{"id":12,"st":1,"br":60,"r":10,"g":20,"b":30}])");
    PixelDialog* d = open(host, 12);
    ASSERT_NE(d, nullptr);
    d->showPage(1);
    DialogHost::settle();
    EXPECT_TRUE(d->programRows().empty());
    report(R"([{"id":12,"programs":[{"id":136000,"name":"Wave"}]}])");
    report(R"([{"id":12,"programs":[{"id":"77","name":"Rain"}],"append":1,"done":1}])");
    ASSERT_EQ(d->programRows().size(), 2u);
    EXPECT_EQ(d->programRows()[0].open->text(), QStringLiteral("Wave"));
    EXPECT_EQ(d->programRows()[1].open->text(), QStringLiteral("Rain"));
    EXPECT_EQ(d->addButton()->findChild<QLabel*>(QStringLiteral("buttonText"))->text(), QStringLiteral("Add"));
    EXPECT_EQ(d->stopButton()->findChild<QLabel*>(QStringLiteral("buttonText"))->text(), QStringLiteral("Stop programs"));

    sender.sent.clear();
    click(d->programRows()[1].play);
    EXPECT_EQ(lastSent(), R"({"id":12,"pId":"77","com":22})");
    click(d->stopButton());
    EXPECT_EQ(lastSent(), R"({"id":12,"com":2,"st":0,"br":60,"r":10,"g":20,"b":30})");

    // Delete asks first; "cancel" sends nothing.
    sender.sent.clear();
    click(d->programRows()[0].remove);
    auto* ask = top<ConfirmationDialog>(host);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure to delete?"));
    click(ask->cancelButton());
    EXPECT_TRUE(packets().empty());
    click(d->programRows()[0].remove);
    ask = top<ConfirmationDialog>(host);
    ASSERT_NE(ask, nullptr);
    click(ask->confirmButton());
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":12,"pId":"136000","com":23})"}));
    ASSERT_EQ(d->programRows().size(), 2u) << "the list changes when the board reports it";
    report(R"([{"id":12,"programs":[{"id":"77","name":"Rain"}],"done":1}])");
    ASSERT_EQ(d->programRows().size(), 1u);
    EXPECT_EQ(d->programRows()[0].id, QStringLiteral("77"));

    // Open reads the program's file; the editor gets it with its own id.
    PixelProgram rain(12, QStringLiteral("Rain"), QStringLiteral("77"));
    rain.repeat = true;
    click(d->programRows()[0].open);
    ASSERT_EQ(files.reads.size(), 1u);
    EXPECT_EQ(files.reads[0].path, QStringLiteral("/0:/Pixel_12/77"));
    EXPECT_TRUE(edited.empty());
    files.reads[0].received(rain.fileText());
    DialogHost::settle();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].strip, 12);
    EXPECT_EQ(edited[0].program.id, QStringLiteral("77"));
    EXPECT_EQ(edited[0].program.name, QStringLiteral("Rain"));
    EXPECT_TRUE(edited[0].program.repeat);
    // A file that is no program opens nothing.
    click(d->programRows()[0].open);
    files.reads.back().received("not a program");
    EXPECT_EQ(edited.size(), 1u);

    // Copy: a new id, the name with " - Copy", the title still the old name.
    click(d->programRows()[0].copy);
    files.reads.back().received(rain.fileText());
    DialogHost::settle();
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[1].program.id, QStringLiteral("136000"));
    EXPECT_EQ(edited[1].program.name, QStringLiteral("Rain - Copy"));
    EXPECT_EQ(edited[1].program.title, QStringLiteral("Rain"));
    EXPECT_TRUE(edited[1].program.repeat);

    // Add: an empty name is enough; the new program opens at once.
    click(d->addButton());
    auto* name = top<RenameDialog>(host);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("Enter the name"));
    EXPECT_TRUE(name->nameController()->text().isEmpty());
    ASSERT_TRUE(name->confirmButton()->isEnabled());
    click(name->confirmButton());
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[2].program.name, QString());
    EXPECT_EQ(edited[2].program.item, 12);
    EXPECT_EQ(edited[2].program.id, QStringLiteral("136000"));
    EXPECT_TRUE(edited[2].program.rows.empty());
    EXPECT_EQ(edited[2].program.rc, -1);
    // The editor's callback redraws the dialog.
    report(R"([{"id":12,"programs":[{"id":"77","name":"Rain"},{"id":"136000","name":"Sun"}]}])");
    edited[2].saved();
    ASSERT_EQ(d->programRows().size(), 2u);
    EXPECT_EQ(d->programRows()[1].open->text(), QStringLiteral("Sun"));

    // A file read after the dialog closed opens nothing, and reports reach
    // no screen.
    click(d->programRows()[0].open);
    host.stack().closeAll();
    DialogHost::settle();
    DialogHost::flushDeletes();
    files.reads.back().received(rain.fileText());
    edited[2].saved();
    report(R"([{"id":12,"programs":[],"st":0}])");
    EXPECT_EQ(edited.size(), 3u);
}

TEST_F(PixelDialogs, ThePersianCopyAndTheMirroredRows) {
    PixelDialogFiles files;
    DialogHost host({1024, 700}, Language::Fa);
    standIn(host);
    report(R"([{"id":12,"programs":[{"id":"77","name":"باران"}]}])");
    PixelDialog* d = open(host, 12);
    ASSERT_NE(d, nullptr);
    d->showPage(1);
    DialogHost::settle();
    ASSERT_EQ(d->programRows().size(), 1u);
    const auto& row = d->programRows()[0];
    // The play button stands at the start edge: the right in Persian.
    EXPECT_GT(row.play->mapTo(d, QPoint()).x(), row.open->mapTo(d, QPoint()).x());
    EXPECT_LT(row.remove->mapTo(d, QPoint()).x(), row.open->mapTo(d, QPoint()).x());
    click(row.copy);
    files.reads.back().received(PixelProgram(12, QStringLiteral("باران"), QStringLiteral("77")).fileText());
    DialogHost::settle();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].program.name, QStringLiteral("باران - کپی"));
}

TEST_F(PixelDialogs, TheStripsPicturesFollowItsState) {
    struct {
        std::int64_t id;
        const char* report;
        ImagesList picture;
        std::optional<QColor> centre;
    } cases[] = {
        {12, R"({"st":0})", ImagesList::PixelOff, std::nullopt},
        {12, R"({"st":1,"r":200,"g":10,"b":40})", ImagesList::PixelColorful, QColor(200, 10, 40)},
        {12, R"({"st":2})", ImagesList::PixelColorful, std::nullopt},
        {13, R"({"st":1})", ImagesList::PixelDim, std::nullopt},
        {13, R"({"st":0})", ImagesList::PixelOff, std::nullopt},
        {14, R"({"st":1})", ImagesList::PixelColorful, std::nullopt},
        {15, R"({"st":1})", ImagesList::PixelColorful, std::nullopt},
    };
    DialogHost host({1024, 700}, Language::En);
    standIn(host);
    for (const auto& c : cases) {
        auto* tile = host.app->context().itemViews->makeThumbnail(item<Pixel>(c.id), host.page());
        ASSERT_NE(tile, nullptr);
        tile->show();
        auto* view = tile->findChild<PixelView*>();
        ASSERT_NE(view, nullptr);
        const int before = view->refreshCount();
        std::string packet = c.report;
        packet.insert(1, R"("id":)" + std::to_string(c.id) + ",");
        report("[" + packet + "]");
        EXPECT_GT(view->refreshCount(), before) << c.report;
        EXPECT_EQ(view->picture(), c.picture) << c.id << c.report;
        EXPECT_EQ(view->centreColour(), c.centre) << c.id << c.report;
        // The tinted centre is drawn: the middle of a lit colour strip
        // takes its colour.
        if (c.centre) {
            view->resize(120, 120);
            const QImage img = view->grab().toImage();
            int tinted = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    if (std::abs(p.red() - 200) < 12 && p.green() < 30 && std::abs(p.blue() - 40) < 14) ++tinted;
                }
            EXPECT_GT(tinted, 40) << "the centre shows the strip's colour";
        }
        delete tile;
    }
}

}  // namespace
