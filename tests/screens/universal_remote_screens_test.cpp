// Renders of the universal remotes in Persian, English and Arabic at a
// desktop and a phone window: the transmitters' tiles and main views, the
// remotes' tiles (a television, an air conditioner, a garage door, one
// without a name, one held by the recording with its badge, and the
// thumbnails), and the long press's actions dialog; the 15 key groups (and
// the same drawn disabled), the remote's key dialog with and without its
// transmitter, and the learning dialog waiting, with a code and the 433
// frequencies, and without a code.
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "model/items/family_registry.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <QGridLayout>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// A card with the remotes' tiles, then their thumbnails.
class RemoteTilesShowcase : public BaseDialogStructure {
public:
    // Fills the card's three-column grid from the top down: tiles first, then thumbnails, then a
    // row of send-progress views. Each part works out its first row from what is already placed,
    // so the parts must be added in this order.
    RemoteTilesShowcase(const QString& title, const std::vector<std::shared_ptr<URRemote>>& remotes)
        : BaseDialogStructure({.title = title,
                               .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 900), 0); },
                               .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 900), 0); }}) {
        auto* grid = new QGridLayout(content());
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(10);
        int index = 0;
        for (const auto& r : remotes) {
            // Three tiles to a row, so the fifth remote, index 4, lands in row 1, column 1.
            const int column = index % 3, row = index / 3;
            if (auto* tile = makeURRemoteView(mahal::test::shell(), r, false, nullptr, content())) {
                tile->setFixedSize(110, 110);
                grid->addWidget(tile, row, column, Qt::AlignCenter);
            }
            // The index advances even when no tile was made, so a missing tile leaves its cell
            // empty and the others keep their places.
            ++index;
        }
        // The number of tile rows, rounded up: five remotes give (5 + 2) / 3 = 2, so the tiles
        // fill rows 0 and 1 and the thumbnails begin in row 2.
        const int thumbs = (index + 2) / 3;
        index = 0;
        for (const auto& r : remotes) {
            if (auto* tile = makeURRemoteView(mahal::test::shell(), r, true, nullptr, content())) {
                tile->setFixedSize(36, 36);
                // Six thumbnails to a row, two sharing each cell: index 3 gives 3 % 6 / 2 = column
                // 1. The even one of a pair is aligned right and the odd one left. They don't
                // overlap, because a column holding a 110 pixel tile is wider than the two of 36
                // together.
                grid->addWidget(tile, thumbs + index / 6, index % 6 / 2, index % 2 ? Qt::AlignLeft : Qt::AlignRight);
            }
            ++index;
        }
        // The send progress: waiting, sent, not confirmed.
        auto* progress = new QHBoxLayout();
        for (int p : {1, 2, 3}) {
            Item generic;
            generic.id = 90 + p;
            auto item = std::dynamic_pointer_cast<UniversalRemote>(
                test::engine().families().make(ItemTypes::UniversalIRRemote, generic));
            item->progress = p;
            progress->addWidget(new URProgressView(item.get(), content()));
            // The progress view gets a raw pointer, so the dialog has to hold the item itself;
            // otherwise it would be freed at the end of this pass.
            transmitters_.push_back(item);
        }
        progress->addStretch(1);
        // rowCount() is read before the layout is added, so it names the first free row: 3 when
        // five remotes fill rows 0 to 2. The progress row spans all three columns.
        grid->addLayout(progress, grid->rowCount(), 0, 1, 3);
        // By now rowCount() has grown by one and names an empty row. The stretch there takes the
        // spare height and keeps the filled rows together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
    }

private:
    std::vector<std::shared_ptr<UniversalRemote>> transmitters_;
};

