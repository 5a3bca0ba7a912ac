// A music player board's Bluetooth settings against the board peer's
// receiver, on the local road and through the broker, driven by mouse and
// key events: the dialog asks for the configuration on opening and shows it
// (the PIN masked until revealed); each change goes to the board with its
// keys in order and shows only after the fresh read the board's "r" 0
// brings; a new PIN must be exactly six digits; a device is routed to one
// player or all of them, and removed after the question. The choices of
// where a device's sound goes, and a report that is no configuration, as
// tables.
#include "ui/items/items_on_both_roads.h"

#include "model/items/music_player/music_player.h"
#include "peers/board_bluetooth.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/music_player/bluetooth_config_dialog.h"
#include "ui/widgets/fit_text.h"
#include "protocol/commands/audio/bluetooth_commands.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mahal::test {
namespace {

void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

QString shown(QPushButton* b) {
    QString out;
    for (QLabel* l : b->findChildren<QLabel*>()) out += l->text() + u'|';
    return out;
}

std::vector<std::string> keys(const nlohmann::ordered_json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

class BluetoothOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam() == Road::Broker) boardA->deviceMode = DeviceMode::Independent;
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"));
        kitchen = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 132, QStringLiteral("Kitchen"));
        ASSERT_TRUE(living && kitchen);
        living->on = 1;
        kitchen->on = 2;
    }
    void TearDown() override {
        living.reset();
        kitchen.reset();
        ItemsOnBothRoads::TearDown();
    }
    std::vector<nlohmann::ordered_json> received() {
        std::vector<nlohmann::ordered_json> out;
        peerA->logic()->withBluetooth([&](BoardBluetooth& b) { out = b.received; });
        return out;
    }
    template <class D>
    static D* top(DialogHost& host) {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }

    std::shared_ptr<MusicPlayer> living, kitchen;
};

