// The pixel range picker and the pixel program editor driven by mouse and
// key events: the range handed back exactly (drags and keys, in a
// right-to-left and a left-to-right window), the buttons' limits, a new
// effect's values for its row, every edited field reaching the program's
// file in its key order, what each strip type offers, and saving: the
// callback and the closing only once the board has the file, the editor
// left open on a refusal or a failure, and the file the board peer keeps
// after a save over UDP.
#include "ui/dialogs/dialog_host.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"

#include "core/json.h"
#include "model/building.h"
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_files.h"
#include "model/user.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/pixel_transfer_standin.h"
#include "support/world.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/pixel/pixel_program_editor.h"
#include "ui/items/pixel/pixel_range_picker.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <set>

using namespace mahal;
using test::DialogHost;

// Named, not anonymous: the tests of this folder are compiled together.
namespace pixel_editor_test {

// The tests take their numbers from here. Strip 12 is rgb with two rows: row id 3 holds pixels
// from 20 on, 10 of them, and row id 4 starts at 30 with 300. Strip 13 is dim and strip 14 a
// relay, with one row apiece. Row ids differ from row positions (position 0 is id 3), so a mix-up
// of the two shows up in the checks.
Json editorUser() {
    return test::familyUser(Json::parse(R"([{"id": 27, "name": "Pixel", "persian_name": "p", "dt": 1, "ot": 27, "log": 0}])"),
                            Json::parse(R"([{"id": 12, "item_type_id": 27, "name": "Hall",
                   "options": {"type": "rgb", "devices": [
                     {"id": 3, "device_id": 9, "pixel_start": 20, "pixel_count": 10, "is_backward": 0},
                     {"id": 4, "device_id": 9, "pixel_start": 30, "pixel_count": 300, "is_backward": 0}]}},
                  {"id": 13, "item_type_id": 27, "name": "Stairs",
                   "options": {"type": "dim", "devices": [
                     {"id": 1, "device_id": 2, "pixel_start": 0, "pixel_count": 16, "is_backward": 0}]}},
                  {"id": 14, "item_type_id": 27, "name": "Relay",
                   "options": {"type": "relay", "devices": [
                     {"id": 1, "device_id": 2, "pixel_start": 0, "pixel_count": 8, "is_backward": 0}]}}])"));
}

// The board's file transfer as a stand-in: keeps each write and lets the
// test end it.
using WriteTransfer = test::PixelTransferStandIn;

// In the widget's own coordinates, which is what QTest::mouseClick expects for its position.
QPoint middleOf(QWidget* w) { return w->rect().center(); }

void tapOn(QWidget* w) {
    // An ASSERT in a helper returns from the helper alone; the calling test goes on after the
    // recorded failure. Null comes first because the visibility check below dereferences the
    // widget.
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, middleOf(w));
    // A click may open or close a dialog or change the editor's body through queued events.
    // Settling here means the next lookup sees the result. Code that must look at the state right
    // after a click sends the click itself instead.
    DialogHost::settle();
}

// A thumb of a range slider dragged from where it stands to a value.
void dragThumb(PixelRangeSlider* s, double from, double to) {
    const int y = s->height() / 2;
    // The press lands where the value `from` is drawn, so `from` has to be the thumb's present
    // value or the press misses the thumb. Positions are rounded to whole widget pixels, so the
    // value reached is the slider's division nearest to that pixel.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(int(std::lround(s->xFor(from))), y));
    // A stop halfway makes this a real drag with two moves, so the slider has to follow the
    // pointer across the way and not just jump at the release.
    QTest::mouseMove(s, QPoint(int(std::lround((s->xFor(from) + s->xFor(to)) / 2)), y));
    QTest::mouseMove(s, QPoint(int(std::lround(s->xFor(to))), y));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(int(std::lround(s->xFor(to))), y));
}

// Sends the events without settling afterwards. That is enough for wheels and sliders, which take
// the key at once; with times 0 nothing is sent, which answerTime uses to leave a wheel as it
// stands.
void pressKeys(QWidget* w, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(w, key);
}

// Null when the top dialog is of another type or the stack is empty, so a caller that asserts the
// result also checks which dialog has opened.
template <class D>
D* topDialog(DialogHost& host) {
    DialogHost::settle();
    return dynamic_cast<D*>(host.stack().top());
}

// Types text into the rename dialog on top, in place of what it holds, and
// confirms it.
void answerRename(DialogHost& host, const QString& text) {
    auto* r = topDialog<RenameDialog>(host);
    ASSERT_TRUE(r);
    // The field opens holding the current value, so it is emptied first; typed text would
    // otherwise join it, and a count of 1 answered with 3 could read as 13 or 31.
    r->nameController()->selectAll();
    QTest::keyClick(r->nameController(), Qt::Key_Delete);
    test::typeText(r->nameController(), text);
    tapOn(r->confirmButton());
}

}  // namespace pixel_editor_test

using namespace pixel_editor_test;

// ---- the range picker ----

class PixelRangePicker : public ::testing::TestWithParam<Language> {};

