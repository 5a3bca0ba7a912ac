// The 15 key-group views driven with real mouse events: each button's key
// by its position in the group's key list, a press and a long press (right
// click), nothing from a view that is not clickable or from a damaged record
// that lacks the key, the kinds that always read left to right, the
// meaningful colours and the bar texts in every language.
#include "core/l10n/texts_remotes.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/theme/theme_manager.h"

#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

using L = URLayouts;

// For one kind, keys[i] is the place in the layout's key list that button i must report.
// fixedLeftToRight marks the kinds whose order stays the same under Persian and Arabic.
struct KindCase {
    L kind;
    std::vector<int> keys;  // the key position of each button, in reading order
    bool fixedLeftToRight = false;
};

const std::vector<KindCase>& kindCases() {
    // In the navigator's cross the third button is OK with key 4, between Right with key 3 and
    // Left with key 2. The keypad starts at key 1 and ends with key 0, so there key position and
    // digit agree.
    static const std::vector<KindCase> cases = {
        {L::Power, {0}},
        {L::Input, {0}},
        {L::Volume, {0, 1}},
        {L::Page, {0, 1}},
        {L::Navigator, {0, 3, 4, 2, 1}},
        {L::Keypad, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, true},
        {L::KeypadFour, {0, 1, 2, 3}, true},
        {L::Alphabet, {0, 1, 2, 3}, true},
        {L::Mute, {0}},
        {L::UpDownDoorWithPause, {0, 1, 2}},
        {L::LeftRightWithPause, {0, 1, 2}},
        {L::OpenCloseWithPause, {0, 1, 2}},
        {L::OpenClose, {0, 1}},
        {L::EnableDisable, {0, 1}},
        {L::OnOff, {0, 1}},
    };
    return cases;
}

// Holds the key's address, so the tests compare identity and not content; it is valid while the
// layout's key list lives and is not resized.
struct Report {
    const URKey* key;
    bool longPress;
};

class KeyGroups : public ::testing::TestWithParam<Language> {
protected:
    // The layout is passed by reference and has to outlive the view, whose callback reports
    // addresses inside it. The size is raised to at least 300 by 60 so that the buttons have room
    // for a click and a position to compare.
    URLayoutView* view(URLayout& layout, bool clickable = true) {
        auto* v = getWidget(
            layout, [this](URKey& k, bool longPress) { reports.push_back({&k, longPress}); }, clickable,
            host.page());
        const QSize hint = v->sizeHint();
        v->resize(std::max(hint.width(), 300), std::max(hint.height(), 60));
        v->show();
        DialogHost::settle();
        return v;
    }
    DialogHost host{QSize(1024, 700), GetParam()};
    std::vector<Report> reports;
};

TEST_P(KeyGroups, EachButtonReportsItsKeyOnAPressAndALongPress) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(name(c.kind).toStdString());
        URLayout layout = URLayout::fromType(c.kind);
        URLayoutView* v = view(layout);
        ASSERT_EQ(v->buttons().size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            RemoteKeyButton* b = v->buttons()[i];
            EXPECT_EQ(b->keyIndex(), c.keys[i]);
            reports.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            QTest::mouseClick(b, Qt::RightButton);
            ASSERT_EQ(reports.size(), 2u);
            EXPECT_EQ(reports[0].key, &layout.keys[std::size_t(c.keys[i])]);
            EXPECT_FALSE(reports[0].longPress);
            EXPECT_EQ(reports[1].key, reports[0].key);
            EXPECT_TRUE(reports[1].longPress);
        }
        // Reading order: the first button leads, at the right under right-to-left,
        // except for the kinds that always read left to right.
        if (c.keys.size() > 1 && c.kind != L::Volume && c.kind != L::Page && c.kind != L::Navigator) {
            // The centres decide the order. In Persian the first button of OnOff must lie right of
            // the second, while Keypad keeps its first at the left; in English rightToLeft is
            // false for both.
            const int first = v->buttons().front()->geometry().center().x();
            const int second = v->buttons()[1]->geometry().center().x();
            const bool rightToLeft = GetParam() != Language::En && !c.fixedLeftToRight;
            EXPECT_EQ(first > second, rightToLeft);
        }
        // The view goes before its layout, a local of this pass, and leaves the page free for the
        // next kind.
        delete v;
    }
}

TEST_P(KeyGroups, TheKeypadShowsTenDigitsAndNeverReportsItsEleventhKey) {
    URLayout layout = URLayout::fromType(L::Keypad);
    ASSERT_EQ(layout.keys.size(), 11u);
    URLayoutView* v = view(layout);
    ASSERT_EQ(v->buttons().size(), 10u);
    // "1" at the top left in every language, "0" alone under "8".
    EXPECT_EQ(v->buttons()[0]->label(), "1");
    // Button 0 is "1" and button 2 is "3"; a grid mirrored for Persian or Arabic would swap them.
    EXPECT_LT(v->buttons()[0]->geometry().x(), v->buttons()[2]->geometry().x());
    EXPECT_EQ(v->buttons()[9]->label(), "0");
    EXPECT_EQ(v->buttons()[9]->geometry().x(), v->buttons()[7]->geometry().x());
    for (RemoteKeyButton* b : v->buttons()) QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 10u);
    // Ten presses give ten reports, none of them for key 10, the eleventh key that has no button;
    // the last press, on "0", reports key 0.
    for (const Report& r : reports) EXPECT_NE(r.key, &layout.keys[10]);
    EXPECT_EQ(reports.back().key, &layout.keys[0]);
}