TEST_P(BluetoothOnBothRoads, ShowsTheBoardsConfigurationAndChangesItOnlyThroughTheBoard) {
    logIn();
    if (HasFatalFailure()) return;
    DialogHost host({480, 800}, Language::En);
    openBluetoothConfig(engine().messages(), kitchen, host.page());
    auto* d = top<BluetoothConfigDialog>(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Bluetooth Settings"));
    if (!d->config()) {  // the board may have answered already
        EXPECT_FALSE(d->pinButton()->isEnabled()) << "nothing until the board answers";
        EXPECT_TRUE(shown(d->pinButton()).contains(QStringLiteral("Password : Unknown")));
    }
    ASSERT_TRUE(waitFor([&] { return d->config().has_value(); }, 15000));
    EXPECT_EQ(received().front().begin().key(), "port");
    EXPECT_EQ(received().front()["port"], 2) << "the player's output";
    EXPECT_TRUE(shown(d->pinButton()).contains(QStringLiteral("Password : ••••••"))) << "masked";
    EXPECT_FALSE(shown(d->pinButton()).contains(QStringLiteral("123456")));
    tap(d->revealButton());
    EXPECT_TRUE(shown(d->pinButton()).contains(QStringLiteral("Password : 123456")));
    EXPECT_TRUE(shown(d->nameButton()).contains(QStringLiteral("Device Name : Mahal Audio")));
    EXPECT_FALSE(d->secureBox()->isChecked()) << "the PIN is required";
    EXPECT_EQ(d->secureBox()->text(), QStringLiteral("Ithout Pin"));
    ASSERT_EQ(d->deviceRows().size(), 2);
    EXPECT_TRUE(shown(d->deviceRows()[0]).contains(QStringLiteral("Galaxy A52|Living")));
    EXPECT_TRUE(shown(d->deviceRows()[1]).contains(QStringLiteral("iPhone 13|Living و Kitchen")));

    // The PIN's edit opens masked, the current PIN wholly selected: typed
    // digits replace it, also after a click inside it, and are never shown.
    // A PIN of seven digits is refused in place, saying it must be six; six
    // go to the board with "secure" 1, and show after the fresh read.
    std::vector<QString> said;
    engine().messages().setSnackbarSink([&](const QString& title, const QString& text) {
        said.push_back(title + u'|' + text);
        return true;
    });
    tap(d->pinButton());
    auto* pin = top<RenameDialog>(host);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->titleLabel()->text(), QStringLiteral("Enter new password"));
    QLineEdit* field = pin->nameController();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field->displayText().contains(QStringLiteral("123456")));
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
    typeText(field, QStringLiteral("1234567"));
    EXPECT_EQ(field->text(), QStringLiteral("1234567")) << "typed over, not after, the current PIN";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(top<RenameDialog>(host), pin) << "seven digits stay to be corrected";
    EXPECT_EQ(said, std::vector<QString>{QStringLiteral("Warning|The password must be exactly 6 digits")});
    field->clear();
    typeText(field, QStringLiteral("a654321"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(top<RenameDialog>(host), pin) << "a letter before six digits too";
    field->clear();
    typeText(field, QStringLiteral("654321"));
    QTest::keyClick(field, Qt::Key_Return);
    engine().messages().setSnackbarSink({});
    ASSERT_TRUE(waitFor([&] { return shown(d->pinButton()).contains(QStringLiteral("654321")); }, 15000));
    auto sent = received();
    ASSERT_GE(sent.size(), 3u);
    const auto& change = sent[sent.size() - 2];
    EXPECT_EQ(keys(change), (std::vector<std::string>{"port", "pin", "secure", "r", "tick", "user"}));
    EXPECT_EQ(change["pin"], "654321");
    EXPECT_EQ(change["secure"], 1);

    // The PIN requirement goes the other way, keeping the PIN.
    tap(d->secureBox());
    EXPECT_FALSE(d->secureBox()->isChecked()) << "not before the board answers";
    ASSERT_TRUE(waitFor([&] { return d->secureBox()->isChecked(); }, 15000));
    sent = received();
    EXPECT_EQ(sent[sent.size() - 2]["pin"], "654321");
    EXPECT_EQ(sent[sent.size() - 2]["secure"], 0);

    // The name, as typed.
    tap(d->nameButton());
    auto* name = top<RenameDialog>(host);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), QStringLiteral("نام جدید را وارد کنید"));
    name->nameController()->clear();
    typeText(name->nameController(), QStringLiteral("هال "));
    QTest::keyClick(name->nameController(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown(d->nameButton()).contains(QStringLiteral("Device Name : هال ")); }, 15000));

    // Route the phone to the kitchen alone.
    tap(d->deviceRows()[0]);
    auto* picker = top<PickerDialog<BluetoothMusicRegions>>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select sound area"));
    QPushButton* kitchenChoice = nullptr;
    for (QPushButton* b : picker->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Kitchen")) kitchenChoice = b;
    ASSERT_NE(kitchenChoice, nullptr);
    tap(kitchenChoice);
    ASSERT_TRUE(waitFor([&] { return d->deviceRows().size() == 2 && shown(d->deviceRows()[0]).contains(QStringLiteral("|Kitchen")); }, 15000));
    sent = received();
    EXPECT_EQ(keys(sent[sent.size() - 2]), (std::vector<std::string>{"port", "address", "source", "r", "tick", "user"}));
    EXPECT_EQ(sent[sent.size() - 2]["address"], "AA:BB:CC:DD:EE:01");
    EXPECT_EQ(sent[sent.size() - 2]["source"], 1);

    // Remove the other after the question.
    tap(d->deviceDeletes()[1]);
    auto* question = top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    tap(question->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(waitFor([&] { return d->deviceRows().size() == 1; }, 15000));
    sent = received();
    EXPECT_EQ(keys(sent[sent.size() - 2]), (std::vector<std::string>{"port", "address", "r", "tick", "user"}));
    EXPECT_EQ(sent[sent.size() - 2]["address"], "AA:BB:CC:DD:EE:02");

    // Closed, it hears nothing: a report sends no request.
    const std::size_t before = received().size();
    host.stack().closeAll();
    DialogHost::settle();
    kitchen->sendCommand(COMM_AUDIO_BT_CHANGE_NAME(QStringLiteral("x"), 2));
    ASSERT_TRUE(waitFor([&] { return received().size() == before + 1; }, 15000));
    QTest::qWait(300);
    EXPECT_EQ(received().size(), before + 1) << "no fresh read after the dialog closed";
}

// Where a device's sound may go: each player of the board, then all of
// them; a source no player has reads "Unknown". The PIN rule: six digits.
TEST_P(BluetoothOnBothRoads, SoundAreasByTheBoardsPlayersAndThePinRule) {
    const auto regions = bluetoothRegions(*living);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].source, 0);
    EXPECT_EQ(regions[0].name, QStringLiteral("Living"));
    EXPECT_EQ(regions[1].source, 1);
    EXPECT_EQ(regions[2].source, 2);
    EXPECT_EQ(regions[2].name, QStringLiteral("Living و Kitchen"));
    AppLocalizations::setCurrent(Language::En);
    EXPECT_EQ(bluetoothRegionName(*living, 5), QStringLiteral("Living و Kitchen"));
    EXPECT_EQ(bluetoothRegionName(*living, -1), QStringLiteral("Unknown"));
    // With one player on the board, source 1 names nothing.
    std::erase(building->items, std::static_pointer_cast<Item>(kitchen));
    EXPECT_EQ(bluetoothRegions(*living).size(), 2u);
    EXPECT_EQ(bluetoothRegionName(*living, 1), QStringLiteral("Unknown"));
    AppLocalizations::setCurrent(Language::Fa);
    for (const char* pin : {"123456", "000000"}) EXPECT_TRUE(isBluetoothPin(QString::fromLatin1(pin))) << pin;
    for (const char* pin : {"1234567", "a123456", "12345", "123456a", "", "12 456"})
        EXPECT_FALSE(isBluetoothPin(QString::fromLatin1(pin))) << pin;
}

INSTANTIATE_TEST_SUITE_P(Roads, BluetoothOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