// The picker spans 0 to 300 and opens at 10 to 200. Its 300 divisions make one step exactly one
// pixel, so the drags and keys below have whole expected values. Later steps build on the values
// left by earlier ones, so their order matters.
TEST_P(PixelRangePicker, DragsAndKeysChooseTheRangeLeftToRightInEveryLanguage) {
    DialogHost host(QSize(1024, 700), GetParam());
    ASSERT_TRUE(host.exposed);
    std::vector<std::pair<double, double>> chosen;
    auto* d = host.open<PixelRangePickerDialog>(0.0, 300.0, 10.0, 200.0,
                                                [&](double s, double e) { chosen.emplace_back(s, e); });
    ASSERT_TRUE(d);
    EXPECT_EQ(d->titleLabel()->text(), GetParam() == Language::Fa ? QStringLiteral("تنظیم پیکسل ها")
                                                                  : QStringLiteral("Adjust Pixels"));
    PixelRangeSlider* s = d->slider();
    EXPECT_EQ(s->divisions(), 300);
    // Pixel numbers grow to the right whatever the language; the frame
    // mirrors: the check mark at the end edge, the close button at the start.
    EXPECT_LT(s->xFor(10), s->xFor(200));
    // Both labels are mapped into the dialog's coordinates, since x() alone is relative to a
    // parent and the two may have different ones.
    EXPECT_LT(d->startText()->mapTo(d, QPoint()).x(), d->endText()->mapTo(d, QPoint()).x());
    const int confirmX = d->confirmButton()->mapTo(d, QPoint()).x();
    const int closeX = d->closeButton()->mapTo(d, QPoint()).x();
    // Left to right puts the end edge on the right, right to left puts it on the left, hence the
    // opposite comparison for the two languages.
    if (GetParam() == Language::En) EXPECT_GT(confirmX, closeX);
    else EXPECT_LT(confirmX, closeX);

    dragThumb(s, 10, 40);
    dragThumb(s, 200, 120);
    EXPECT_EQ(d->start(), 40);
    EXPECT_EQ(d->end(), 120);
    EXPECT_EQ(d->startText()->text(), QStringLiteral("40"));
    EXPECT_EQ(d->endText()->text(), QStringLiteral("120"));
    // The start thumb pulled past the end stops at it.
    dragThumb(s, 40, 150);
    // The pointer went to 150 but the end stands at 120, so the start is held there and the end is
    // not pushed along.
    EXPECT_EQ(d->start(), 120);
    dragThumb(s, 120, 40);  // both stand together: the side pulled to moves the start
    EXPECT_EQ(d->start(), 40);
    EXPECT_EQ(d->end(), 120);

    // The keyboard: the slider has it first, the start thumb in hand; Tab
    // takes the end thumb, a second Tab leaves the slider.
    ASSERT_TRUE(s->hasFocus());
    EXPECT_EQ(s->activeThumb(), PixelRangeSlider::Start);
    // An arrow key moves one pixel and a page key ten: 40 + 3 = 43, then PageDown gives 43 - 10 =
    // 33.
    pressKeys(s, Qt::Key_Right, 3);
    EXPECT_EQ(d->start(), 43);
    pressKeys(s, Qt::Key_PageDown);
    EXPECT_EQ(d->start(), 33);
    pressKeys(s, Qt::Key_Tab);
    EXPECT_TRUE(s->hasFocus());
    EXPECT_EQ(s->activeThumb(), PixelRangeSlider::End);
    // Now the end thumb moves: 120 - 2 = 118, then PageUp adds ten for 128. The start stays at 33,
    // which is where Home will stop the end thumb.
    pressKeys(s, Qt::Key_Left, 2);
    pressKeys(s, Qt::Key_PageUp);
    EXPECT_EQ(d->end(), 128);
    pressKeys(s, Qt::Key_Home);  // as far as it goes: the start thumb
    EXPECT_EQ(d->end(), 33);
    pressKeys(s, Qt::Key_End);
    EXPECT_EQ(d->end(), 300);
    pressKeys(s, Qt::Key_Tab);
    EXPECT_FALSE(s->hasFocus());

    tapOn(d->confirmButton());
    // One confirmation makes one call, with the values of the last key presses, and takes the
    // dialog off the stack.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_pair(33.0, 300.0));
    EXPECT_EQ(host.stack().depth(), 0);
}

// The generator turns the parameter into a readable suffix, so a failing run names the language
// and not an index.
INSTANTIATE_TEST_SUITE_P(Languages, PixelRangePicker, ::testing::Values(Language::Fa, Language::En),
                         [](const auto& info) { return std::string(info.param == Language::Fa ? "fa" : "en"); });

TEST(PixelRangePickerButtons, KeepTheEndsAPixelApartAndWithinTheBounds) {
    DialogHost host(QSize(480, 800));
    ASSERT_TRUE(host.exposed);
    int calls = 0;
    auto* d = host.open<PixelRangePickerDialog>(20.0, 30.0, 20.0, 30.0, [&](double, double) { ++calls; });
    ASSERT_TRUE(d);
    // Bounds 20 to 30 give ten divisions of one pixel. The range fills the bounds from the outset,
    // so the first two taps ask for 19 and 31 and must change nothing.
    EXPECT_EQ(d->slider()->divisions(), 10);
    tapOn(d->startMinus());
    tapOn(d->endPlus());
    EXPECT_EQ(d->start(), 20);
    EXPECT_EQ(d->end(), 30);
    // Nine steps lead from 20 to 29, the last start that still leaves one pixel before the end at
    // 30.
    for (int i = 0; i < 9; ++i) tapOn(d->startPlus());
    EXPECT_EQ(d->start(), 29);
    // Both buttons would bring start and end together, at 30 or at 29, and both are held back. The
    // slider's thumbs in the test above may meet; the buttons keep the one pixel gap.
    tapOn(d->startPlus());
    tapOn(d->endMinus());
    EXPECT_EQ(d->start(), 29);
    EXPECT_EQ(d->end(), 30);
    EXPECT_EQ(d->startText()->text(), QStringLiteral("29"));
    // The close button drops the range.
    tapOn(d->closeButton());
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_EQ(calls, 0);

    // A range of an older program outside the bounds: shown as it is, the
    // thumbs at the bounds, the buttons working from the stored values.
    std::vector<std::pair<double, double>> chosen;
    // The first dialog is gone by now, so d is pointed at the new one. The stored 15 to 35 reaches
    // five pixels past the bounds on either side.
    d = host.open<PixelRangePickerDialog>(20.0, 30.0, 15.0, 35.0, [&](double s, double e) { chosen.emplace_back(s, e); });
    EXPECT_EQ(d->startText()->text(), QStringLiteral("15"));
    EXPECT_EQ(d->endText()->text(), QStringLiteral("35"));
    // xFor holds values to the slider's bounds, so 35 is drawn at the place of 30 and 15 at the
    // place of 20, while the labels keep the stored numbers.
    EXPECT_EQ(d->slider()->xFor(35), d->slider()->xFor(30));
    EXPECT_EQ(d->slider()->xFor(15), d->slider()->xFor(20));
    // Outward steps do nothing, and they also don't pull the values back to the bounds: 35 and 15
    // stay as stored.
    tapOn(d->endPlus());
    tapOn(d->startMinus());
    EXPECT_EQ(d->end(), 35);
    EXPECT_EQ(d->start(), 15);
    // Inward steps count from the stored values: 35 becomes 34 and 15 becomes 16. Confirming hands
    // back 16 to 34, still outside the bounds, so opening the dialog and accepting never cuts an
    // older range silently.
    tapOn(d->endMinus());
    tapOn(d->startPlus());
    tapOn(d->confirmButton());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_pair(16.0, 34.0));
}

// ---- the program editor ----