// Every key group in a cell of its own, the disabled ones when not clickable.
class KeyGroupsShowcase : public BaseDialogStructure {
public:
    // Lays out one widget per key group, four to a row; clickable is handed to each widget
    // unchanged, so one class draws both the enabled and the disabled picture.
    KeyGroupsShowcase(const QString& title, bool clickable)
        : BaseDialogStructure({.title = title,
                               .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 900), 0); },
                               .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 900), 0); }}) {
        auto* grid = new QGridLayout(content());
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(8);
        layouts_.reserve(kLayoutKindCount);
        // All layouts are built before the first widget is made, so no later push_back can move an
        // element that a widget was handed. The cast relies on the enum's values running from 0 to
        // kLayoutKindCount - 1 without a gap.
        for (int k = 0; k < kLayoutKindCount; ++k) layouts_.push_back(URLayout::fromType(URLayouts(k)));
        for (int k = 0; k < kLayoutKindCount; ++k) {
            auto* v = getWidget(layouts_[std::size_t(k)], nullptr, clickable, content());
            // With Ignored the grid disregards the widget's own width hint, so a wide group can't
            // push the four columns beyond the card.
            v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // Caps the minimum height at 150: a group that asks for 220 may be squeezed to 150,
            // while one that asks for 60 keeps 60.
            v->setMinimumHeight(std::min(v->sizeHint().height(), 150));
            // Group 6, for example, lands in row 1, column 2.
            grid->addWidget(v, k / 4, k % 4);
        }
        grid->setRowStretch(grid->rowCount(), 1);
    }

private:
    std::vector<URLayout> layouts_;
};

// Builds a row with a new layout for each kind, in the order given. The layouts belong to that
// row, so a test can change a key in it without touching other rows.
URRow rowOf(std::vector<URLayouts> kinds, RowAlign align = RowAlign::center) {
    URRow r;
    r.align = align;
    for (URLayouts k : kinds) r.layouts.push_back(URLayout::fromType(k));
    return r;
}

// Fixture of the remote renders. Each render callback calls enter() first, which logs in again and
// replaces both the building and the remotes, so anything taken from them before that call belongs
// to the previous session.
class RemoteRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Logs in with two transmitters, 61 of type 24 and 62 of type 22, then hangs five remotes on
    // the building. The login has to come first, because it sets the building and board used
    // below.
    void enter() {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 22, "name": "RF", "persian_name": "r", "dt": 1, "ot": 22, "log": 0},
                            {"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
            Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24},
                            {"id": 62, "building_id": 5, "device_id": 7, "item_type_id": 22}])")));
        // Names go by position, so their order must match the items in the record above: the first
        // goes to 61, the second to 62.
        nameItems({inLanguage("فرستنده مادون قرمز", "IR transmitter", "مرسل الأشعة"),
                   inLanguage("فرستنده رادیویی", "RF transmitter", "مرسل الراديو")});
        auto make = [&](const char* id, std::int64_t item, std::int64_t icon, const QString& name) {
            auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, item, name, 11);
            r->id = QString::fromLatin1(id);
            r->viewType = icon;
            return r;
        };
        remotes = {make("2000001", 61, 1, inLanguage("تلویزیون", "Television", "التلفاز")),
                   make("2000002", 61, 9, inLanguage("کولر گازی", "Air conditioner", "مكيف")),
                   make("2000003", 62, 16, inLanguage("درب پارکینگ", "Garage door", "باب المرآب")),
                   make("2000004", 61, 7, QString()),
                   make("2000005", 61, 8, inLanguage("ساندبار سالن پذیرایی طبقه اول", "Living room sound bar, first floor",
                                                     "مكبر الصوت في غرفة المعيشة"))};
        // Fixture and building share the same remote objects, so keys a test puts on remotes[0]
        // are seen through the building as well.
        building->remotes->remotes = remotes;
        // The recorded packet names its remote by the number 2000005, which matches the id text of
        // the fifth remote, so that is the one held by the recording. The scenario must exist
        // before it can take the packet.
        building->recordingScenario = std::make_shared<Scenario>();
        building->recordingScenario->handlePackets(
            Json::array({Json{{"id", 61}, {"com", 3}, {"remoteId", 2000005}, {"keyId", 1}}}), *board);
    }
    // Asked anew for each window, since every window has its own router and current page.
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    // The windows go first, because they show items of the user whose session logOut() ends.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
    std::vector<std::shared_ptr<URRemote>> remotes;
};