TEST_P(KeyGroups, AViewThatIsNotClickableIsDrawnDisabledAndReportsNothing) {
    for (const KindCase& c : kindCases()) {
        URLayout layout = URLayout::fromType(c.kind);
        URLayoutView* v = view(layout, false);
        for (RemoteKeyButton* b : v->buttons()) {
            EXPECT_FALSE(b->isEnabled()) << name(c.kind).toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
            QTest::mouseClick(b, Qt::RightButton);
        }
        delete v;
    }
    EXPECT_TRUE(reports.empty());
    // A damaged record without the key reports nothing either; an unlearned
    // key is drawn and reported as any other.
    URLayout damaged = URLayout::fromType(L::OnOff);
    // Leaves key 0 alone. The second button is still drawn with position 1, which is now past the
    // end of the list, so its press must be dropped instead of reading there; the first button
    // still reports although its key has no code.
    damaged.keys.resize(1);
    URLayoutView* v = view(damaged);
    QTest::mouseClick(v->buttons()[1], Qt::LeftButton);
    EXPECT_TRUE(reports.empty());
    QTest::mouseClick(v->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_P(KeyGroups, ColoursAndTexts) {
    const ThemeManager& t = DialogOverlay::theme();
    URLayout power = URLayout::fromType(L::Power);
    EXPECT_EQ(view(power)->buttons()[0]->color(), t.remotePower);
    URLayout letters = URLayout::fromType(L::Alphabet);
    URLayoutView* abc = view(letters);
    const QColor colours[] = {t.remoteA, t.remoteB, t.remoteC, t.remoteD};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(abc->buttons()[std::size_t(i)]->color(), colours[i]);
        // 'A' + i gives the letter by position, so i = 2 must show "C" in the third colour.
        EXPECT_EQ(abc->buttons()[std::size_t(i)]->label(), QString(QChar('A' + i)));
    }
    URLayout mute = URLayout::fromType(L::Mute);
    EXPECT_EQ(view(mute)->buttons()[0]->color(), t.flowMenuColor);
    URLayout volume = URLayout::fromType(L::Volume);
    EXPECT_EQ(view(volume)->caption(), "VOL");
    URLayout page = URLayout::fromType(L::Page);
    EXPECT_EQ(view(page)->caption(), "P");
    URLayout nav = URLayout::fromType(L::Navigator);
    URLayoutView* n = view(nav);
    EXPECT_EQ(n->buttons()[2]->label(), "OK");
    // The cross is not mirrored: Right at the right, Left at the left.
    EXPECT_GT(n->buttons()[1]->geometry().x(), n->buttons()[2]->geometry().x());
    EXPECT_GT(n->buttons()[2]->geometry().x(), n->buttons()[3]->geometry().x());
    // The view can be wider than it is high, so the cross is kept square and centred instead of
    // stretched.
    EXPECT_EQ(n->cardRect().width(), n->cardRect().height());  // square in a wide cell
    EXPECT_EQ(n->cardRect().center().x(), n->rect().center().x());

    // The labels in button order for each language. An empty string stands for the pause button,
    // whose label is empty.
    struct Bar {
        L kind;
        std::vector<QString> fa, en, ar;
    };
    const std::vector<Bar> bars = {
        {L::OpenClose, {"باز کردن", "بستن"}, {"open", "close"}, {"open", "close"}},
        {L::OpenCloseWithPause, {"باز کردن", "", "بستن"}, {"open", "", "close"}, {"open", "", "close"}},
        {L::EnableDisable, {"فعال کردن", "غیر فعال کردن"}, {"Activate", "Deactivate"}, {"Activate", "Deactivate"}},
        {L::OnOff, {"روشن", "خاموش"}, {"on", "off"}, {"على", "ايقاف"}},
    };
    for (const Bar& bar : bars) {
        URLayout layout = URLayout::fromType(bar.kind);
        URLayoutView* v = view(layout);
        // Arabic is the remaining case, and its list repeats the English words for all but OnOff.
        const auto& want = GetParam() == Language::Fa ? bar.fa : GetParam() == Language::En ? bar.en : bar.ar;
        ASSERT_EQ(v->buttons().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(v->buttons()[i]->label(), want[i]);
    }
}

// Runs every test of the fixture once per language, and the generator names the runs fa, en and
// ar, so a failure tells its language without decoding an index.
INSTANTIATE_TEST_SUITE_P(Languages, KeyGroups, ::testing::Values(Language::Fa, Language::En, Language::Ar),
                         [](const auto& info) {
                             return std::string(info.param == Language::Fa   ? "fa"
                                                : info.param == Language::En ? "en"
                                                                             : "ar");
                         });

}  // namespace
}  // namespace mahal::test