class PixelEditor : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        // The window comes first, since the assertion below ends the setup before a user is logged
        // in when it can't be shown.
        host = std::make_unique<DialogHost>(QSize(1024, 700));
        ASSERT_TRUE(host->exposed);
        logIn(editorUser());
        // Collects snackbars as "title|text" for the tests to compare. The sink captures this
        // fixture, so TearDown has to take it out again before the fixture is destroyed.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snacks.push_back(title + u'|' + text);
            return true;
        });
    }
    void TearDown() override {
        // The order matters: the sink goes first because it points at this fixture, then the
        // window with its dialogs, then the deletes still queued. The user is logged out last,
        // when the widgets working on its strips are gone.
        mahal::test::engine().messages().setSnackbarSink({});
        host.reset();
        DialogHost::flushDeletes();
        logOut();
    }
    // The strip is dereferenced at once, so stripId must be one of those in editorUser. The
    // returned pointer is borrowed: the dialog stack disposes of the editor on closing. savedCalls
    // counts the callback, which a save that the board has taken sets off.
    PixelProgramEditor* open(std::int64_t stripId, PixelProgram program) {
        openPixelProgramEditor(host->app->context(), host->page(), *item<Pixel>(stripId), std::move(program),
                               [this] { ++savedCalls; });
        return topDialog<PixelProgramEditor>(*host);
    }
    // Searches the body at any depth and gives null when no such widget exists. The tests read
    // null as "not offered", because closed sections and options that don't apply have no widgets
    // at all. Settling first lets widgets queued for removal go, so look a widget up again after a
    // press that changes the body.
    template <class W = QWidget>
    W* find(PixelProgramEditor* e, const QString& name) const {
        DialogHost::settle();
        return e->body()->findChild<W*>(name);
    }
    QString text(PixelProgramEditor* e, const QString& button) const {
        auto* l = find<QLabel>(e, button + QStringLiteral("Text"));
        return l ? l->text() : QStringLiteral("<none>");
    }
    void press(PixelProgramEditor* e, const QString& name) {
        QWidget* w = find(e, name);
        // Checked here and not just in tapOn, because here the name is still known and can be
        // printed.
        ASSERT_TRUE(w) << name.toStdString();
        tapOn(w);
    }
    // Adds an effect through the program's button and the row picker.
    void addEffectFor(PixelProgramEditor* e, int rowIndex) {
        // rowIndex is the position in the row picker, not the row's id: 0 on strip 12 means row id
        // 3. The new effect goes to the end of the program's list whatever row it belongs to, and
        // the widget names "effect0", "effect1" count along that list.
        press(e, QStringLiteral("addEffect"));
        auto* picker = topDialog<PickerDialogBase>(*host);
        ASSERT_TRUE(picker);
        tapOn(picker->choices().at(rowIndex));
    }
    // Turns the wheels of the time picker on top and confirms it.
    void answerTime(int secondsDown, int millisecondSteps) {
        // Turns from the value the picker opened with, so the arguments are added to it: on a
        // duration of 1000 ms, (0, 10) gives 1000 + 10 * 20 = 1200 ms. The checks before it hold
        // for every time field of the editor used here: minutes, seconds and milliseconds, but no
        // hours or days.
        auto* t = topDialog<PersianTimePickerDialog>(*host);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->wheel(PersianTimePickerDialog::Hour), nullptr);
        EXPECT_EQ(t->wheel(PersianTimePickerDialog::Day), nullptr);
        ASSERT_TRUE(t->wheel(PersianTimePickerDialog::Minute));
        EXPECT_EQ(t->wheel(PersianTimePickerDialog::Millisecond)->step(), 20);
        pressKeys(t->wheel(PersianTimePickerDialog::Second), Qt::Key_Down, secondsDown);
        pressKeys(t->wheel(PersianTimePickerDialog::Millisecond), Qt::Key_Down, millisecondSteps);
        tapOn(t->okButton());
    }
    // Sets one channel of the colour picker on top to a value and confirms.
    void answerColour(int channel, int value) {
        // The remaining channels keep what the picker opened with. Channel 0 is red and 1 is
        // green: 255 on channel 0 turns opaque black 0xFF000000 into 0xFFFF0000.
        auto* c = topDialog<ColorPickerDialog>(*host);
        ASSERT_TRUE(c);
        ColorChannelSlider* s = c->slider(channel);
        // xFor gives the x for the value within the slider, so the click sets it directly whatever
        // stood there before.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(int(std::lround(s->xFor(value))), s->height() / 2));
        tapOn(c->okButton());
    }

    // Owned here and released in TearDown, ahead of the logout, not left to the fixture's
    // destructor.
    std::unique_ptr<DialogHost> host;
    std::vector<QString> snacks;
    int savedCalls = 0;
};