TEST_F(RemoteRenders, TransmittersAndRemoteTiles) {
    renderAll("remotes", "transmitters", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // In the order of the login record: the infrared transmitter 61, then the radio one 62.
        std::vector<std::shared_ptr<Item>> shown{building->items[0], building->items[1]};
        openDialog<test::FramesShowcase>(owner(window), inLanguage("فرستنده‌ها", "Transmitters", "المرسلات"), shown);
        test::settle();
        // Without this check a dialog that failed to open would go unnoticed in the picture. A
        // failed ASSERT leaves only the lambda, so the remaining renders still run.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotes", "tiles", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openDialog<RemoteTilesShowcase>(owner(window), inLanguage("ریموت‌ها", "Remotes", "أجهزة التحكم"), remotes);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(RemoteRenders, ActionsDialog) {
    renderAll("remotes", "actions", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openDialog<RemoteActionsDialog>(owner(window), window.context(), remotes[0], *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(RemoteRenders, KeyGroups) {
    for (bool clickable : {true, false})
        renderAll("remotes", clickable ? "keygroups" : "keygroups_disabled", QStringLiteral("/checkPhone"),
                  [&](MyApp& window) {
                      enter();
                      openDialog<KeyGroupsShowcase>(owner(window), inLanguage("کلیدها", "Key groups", "المفاتيح"),
                                                    clickable);
                      test::settle();
                      ASSERT_EQ(window.dialogs().depth(), 1);
                  });
}

TEST_F(RemoteRenders, KeyDialog) {
    // Gives the first remote seven rows of keys. It must run after enter(), which replaces the
    // remotes; both renders below call it in that order.
    auto fill = [&] {
        auto& tv = remotes[0];
        tv->rows = {rowOf({URLayouts::Power, URLayouts::Input, URLayouts::Mute}, RowAlign::spaceBetween),
                    rowOf({URLayouts::Volume, URLayouts::Page}, RowAlign::spaceBetween),
                    rowOf({URLayouts::Navigator}), rowOf({URLayouts::OnOff}), rowOf({URLayouts::Keypad}),
                    rowOf({URLayouts::Alphabet}), rowOf({URLayouts::LeftRightWithPause})};
        return tv;
    };
    renderAll("remotes", "keydialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto tv = fill();
        building->items[0]->updateViews();
        openDialog<IRRemoteDialog>(owner(window), window.context(), tv->getRemote(*building), tv, *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotes", "keydialog_noitem", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The same remote and the same keys as above, with no transmitter passed, so the two
        // pictures differ only by what the dialog does without one.
        openDialog<IRRemoteDialog>(owner(window), window.context(), nullptr, fill(), *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(RemoteRenders, LearningDialog) {
    // One picture's starting point: the code already in the key, and whether a capture with a
    // frequency is played to the dialog. The waiting and the no-code case hold equal values and
    // are told apart by name alone.
    struct State {
        const char* what;
        std::vector<std::int64_t> code;
        bool frequencies;
    };
    for (const State& s : {State{"learning_waiting", {}, false}, State{"learning_code", {1, 2, 3}, true},
                           State{"learning_nocode", {}, false}})
        renderAll("remotes", s.what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            enter();
            auto tv = remotes[0];
            tv->rows = {rowOf({URLayouts::Power})};
            // A reference, not a copy, so the code lands in the key the remote itself holds.
            // Assigning tv->rows again after this would leave it dangling.
            URKey& key = tv->rows[0].layouts[0].keys[0];
            key.data = s.code;
            // Dereferenced below, so a transmitter must be found: remotes[0] was made for item 61,
            // which enter() has just logged in.
            auto* item = tv->getRemote(*building);
            auto* d =
                openDialog<URRemoteButtonEditDialog>(owner(window), mahal::test::engine().messages(), *item, tv, key);
            if (s.frequencies) item->onCaptured.call(Json{{"freq", 433}, {"isRaw", true}}, s.code);
            // Only the no-code case clicks Cancel. The depth is still expected to be 1 afterwards,
            // so this Cancel ends the waiting and leaves the dialog open.
            if (s.code.empty() && std::string(s.what) == "learning_nocode") {
                // Waiting, then left with Cancel.
                d->cancelButton()->click();
            }
            // Plays a whole learning round after the first capture: the click asks for it, the
            // reply enables it, and only then does the code arrive.
            if (s.frequencies) {
                d->learnButton()->click();
                item->onLearnReply.call(Json{{"enable", true}});
                item->onCaptured.call(Json{{"freq", 433}, {"isRaw", true}}, s.code);
            }
            test::settle();
            ASSERT_EQ(window.dialogs().depth(), 1);
        });
}

}  // namespace