TEST_F(PixelEditor, ANewEffectCoversItsRowAndTheRangeControlsOfferTheirBounds) {
    WriteTransfer transfer;
    PixelProgramEditor* e = open(12, PixelProgram(12, QStringLiteral("A"), QStringLiteral("136000")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->titleLabel()->text(), QStringLiteral("ویرایش برنامه"));
    EXPECT_TRUE(BaseDialogStructure::isFullScreen(e->options(), QSize(1024, 700)));
    EXPECT_EQ(e->saveButton()->text(), QStringLiteral("ذخیره"));
    // Every section starts closed.
    EXPECT_TRUE(find(e, QStringLiteral("row0Header")));
    // An effect button inside the row would only be there with the section open, so its absence
    // shows that the row is closed.
    EXPECT_FALSE(find(e, QStringLiteral("row0AddEffect")));

    // Position 0 in the picker is row id 3 on device 9. Its range comes from the strip's options:
    // min is pixel_start 20 and max is 20 + 10 = 30.
    addEffectFor(e, 0);
    ASSERT_EQ(e->program().rows.size(), 1u);
    const PixelRowProgram& made = e->program().rows[0];
    EXPECT_EQ(made.kind, PixelRowProgram::Kind::Rgb);
    EXPECT_EQ(made.deviceId, 9);
    EXPECT_EQ(made.rowId, 3);
    EXPECT_EQ(made.min, 20);
    EXPECT_EQ(made.max, 30);
    // The whole object is compared as text, because the order of the keys counts as well as the
    // values. The colours are written as decimal strings: 4278190080 is 0xFF000000, opaque black,
    // and 4294967295 is 0xFFFFFFFF, opaque white.
    EXPECT_EQ(dumpCompact(made.toJson()),
              R"({"dId":9,"rId":3,"dOn":0,"dur":1000,"dir":0,"tr":0,"rc":1,"rd":0,"dOff":0,"min":20,"max":30,)"
              R"("offColor":"4278190080","onColor":"4294967295"})");

    press(e, QStringLiteral("row0Header"));
    EXPECT_EQ(text(e, QStringLiteral("effect0Header")), QStringLiteral("افکت 1"));
    EXPECT_FALSE(find(e, QStringLiteral("effect0Slider")));
    press(e, QStringLiteral("effect0Header"));
    auto* slider = find<PixelRangeSlider>(e, QStringLiteral("effect0Slider"));
    ASSERT_TRUE(slider);
    // The inline slider runs from 20 to 29 although max is 30, and cuts this span of 9 into 10
    // divisions. A max of 30 is therefore drawn at 29 while the label beside it still says 30.
    EXPECT_EQ(slider->lower(), 20);
    EXPECT_EQ(slider->upper(), 29);
    EXPECT_EQ(slider->divisions(), 10);
    EXPECT_EQ(slider->xFor(made.max), slider->xFor(29));  // the right thumb at 29
    EXPECT_EQ(find<QLabel>(e, QStringLiteral("effect0Max"))->text(), QStringLiteral("30"));
    // Left to right in Persian too.
    EXPECT_LT(find(e, QStringLiteral("effect0Min"))->x(), find(e, QStringLiteral("effect0Max"))->x());

    // The slider's thumbs give whole pixels.
    dragThumb(slider, 20, 29);  // the start thumb stops at the end one
    EXPECT_EQ(e->program().rows[0].min, 29);
    // The stops lie at 20 + 0.9 * k. The drag aims at 23, the nearest stop is 22.7 (k = 3; the
    // next is 23.6), and the fraction is dropped, which gives 22. Rounding to the nearest pixel
    // would give 23.
    dragThumb(slider, 29, 23);
    EXPECT_EQ(e->program().rows[0].min, 22);  // a division is 0.9 of a pixel here
    EXPECT_EQ(find<QLabel>(e, QStringLiteral("effect0Min"))->text(), QStringLiteral("22"));

    press(e, QStringLiteral("effect0RangeSettings"));
    auto* picker = topDialog<PixelRangePickerDialog>(*host);
    ASSERT_TRUE(picker);
    // The picker dialog takes the row's real bounds, 20 to 30, one more than the inline slider's
    // upper end. With them its divisions are whole pixels.
    EXPECT_EQ(picker->slider()->lower(), 20);
    EXPECT_EQ(picker->slider()->upper(), 30);
    EXPECT_EQ(picker->start(), 22);
    EXPECT_EQ(picker->end(), 30);  // the end thumb was never moved: still the row's end
    // The end already stands at the bound of 30 and stays there; the start goes from 22 to 21. The
    // editor takes over both values on confirming.
    tapOn(picker->endPlus());
    tapOn(picker->startMinus());
    tapOn(picker->confirmButton());
    EXPECT_EQ(e->program().rows[0].min, 21);
    EXPECT_EQ(e->program().rows[0].max, 30);
    EXPECT_EQ(find<QLabel>(e, QStringLiteral("effect0Max"))->text(), QStringLiteral("30"));
    EXPECT_TRUE(transfer.writes.empty()) << "nothing reaches the board before Save";
}

TEST_F(PixelEditor, TheProgramsRepeatCountAndEndLevelFollowItsSettings) {
    WriteTransfer transfer;
    PixelProgramEditor* e = open(12, PixelProgram(12, QStringLiteral("A"), QStringLiteral("136000")));
    ASSERT_TRUE(e);
    // A new program: neither the end level nor the delay.
    EXPECT_FALSE(find(e, QStringLiteral("endLevel")));
    EXPECT_FALSE(find(e, QStringLiteral("programDelay")));
    EXPECT_FALSE(find(e, QStringLiteral("countInfinity")));

    // Repeating starts endless, with a count of -1. The counted position is still offered and
    // reads 1, the least count it ever shows. No end level is offered, since an endless program
    // has no end.
    press(e, QStringLiteral("programRepeat"));
    EXPECT_TRUE(e->program().repeat);
    ASSERT_TRUE(find<QPushButton>(e, QStringLiteral("countInfinity")));
    EXPECT_TRUE(find<QPushButton>(e, QStringLiteral("countInfinity"))->isChecked());
    EXPECT_EQ(find<QPushButton>(e, QStringLiteral("countTimes"))->text(), QStringLiteral("1 بار تکرار"));
    EXPECT_FALSE(find(e, QStringLiteral("endLevel")));
    EXPECT_EQ(text(e, QStringLiteral("programDelay")), QStringLiteral("تاخیر در تکرار : ") +
                                                            Time::fromMilliseconds(0).getTimeString());

    // One answer to the count prompt: rc is what the program must then hold, and a null `shown`
    // means that the editor is expected to fall back to endless.
    struct Entry {
        const char* typed;
        std::int64_t rc;
        const char* shown;  // the count position's text
        bool warned;
    };
    // Stored and shown counts may differ: 0 and -4 are kept as typed but read as 1 repetition, and
    // both still count as a counted repeat with an end level. Text that is no number sets -1,
    // endless, with a warning. The "3 after 0" kind of leftovers is covered too, since the entries
    // run on one editor.
    const Entry entries[] = {{"3", 3, "3 بار تکرار", false},
                             {"0", 0, "1 بار تکرار", false},
                             {"۷", 7, "7 بار تکرار", false},
                             {"three", -1, nullptr, true},
                             {"-4", -4, "1 بار تکرار", false}};
    for (const Entry& x : entries) {
        SCOPED_TRACE(x.typed);
        // Emptied per entry, so that the warning of one entry can't pass for that of the next.
        snacks.clear();
        press(e, QStringLiteral("countTimes"));
        answerRename(*host, QString::fromUtf8(x.typed));
        EXPECT_EQ(e->program().rc, x.rc);
        if (x.shown) {
            EXPECT_TRUE(find<QPushButton>(e, QStringLiteral("countTimes"))->isChecked());
            EXPECT_EQ(find<QPushButton>(e, QStringLiteral("countTimes"))->text(), QString::fromUtf8(x.shown));
            EXPECT_TRUE(find(e, QStringLiteral("endLevel")));
        } else {
            EXPECT_TRUE(find<QPushButton>(e, QStringLiteral("countInfinity"))->isChecked());
            EXPECT_FALSE(find(e, QStringLiteral("endLevel")));
        }
        EXPECT_EQ(snacks, x.warned ? std::vector<QString>{QStringLiteral("اخطار|عدد وارد شده صحیح نمی باشد")}
                                   : std::vector<QString>{});
    }
    // The last entry left -4 behind; a count of 3 gives the checks below a known value to find
    // again.
    press(e, QStringLiteral("countTimes"));
    answerRename(*host, QStringLiteral("3"));
    // The end colour of an rgb strip.
    EXPECT_EQ(text(e, QStringLiteral("endLevel")), QStringLiteral("رنگ اتمام: "));
    // The end colour starts as opaque black. Raising red alone to 255 gives 0xFFFF0000, with the
    // alpha kept.
    press(e, QStringLiteral("endLevel"));
    answerColour(0, 255);
    EXPECT_EQ(e->program().endColor, 0xFFFF0000u);

    // Repeat off keeps the count and the end level, and hides the rest.
    auto* repeatSwitch = find<QCheckBox>(e, QStringLiteral("programRepeatSwitch"));
    ASSERT_TRUE(repeatSwitch);
    EXPECT_TRUE(repeatSwitch->isChecked());
    // The switch itself is pressed this time, while the presses of "programRepeat" go to the whole
    // line. Both must toggle the setting exactly once.
    tapOn(repeatSwitch);
    EXPECT_FALSE(e->program().repeat);
    EXPECT_EQ(e->program().rc, 3);
    EXPECT_TRUE(find(e, QStringLiteral("endLevel")));
    EXPECT_FALSE(find(e, QStringLiteral("countTimes")));
    EXPECT_FALSE(find(e, QStringLiteral("programDelay")));
    // Back on, then endless: the end level goes.
    press(e, QStringLiteral("programRepeat"));
    // Choosing endless overwrites the kept 3 with -1, so unlike switching the repeat off, this
    // loses the count.
    press(e, QStringLiteral("countInfinity"));
    EXPECT_EQ(e->program().rc, -1);
    EXPECT_FALSE(find(e, QStringLiteral("endLevel")));
}

TEST_F(PixelEditor, EditedFieldsReachTheSavedFileInItsKeyOrder) {
    WriteTransfer transfer;
    PixelProgramEditor* e = open(12, PixelProgram(12, QStringLiteral("A"), QStringLiteral("136000")));
    ASSERT_TRUE(e);
    // From here on nearly each edit changes one key of the file checked at the end. The order of
    // the edits differs from the key order in places, so the file's order can't come from the
    // editing.
    press(e, QStringLiteral("programName"));
    answerRename(*host, QStringLiteral("Sunset"));
    EXPECT_EQ(text(e, QStringLiteral("programName")), QStringLiteral("Sunset"));
    press(e, QStringLiteral("programRepeat"));
    press(e, QStringLiteral("countTimes"));
    answerRename(*host, QStringLiteral("3"));
    press(e, QStringLiteral("endLevel"));
    answerColour(0, 255);
    press(e, QStringLiteral("programDelay"));
    // The delay starts at 0, so this gives 1000 + 5 * 20 = 1100 ms.
    answerTime(1, 5);  // 1 s and 5 steps of 20 ms

    addEffectFor(e, 0);
    press(e, QStringLiteral("row0Header"));
    press(e, QStringLiteral("effect0Header"));
    press(e, QStringLiteral("effect0Offset"));
    answerTime(2, 0);
    EXPECT_EQ(text(e, QStringLiteral("effect0Offset")),
              QStringLiteral("پس از ") + Time::fromMilliseconds(2000).getTimeString() + QStringLiteral(" فعال شود"));
    EXPECT_EQ(text(e, QStringLiteral("effect0Direction")), QStringLiteral("جهت : مستقیم"));
    press(e, QStringLiteral("effect0Direction"));
    EXPECT_EQ(text(e, QStringLiteral("effect0Direction")), QStringLiteral("جهت : معکوس"));
    press(e, QStringLiteral("effect0Duration"));
    // The picker opens at the default duration of 1000 ms, which makes 1200 ms.
    answerTime(0, 10);  // 1000 ms and 10 more steps
    press(e, QStringLiteral("effect0Type"));
    {
        auto* p = topDialog<PickerDialogBase>(*host);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->titleLabel()->text(), QStringLiteral("نوع انتقال را انتخاب کنید"));
        ASSERT_EQ(p->choices().size(), 3);
        EXPECT_EQ(p->choices()[2]->text(), QStringLiteral("دنباله دار"));
        // The third choice is stored by its position, so "tr" in the file becomes 2.
        tapOn(p->choices()[2]);
    }
    EXPECT_EQ(text(e, QStringLiteral("effect0Type")), QStringLiteral("نوع انتقال : دنباله دار"));
    EXPECT_EQ(text(e, QStringLiteral("effect0OnLevel")), QStringLiteral("رنگ فعال : "));
    press(e, QStringLiteral("effect0OnLevel"));
    // White with its green taken out: 0xFFFFFFFF becomes 0xFFFF00FF, which the file holds as
    // 4294902015.
    answerColour(1, 0);

    // The change of state: off at first, on at 20 ms, with its four buttons.
    EXPECT_FALSE(find(e, QStringLiteral("effect0ChangeAfter")));
    press(e, QStringLiteral("effect0Change"));
    // An offsetOff of 0 means no change of state, so switching it on needs a value above 0. It
    // starts at 20 ms, one step of the millisecond wheel.
    EXPECT_EQ(e->program().rows[0].offsetOff, 20);
    EXPECT_TRUE(find(e, QStringLiteral("effect0OffLevel")));
    EXPECT_TRUE(find(e, QStringLiteral("effect0ChangeAfter")));
    EXPECT_TRUE(find(e, QStringLiteral("effect0RepeatDelay")));
    EXPECT_EQ(text(e, QStringLiteral("effect0Repeat")), QStringLiteral(" تکرار : 1 بار تکرار"));
    press(e, QStringLiteral("effect0RepeatDelay"));
    answerTime(0, 1);
    press(e, QStringLiteral("effect0Repeat"));
    EXPECT_EQ(topDialog<RenameDialog>(*host)->nameController()->text(), QStringLiteral("1"));
    // The effect's count is raised to 1 before it is stored, unlike the program's own count, which
    // keeps a 0 as typed.
    answerRename(*host, QStringLiteral("0"));  // a count below 1 is 1
    EXPECT_EQ(e->program().rows[0].rc, 1);
    press(e, QStringLiteral("effect0Repeat"));
    answerRename(*host, QStringLiteral("4"));
    snacks.clear();
    press(e, QStringLiteral("effect0ChangeAfter"));
    // The change began at 20 ms, and two steps of 20 ms bring it to 60, the "dOff" of the file.
    answerTime(0, 2);  // 20 + 40 ms
    EXPECT_EQ(e->program().rows[0].offsetOff, 60);
    press(e, QStringLiteral("effect0RangeSettings"));
    // The start goes from 20 to 21. The end is left alone and comes back as 30, so the picker's
    // result doesn't take on the inline slider's 29.
    tapOn(topDialog<PixelRangePickerDialog>(*host)->startPlus());
    tapOn(topDialog<PixelRangePickerDialog>(*host)->confirmButton());
    EXPECT_TRUE(transfer.writes.empty());

    tapOn(e->saveButton());
    ASSERT_EQ(transfer.writes.size(), 1u);
    // The folder carries the strip's id and the file name is the program's id.
    EXPECT_EQ(transfer.writes[0].path, QStringLiteral("/0:/Pixel_12/136000"));
    // The program's endColor is a bare number, 4294901760 for 0xFFFF0000, while the colours within
    // the rows are strings. endBr is written as 0 although this strip has no end brightness to
    // set.
    EXPECT_EQ(transfer.writes[0].bytes.toStdString(),
              R"({"id":"136000","item":12,"name":"Sunset","repeat":true,"rc":3,"delay":1100,"endBr":0,)"
              R"("endColor":4294901760,"rows":[{"dId":9,"rId":3,"dOn":2000,"dur":1200,"dir":1,"tr":2,"rc":4,)"
              R"("rd":20,"dOff":60,"min":21,"max":30,"offColor":"4278190080","onColor":"4294902015"}]})");
    // Handing the file over is not the end of the save: until the transfer reports, the editor
    // stays on the stack in its saving state with its body intact.
    EXPECT_TRUE(e->saving());
    EXPECT_TRUE(find<QWidget>(e, QStringLiteral("effect0Header")));
    EXPECT_EQ(savedCalls, 0) << "not before the board has the file";
    // Ends the write as the board would; 0 is success. Only this leads to the callback and to the
    // closing.
    transfer.writes[0].done(0);
    DialogHost::settle();
    EXPECT_EQ(savedCalls, 1);
    EXPECT_EQ(host->stack().depth(), 0);
}

TEST_F(PixelEditor, EffectsAreCopiedWholeToTheEndOfTheirRowAndDeletedAtOnce) {
    WriteTransfer transfer;
    PixelProgramEditor* e = open(12, PixelProgram(12, QStringLiteral("A"), QStringLiteral("136000")));
    ASSERT_TRUE(e);
    // Picking rows 0, 1, 0 leaves the list as effect0 (row id 3), effect1 (row id 4) and effect2
    // (row id 3). Widget names follow this list, while the headings count within a row, so effect2
    // is headed 2.
    addEffectFor(e, 0);
    addEffectFor(e, 1);
    addEffectFor(e, 0);
    press(e, QStringLiteral("row0Header"));
    // The row's effects, counted within the row.
    EXPECT_EQ(text(e, QStringLiteral("effect0Header")), QStringLiteral("افکت 1"));
    EXPECT_EQ(text(e, QStringLiteral("effect2Header")), QStringLiteral("افکت 2"));
    EXPECT_FALSE(find(e, QStringLiteral("effect1Header"))) << "row 2 is closed";
    press(e, QStringLiteral("effect2Header"));
    // Direction and change are set away from their defaults first. A copy that merely made a new
    // effect would then differ from its source.
    press(e, QStringLiteral("effect2Direction"));
    press(e, QStringLiteral("effect2Change"));
    press(e, QStringLiteral("effect2Copy"));
    EXPECT_EQ(snacks, std::vector<QString>{QStringLiteral("کپی افکت|با موفقیت انجام شد")});
    ASSERT_EQ(e->program().rows.size(), 4u);
    // Comparing the JSON texts covers the fields written to the file, including the row and the
    // device. The copy lands at position 3, the end of the list, and is headed 3 as the third of
    // its row.
    EXPECT_EQ(dumpCompact(e->program().rows[3].toJson()), dumpCompact(e->program().rows[2].toJson()));
    EXPECT_EQ(text(e, QStringLiteral("effect3Header")), QStringLiteral("افکت 3"));
    EXPECT_FALSE(find(e, QStringLiteral("effect3Direction"))) << "the copy starts closed";
    EXPECT_TRUE(find(e, QStringLiteral("effect2Direction")));

    // Deleting the first: the open section moves up with its effect.
    press(e, QStringLiteral("effect0Delete"));
    // The list moves up by one: position 0 is now the effect of row id 4, and what was effect2 is
    // effect1 with its heading down to 1. The open state must follow the effect, not the old
    // position.
    ASSERT_EQ(e->program().rows.size(), 3u);
    EXPECT_EQ(e->program().rows[0].rowId, 4);
    EXPECT_TRUE(find(e, QStringLiteral("effect1Direction")));
    EXPECT_EQ(text(e, QStringLiteral("effect1Header")), QStringLiteral("افکت 1"));
    EXPECT_EQ(text(e, QStringLiteral("effect1Direction")), QStringLiteral("جهت : معکوس"));
    // Switching the change off hides its buttons and keeps their values.
    press(e, QStringLiteral("effect1Change"));
    EXPECT_EQ(e->program().rows[1].offsetOff, 0);
    EXPECT_FALSE(find(e, QStringLiteral("effect1OffLevel")));
}

TEST_F(PixelEditor, EachStripTypeOffersItsOwnLevels) {
    WriteTransfer transfer;
    {
        // A dim strip: brightnesses.
        PixelProgramEditor* e = open(13, PixelProgram(13, QStringLiteral("D"), QStringLiteral("77")));
        ASSERT_TRUE(e);
        addEffectFor(e, 0);
        EXPECT_EQ(e->program().rows[0].kind, PixelRowProgram::Kind::Dim);
        // The end level needs a counted repeat, so the repeat is switched on and given a count
        // before the level can be looked at.
        press(e, QStringLiteral("programRepeat"));
        press(e, QStringLiteral("countTimes"));
        answerRename(*host, QStringLiteral("2"));
        EXPECT_EQ(text(e, QStringLiteral("endLevel")), QStringLiteral("شدت روشنایی اتمام: 0 %"));
        press(e, QStringLiteral("endLevel"));
        auto* s = topDialog<SliderPickerDialog>(*host);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->titleLabel()->text(), QStringLiteral("شدت روشنایی اتمام"));
        EXPECT_EQ(s->slider()->maximum(), 100);
        EXPECT_EQ(s->slider()->divisions(), 100);
        // End goes to the maximum of 100 and five steps down give 95, one percent a step.
        pressKeys(s->slider(), Qt::Key_End);
        pressKeys(s->slider(), Qt::Key_Down, 5);
        tapOn(s->okButton());
        EXPECT_EQ(e->program().endBr, 95);
        press(e, QStringLiteral("row0Header"));
        press(e, QStringLiteral("effect0Header"));
        EXPECT_EQ(text(e, QStringLiteral("effect0OnLevel")), QStringLiteral("شدت روشنایی فعال : 100 %"));
        press(e, QStringLiteral("effect0Change"));
        press(e, QStringLiteral("effect0OffLevel"));
        s = topDialog<SliderPickerDialog>(*host);
        ASSERT_TRUE(s);
        // The brightness for the change starts at 0, so thirty steps up give 30. The active
        // brightness starts at 100, as the button text above shows.
        pressKeys(s->slider(), Qt::Key_Up, 30);
        tapOn(s->okButton());
        EXPECT_EQ(e->program().rows[0].offBr, 30);
        EXPECT_EQ(text(e, QStringLiteral("effect0OffLevel")), QStringLiteral("شدت روشنایی زمان تغییر : 30 %"));
        // The close button discards the edits made above without asking the transfer for anything.
        // The same `transfer` serves the blocks below, so a write here would also upset their
        // count.
        tapOn(e->closeButton());
        EXPECT_TRUE(transfer.writes.empty()) << "closing drops the edits";
    }
    {
        // A relay strip: RGB effects without level buttons; a brightness at the end.
        PixelProgramEditor* e = open(14, PixelProgram(14, QStringLiteral("R"), QStringLiteral("78")));
        ASSERT_TRUE(e);
        addEffectFor(e, 0);
        // A relay has no colours, yet its effects use the rgb form in the file. The level buttons
        // therefore depend on the strip's type as well as on the effect's kind.
        EXPECT_EQ(e->program().rows[0].kind, PixelRowProgram::Kind::Rgb);
        press(e, QStringLiteral("row0Header"));
        press(e, QStringLiteral("effect0Header"));
        press(e, QStringLiteral("effect0Change"));
        EXPECT_FALSE(find(e, QStringLiteral("effect0OnLevel")));
        EXPECT_FALSE(find(e, QStringLiteral("effect0OffLevel")));
        EXPECT_TRUE(find(e, QStringLiteral("effect0ChangeAfter")));
        press(e, QStringLiteral("programRepeat"));
        press(e, QStringLiteral("countTimes"));
        answerRename(*host, QStringLiteral("2"));
        EXPECT_EQ(text(e, QStringLiteral("endLevel")), QStringLiteral("شدت روشنایی اتمام: 0 %"));
        tapOn(e->closeButton());
    }
    {
        // An effect of the wrong kind for the strip and one on no row of it:
        // shown without levels, or not at all, and saved unchanged.
        PixelProgram p(12, QStringLiteral("Old"), QStringLiteral("79"));
        // The dim effect sits on row id 3, which the rgb strip has, and the second names a row id
        // 99 that it doesn't have.
        PixelRowProgram dim;
        dim.kind = PixelRowProgram::Kind::Dim;
        dim.rowId = 3;
        dim.onBr = 40;
        PixelRowProgram stray;
        stray.rowId = 99;
        p.rows = {dim, stray};
        // Taken before the editor sees the program, so that the comparison after saving shows any
        // value the editor might have filled in or dropped.
        const QByteArray before = p.fileText();
        PixelProgramEditor* e = open(12, p);
        ASSERT_TRUE(e);
        press(e, QStringLiteral("row0Header"));
        // Both rows are opened, so the missing effect1 can't be explained by a closed section.
        press(e, QStringLiteral("row1Header"));
        press(e, QStringLiteral("effect0Header"));
        EXPECT_FALSE(find(e, QStringLiteral("effect0OnLevel")));
        EXPECT_FALSE(find(e, QStringLiteral("effect1Header")));
        tapOn(e->saveButton());
        ASSERT_EQ(transfer.writes.size(), 1u);
        // Looking at a program and saving it keeps even effects the editor can't show, byte for
        // byte.
        EXPECT_EQ(transfer.writes[0].bytes, before);
    }
}

TEST_F(PixelEditor, ARefusedOrFailedSaveKeepsTheEditorOpen) {
    WriteTransfer transfer;
    PixelProgramEditor* e = open(12, PixelProgram(12, QStringLiteral("A"), QStringLiteral("136000")));
    ASSERT_TRUE(e);
    addEffectFor(e, 0);
    // The same file still on its way: refused, nothing shown.
    transfer.running.insert(QStringLiteral("/0:/Pixel_12/136000"));
    // The transfer already lists this path as running, so it turns the write down at the start.
    // The editor must not enter its saving state, since no answer would come to end it.
    tapOn(e->saveButton());
    EXPECT_TRUE(transfer.writes.empty());
    EXPECT_FALSE(e->saving());
    EXPECT_TRUE(transfer.messages.empty());
    transfer.running.clear();

    tapOn(e->saveButton());
    ASSERT_EQ(transfer.writes.size(), 1u);
    EXPECT_TRUE(e->saving());
    EXPECT_TRUE(find<QWidget>(e, QStringLiteral("savingProgram")) == nullptr);  // in the bar, not the body
    // Searched from the editor itself because find looks only in the body. The widget also exists
    // when no save is under way, so its visibility is what counts, as the second look below shows.
    EXPECT_TRUE(e->findChild<QWidget*>(QStringLiteral("savingProgram"))->isVisible());
    // A code other than 0 is a failed write. It ends the saving state, and the message names the
    // strip, Hall, not the program.
    transfer.writes[0].done(5);
    DialogHost::settle();
    EXPECT_EQ(host->stack().top(), e);
    EXPECT_FALSE(e->saving());
    EXPECT_FALSE(e->findChild<QWidget*>(QStringLiteral("savingProgram"))->isVisible());
    EXPECT_EQ(savedCalls, 0);
    ASSERT_EQ(transfer.messages.size(), 1u);
    EXPECT_EQ(transfer.messages[0], QStringLiteral("ذخیره برنامه Hall ناموفق بود"));
    EXPECT_EQ(e->program().rows.size(), 1u) << "the edits stay";

    // Again, and the board takes it.
    tapOn(e->saveButton());
    // A failed save doesn't block the next one: the retry is a second write with its own answer.
    ASSERT_EQ(transfer.writes.size(), 2u);
    transfer.writes[1].done(0);
    DialogHost::settle();
    EXPECT_EQ(savedCalls, 1);
    EXPECT_EQ(host->stack().depth(), 0);
}

TEST(PixelEditorNumbers, WholeNumbersAreReadInEveryScriptsDigits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Spaces around the number and a leading minus are accepted, as are Persian and Arabic digits.
    // A fraction, trailing words and a lone minus give no value, and so does a number of twenty
    // nines, which is beyond the 64-bit range of about 9.2 * 10^18.
    const Case cases[] = {{"12", 12},   {" 3 ", 3},     {"-2", -2},        {"۱۲", 12}, {"٣", 3},
                          {"", {}},     {"1.5", {}},    {"3 times", {}},   {"-", {}},  {"99999999999999999999", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PixelProgramEditor::wholeNumber(QString::fromUtf8(c.text)), c.value);
    }
}

// ---- saving on a board peer over UDP ----

class PixelEditorOnBoard : public test::FtpOverUdp {
protected:
    void SetUp() override {
        FtpOverUdp::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp, so it has to be asked for
        // here. Without this the lines below would use home and main although they may not have
        // been set.
        if (HasFatalFailure()) return;
        window = std::make_unique<QWidget>();
        window->resize(1024, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The strip is built by hand and tied to the fixture's building, board and session, so
        // that its file goes to the board peer. Its one row has 90 pixels from 0, which gives a
        // new effect the range 0 to 90.
        Item base;
        base.id = 2701;
        base.building_id = home->id;
        base.device_id = main->id;
        base.storedName = QStringLiteral("Hall");
        base.session = home->session;
        base.options = std::make_shared<Json>(Json::parse(
            R"({"type":"dim","devices":[{"id":1,"device_id":2,"pixel_start":0,"pixel_count":90,"is_backward":0}]})"));
        strip = std::make_shared<Pixel>(base);
        // The hook is on the session's transfer and captures this fixture, so it is cleared first
        // in TearDown.
        pixelFileTransfer(mahal::test::engine().session()).message = [this](const QString&, const QString& text) { messages.push_back(text); };
    }
    void TearDown() override {
        pixelFileTransfer(mahal::test::engine().session()).message = {};
        // The window goes with its dialogs, and the deletes they queued are carried out before the
        // base takes down the connection and data they may refer to. TearDown also runs after a
        // failed SetUp, where resetting an empty window does nothing.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FtpOverUdp::TearDown();
    }
    std::unique_ptr<QWidget> window;
    std::shared_ptr<Pixel> strip;
    std::vector<QString> messages;
};

TEST_F(PixelEditorOnBoard, SaveWritesTheFileByteExactAndAFailedOneKeepsTheEditor) {
    int saved = 0;
    // The program's id for its strip matches the item, 2701, and its Persian name takes the UTF-8
    // text through the whole way to the board.
    openPixelProgramEditor(mahal::test::shell(), window.get(), *strip,
                           PixelProgram(2701, QStringLiteral("راه‌پله"), QStringLiteral("136000")),
                           [&] { ++saved; });
    DialogStack* stack = DialogStack::of(window.get());
    auto* e = dynamic_cast<PixelProgramEditor*>(stack->top());
    ASSERT_TRUE(e);
    tapOn(e->body()->findChild<QWidget*>(QStringLiteral("addEffect")));
    auto* picker = dynamic_cast<PickerDialogBase*>(stack->top());
    ASSERT_TRUE(picker);
    tapOn(picker->choices().at(0));

    // The board refuses the file first: the editor stays, its edits with it.
    ftpMain->board().config().refuse = {{"/0:/Pixel_2701/136000", 5}};
    // The click alone, without letting the loop run: the board's answer
    // may come in the very next turn.
    QTest::mouseClick(e->saveButton(), Qt::LeftButton, {}, middleOf(e->saveButton()));
    ASSERT_TRUE(e->saving());
    // The answer comes over the socket, so the loop has to run until the saving state ends;
    // success and failure both end it, and the checks below tell which it was.
    ASSERT_TRUE(runUntil([&] { return !e->saving(); }, 20));
    EXPECT_EQ(stack->top(), e);
    EXPECT_EQ(saved, 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().contains(QStringLiteral("ناموفق")));

    ftpMain->board().config().refuse.clear();
    // Nothing is edited between the two saves, so the effect found in the file afterwards is the
    // one that outlived the refusal.
    tapOn(e->saveButton());
    ASSERT_TRUE(runUntil([&] { return saved == 1; }));
    EXPECT_EQ(stack->depth(), 0);
    EXPECT_EQ(ftpMain->board().files["/0:/Pixel_2701/136000"],
              QByteArray(R"({"id":"136000","item":2701,"name":"راه‌پله","repeat":false,"rc":-1,"delay":0,"endBr":0,)"
                         R"("endColor":4278190080,"rows":[{"dId":2,"rId":1,"dOn":0,"dur":1000,"dir":0,"tr":0,"rc":1,)"
                         R"("rd":0,"dOff":0,"min":0,"max":90,"offBr":0,"onBr":100}]})") +
                  QByteArray(1, '\0'));
}

// The editor's texts in English and in Arabic (English where it has no
// Arabic form of its own; the Persian-only texts in Persian).
TEST(PixelEditorLanguages, EnglishAndArabicTexts) {
    struct Expected {
        Language language;
        const char* title;
        const char* save;
        const char* count;
        const char* namePrompt;
        const char* endLevel;
        const char* effect;
        const char* repeat;
    };
    // A stored count of 0 reads as 1 here too. In Arabic the count button wraps its English text
    // in U+2068 and U+2069, which isolate it so that the surrounding right-to-left text can't
    // reorder the number; the effect's repeat line has no such marks.
    const Expected cases[] = {
        {Language::En, "Edit program", "Save", "1 repetitions", "Enter the name", "شدت روشنایی اتمام: 0 %", "Effect 1",
         " Repeat : 1 repetitions"},
        {Language::Ar, "Edit program", "Save", "\u20681 repetitions\u2069", "أدخل الاسم", "شدت روشنایی اتمام: 0 %",
         "Effect 1", " تكرار : 1 repetitions"},
    };
    for (const Expected& x : cases) {
        SCOPED_TRACE(int(x.language));
        DialogHost host(QSize(1024, 700), x.language);
        ASSERT_TRUE(host.exposed);
        test::FamilyWorld world;
        world.logIn(editorUser());
        std::shared_ptr<Pixel> dim = world.item<Pixel>(13);
        ASSERT_TRUE(dim);
        PixelProgram p(13, QStringLiteral("D"), QStringLiteral("77"));
        // The program is prepared so that the texts to check are there at once: repeat with a
        // count other than -1 brings up the count and the end level, and an offsetOff of 20 brings
        // up the effect's repeat button.
        p.repeat = true;
        p.rc = 0;
        // The same default effect as the editor's own button makes, built directly for the strip's
        // first row without going through the picker.
        p.rows.push_back(PixelProgramEditor::newEffect(*dim, dim->devices[0]));
        p.rows[0].offsetOff = 20;
        openPixelProgramEditor(host.app->context(), host.page(), *dim, p, [] {});
        auto* e = topDialog<PixelProgramEditor>(host);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->titleLabel()->text(), QString::fromUtf8(x.title));
        EXPECT_EQ(e->saveButton()->text(), QString::fromUtf8(x.save));
        EXPECT_EQ(e->body()->findChild<QPushButton*>(QStringLiteral("countTimes"))->text(), QString::fromUtf8(x.count));
        EXPECT_EQ(e->body()->findChild<QLabel*>(QStringLiteral("endLevelText"))->text(), QString::fromUtf8(x.endLevel));
        // The sections start closed, so the row has to be opened before the effect's heading
        // exists, and the effect before its repeat line does.
        tapOn(e->body()->findChild<QWidget*>(QStringLiteral("row0Header")));
        EXPECT_EQ(e->body()->findChild<QLabel*>(QStringLiteral("effect0HeaderText"))->text(), QString::fromUtf8(x.effect));
        tapOn(e->body()->findChild<QWidget*>(QStringLiteral("effect0Header")));
        EXPECT_EQ(e->body()->findChild<QLabel*>(QStringLiteral("effect0RepeatText"))->text(), QString::fromUtf8(x.repeat));
        tapOn(e->body()->findChild<QWidget*>(QStringLiteral("programName")));
        auto* rename = topDialog<RenameDialog>(host);
        ASSERT_TRUE(rename);
        EXPECT_EQ(rename->titleLabel()->text(), QString::fromUtf8(x.namePrompt));
        // The rename dialog and the editor are both still open. They are closed and settled within
        // the loop because `world`, declared after `host`, is destroyed before it, and the editor
        // works on a strip of that world.
        host.stack().closeAll();
        DialogHost::settle();
    }
}
