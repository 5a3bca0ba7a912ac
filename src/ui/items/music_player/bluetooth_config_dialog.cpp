/*
 * Shows the Bluetooth settings of a music player's board and sends the changes made to them.
 * config_ holds the last full report and is the one source for the screen: updateView replaces it
 * and redraw makes the texts and device rows from it. The user's actions send commands and leave
 * config_ alone; when a report then carries an r of 0, loadConfig asks for the settings again and
 * the answer brings the new state to the screen. The free functions list the sound areas of the
 * board and name them for the device rows and the routing picker.
 */
#include "ui/items/music_player/bluetooth_config_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_bluetooth.h"
#include "core/log/categories.h"
#include "core/whole_text.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "protocol/commands/audio/bluetooth_commands.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/turning_icon.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVariantAnimation>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace tb = texts::bluetooth;

constexpr int kBarIcon = 28;
// Shown for a PIN of any length, so the mask doesn't tell how long it is. The text is UTF-8, so
// redraw has to decode it as such.
const char kMask[] = "••••••";

QString boardUid(const Item& item) {
    const KnxDevice* board = item.getDevice();
    return board ? board->uid : QString();
}

// The code below casts this button's layout to QHBoxLayout and appends to it, so the layout must
// stay a horizontal one.
QPushButton* settingButton(QWidget* parent, const QString& name) {
    return page::rowButton(DialogOverlay::theme(), parent, name, m.tight);
}

// Appends a stretching label to a row button. It lets the mouse through so that a press on the
// text still presses the button, and it ignores its own width hint so that a long name can't widen
// the row.
QLabel* buttonText(QPushButton* b) {
    auto* l = page::plainLabel(QString(), b, {.color = DialogOverlay::theme().textColor});
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    static_cast<QHBoxLayout*>(b->layout())->addWidget(l, 1);
    return l;
}

// A device's Bluetooth address, or nothing when the board gave none.
QString addressOf(const Json& device) {
    const auto it = device.find("address");
    return it != device.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

// Lists the players on the same board as this one, then one entry for all of them. That last entry
// is added even without a building, so the result is not empty; bluetoothRegionName takes it with
// back() and routeDevice counts it.
std::vector<BluetoothMusicRegions> bluetoothRegions(const MusicPlayer& player) {
    std::vector<BluetoothMusicRegions> out;
    QStringList names;
    const QString uid = boardUid(player);
    if (const Building* b = player.getBuilding())
        for (Item* item : b->getMusicPlayers())
            if (item && boardUid(*item) == uid) {
                // Sources count from 0 and on from 1: the player with on 1 is source 0.
                out.push_back({item->on - 1, item->name()});
                names << item->name();
            }
    out.push_back({COMM_AUDIO_BT_MODIFY_DEVICE::kAllPlayers, names.join(QStringLiteral(" و "))});
    return out;
}

// A source of kAllPlayers or above gets the joined names of all the board's players; one that
// belongs to no player gets the "unknown" text.
QString bluetoothRegionName(const MusicPlayer& player, std::int64_t source) {
    const std::vector<BluetoothMusicRegions> regions = bluetoothRegions(player);
    if (source >= COMM_AUDIO_BT_MODIFY_DEVICE::kAllPlayers) return regions.back().name;
    for (const BluetoothMusicRegions& r : regions)
        if (r.source == source) return r.name;
    return say(tb::unknown);
}

// The pattern is compiled once, on the first call. The PIN stays text throughout, so leading zeros
// count: "012345" is a valid one.
bool isBluetoothPin(const QString& text) {
    static const QRegularExpression six = wholeText(QStringLiteral("[0-9]{6}"));
    return six.match(text).hasMatch();
}

// The dialog uses its player without checking it, so a null player has to be stopped here.
void openBluetoothConfig(UserMessages& messages, const std::shared_ptr<MusicPlayer>& player, QWidget* owner) {
    if (player) openDialog<BluetoothConfigDialog>(owner, messages, player);
}

// Caps the size at 400 × 800 and shrinks with the window: 360 × 700 stays as it is, 1280 × 1024
// gives 400 × 800.
QSize BluetoothConfigDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 400), std::min(window.height(), 800)};
}

// The order matters: redraw touches the setting widgets and the row layout, so these are made
// first, and the report signal is connected before loadConfig so that its answer finds a listener.
BluetoothConfigDialog::BluetoothConfigDialog(UserMessages& messages, std::shared_ptr<MusicPlayer> player)
    : BaseDialogStructure({.title = say(tb::title), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      messages_(messages), player_(std::move(player)) {
    setObjectName(QStringLiteral("bluetoothConfigDialog"));
    const ThemeManager& t = theme();
    turn_ = turningAnimation(this);
    refresh_ = new QPushButton(this);
    refresh_->setObjectName(QStringLiteral("bluetoothRefresh"));
    refresh_->setFlat(true);
    refresh_->setToolTip(say(tb::refresh));
    refresh_->setFixedSize(m.iconButton + 4, m.iconButton + 4);
    turnIconWith(refresh_, lineIcon(LineIcon::sync, t.textColor, kBarIcon), kBarIcon, turn_);
    leftBar()->addWidget(refresh_);
    connect(refresh_, &QPushButton::clicked, this, [this] {
        // Starting an animation that is already running does nothing in Qt, so it is stopped first
        // and each press gives a full turn.
        turn_->stop();
        turn_->start();
        loadConfig();
    });

    auto* outer = page::column(content(), 0, QMargins());
    auto* scroll = new QScrollArea(content());
    scroll->setObjectName(QStringLiteral("bluetoothScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);
    auto* body = new QWidget;
    auto* col = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    // The scroll area takes ownership of the body here, which is why it was made without a parent.
    // Its layout is set before this call, as QScrollArea requires.
    scroll->setWidget(body);

    settingsBox_ = new QWidget(body);
    // A plain QBoxLayout, because resizeEvent changes its direction.
    auto* settings = new QBoxLayout(QBoxLayout::TopToBottom, settingsBox_);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(m.gap);
    pin_ = settingButton(settingsBox_, QStringLiteral("bluetoothPin"));
    pinText_ = buttonText(pin_);
    // A button of its own inside the PIN row: pressing it shows or hides the PIN without also
    // opening the PIN dialog.
    reveal_ = new QPushButton(pin_);
    reveal_->setObjectName(QStringLiteral("bluetoothReveal"));
    reveal_->setFlat(true);
    reveal_->setToolTip(say(tb::showPin));
    reveal_->setFixedSize(m.iconButton, m.iconButton);
    reveal_->setIconSize(QSize(m.smallIcon + 4, m.smallIcon + 4));
    reveal_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    static_cast<QHBoxLayout*>(pin_->layout())->addWidget(reveal_);
    connect(reveal_, &QPushButton::clicked, this, [this] {
        // Changes only what is shown; nothing is sent. The choice outlasts new reports, since
        // updateView doesn't reset it.
        revealed_ = !revealed_;
        redraw();
    });
    name_ = settingButton(settingsBox_, QStringLiteral("bluetoothName"));
    nameText_ = buttonText(name_);
    secure_ = settingButton(settingsBox_, QStringLiteral("bluetoothSecure"));
    secureBox_ = new QCheckBox(say(tb::withoutPin), secure_);
    secureBox_->setObjectName(QStringLiteral("bluetoothSecureBox"));
    static_cast<QHBoxLayout*>(secure_->layout())->addWidget(secureBox_, 1);
    for (QPushButton* b : {pin_, name_, secure_}) settings->addWidget(b, 1);
    col->addWidget(settingsBox_);
    connect(pin_, &QPushButton::clicked, this, &BluetoothConfigDialog::askPin);
    connect(name_, &QPushButton::clicked, this, &BluetoothConfigDialog::askName);
    connect(secure_, &QPushButton::clicked, this, &BluetoothConfigDialog::switchSecurity);
    // The box shows the board's word, not the press: the report redraws it.
    connect(secureBox_, &QCheckBox::clicked, this, [this] {
        switchSecurity();
        // Qt has already flipped the box when this runs; redraw sets it back to what config_ says.
        redraw();
    });

    col->addWidget(page::plainLabel(say(tb::devicesHeading), body, {.bold = true, .align = Qt::AlignCenter}));
    // The rows have a layout of their own, so redraw can replace them while the heading stays
    // above and the stretch below.
    rowsBox_ = new QVBoxLayout;
    rowsBox_->setSpacing(m.rowGap);
    col->addLayout(rowsBox_);
    col->addStretch(1);

    // Reports reach the dialog only while it is open: the connection goes
    // with it.
    connect(player_.get(), &MusicPlayer::bluetoothReport, this, &BluetoothConfigDialog::updateView);
    // With no config yet this shows the "unknown" texts and disables the settings until the first
    // full report.
    redraw();
    loadConfig();
}

// An area taller than it is wide stacks the three settings; a wide or square one sets them side by
// side.
void BluetoothConfigDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    auto* box = static_cast<QBoxLayout*>(settingsBox_->layout());
    const QRect area = dialogArea();
    box->setDirection(area.height() > area.width() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// Only asks. The answer comes later through updateView, and until then the old config_ stays on
// the screen.
void BluetoothConfigDialog::loadConfig() { player_->sendCommand(COMM_AUDIO_BT_CONFIG_REQUEST(player_->on)); }

// Handles two kinds of report. One with pin, name and devices replaces the whole config. Of the
// others, only one whose r is the integer 0 has an effect: it asks for the settings again.
void BluetoothConfigDialog::updateView(const Json& report) {
    // A dialog that is closing hears nothing more, even before it goes.
    if (!isOpen() || !report.is_object()) return;
    if (report.contains("pin") && report.contains("name") && report.contains("devices")) {
        // Built anew so that the rest of the dialog can rely on its shape: devices is an array and
        // secure a boolean, whatever the report held.
        Json config = Json::object();
        config["pin"] = report["pin"];
        config["name"] = report["name"];
        config["devices"] = report["devices"].is_array() ? report["devices"] : Json::array();
        // isSecure goes first, then secure, and each counts only as a boolean. With isSecure "no"
        // and secure false the result is false; with neither usable it stays true.
        bool secure = true;
        if (report.contains("isSecure") && report["isSecure"].is_boolean())
            secure = report["isSecure"].get<bool>();
        else if (report.contains("secure") && report["secure"].is_boolean())
            secure = report["secure"].get<bool>();
        config["secure"] = secure;
        config_ = std::move(config);
        redraw();
        return;
    }
    const auto r = report.find("r");
    if (r != report.end() && r->is_number_integer() && r->get<std::int64_t>() == 0) loadConfig();
}

// Without a config or a usable value the answer is true, so callers that need to tell "unknown"
// apart must check config_ as well.
bool BluetoothConfigDialog::secure() const {
    return !config_ || !config_->contains("secure") || !(*config_)["secure"].is_boolean() ||
           (*config_)["secure"].get<bool>();
}

// Gives a text as it is and a number as its digits, so a PIN sent as 123456 reads "123456". A
// missing key or another type gives an empty text, which redraw shows as unknown.
QString BluetoothConfigDialog::configText(const char* key) const {
    if (!config_) return {};
    const auto it = config_->find(key);
    if (it == config_->end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number()) return QString::fromStdString(it->dump());
    return {};
}

// A row out of range or an entry that is no object gives an empty object, so callers can look up
// fields without checks; the missing address then ends routeDevice and removeDevice early.
Json BluetoothConfigDialog::device(int row) const {
    if (!config_) return Json::object();
    // On a const Json, operator[] requires the key to exist; updateView puts devices into each
    // config it stores.
    const Json& devices = (*config_)["devices"];
    if (!devices.is_array() || row < 0 || row >= int(devices.size())) return Json::object();
    return devices[std::size_t(row)].is_object() ? devices[std::size_t(row)] : Json::object();
}

// Can be called at any time after the constructor has made the widgets. The device rows are made
// anew each time, so their indexes match the list in config_.
void BluetoothConfigDialog::redraw() {
    const ThemeManager& t = theme();
    const bool have = config_.has_value();
    const QString unknown = say(tb::unknown);
    const QString pin = configText("pin");
    const QString shownPin = pin.isEmpty() ? unknown : revealed_ ? pin : QString::fromUtf8(kMask);
    pinText_->setText(say(tb::password) + QStringLiteral(" : ") + shownPin);
    const QString name = configText("name");
    nameText_->setText(say(tb::deviceName) + QStringLiteral(" : ") + (name.isEmpty() ? unknown : name));
    reveal_->setIcon(QIcon(iconPixmap(revealed_ ? Icon::visibility_off : Icon::visibility, t.textColor, m.smallIcon + 4)));
    // Without a PIN there is nothing to uncover.
    reveal_->setVisible(!pin.isEmpty());
    // The box says "without PIN", so it is the opposite of secure. With no config it stays
    // unchecked. setChecked doesn't emit clicked, so this sends no command.
    secureBox_->setChecked(have && !secure());
    for (QWidget* w : std::initializer_list<QWidget*>{pin_, name_, secure_, secureBox_}) w->setEnabled(have);

    // The delete buttons are children of their rows and go with them, so deletes_ is just cleared;
    // deleting its entries too would free them twice.
    qDeleteAll(rows_);
    rows_.clear();
    deletes_.clear();
    if (!have) return;
    const Json& devices = (*config_)["devices"];
    for (int i = 0; i < int(devices.size()); ++i) {
        const Json d = device(i);
        // Made without a parent; adding it to rowsBox_ below gives it to the dialog's body.
        QPushButton* row = settingButton(nullptr, QStringLiteral("bluetoothDevice%1").arg(i));
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        auto* remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("bluetoothDeviceDelete%1").arg(i));
        remove->setFlat(true);
        remove->setIcon(lineIcon(LineIcon::trash, t.errorColor, m.smallIcon + 4));
        remove->setIconSize(QSize(m.smallIcon + 4, m.smallIcon + 4));
        remove->setFixedSize(m.iconButton, m.iconButton);
        // Added first, so it stands before the name and the region.
        line->addWidget(remove);
        const QString deviceName = d.contains("name") && d["name"].is_string()
                                       ? QString::fromStdString(d["name"].get<std::string>())
                                       : unknown;
        auto* nameLabel = buttonText(row);
        nameLabel->setText(deviceName);
        // A missing or non-integer source becomes -1, which would fit only a player with on 0; for
        // others the region reads "unknown".
        const std::int64_t source = d.contains("source") && d["source"].is_number_integer() ? d["source"].get<std::int64_t>() : -1;
        auto* where = page::plainLabel(bluetoothRegionName(*player_, source), row, {.color = t.captionColor});
        where->setObjectName(QStringLiteral("bluetoothDeviceRegion%1").arg(i));
        where->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(where);
        // The handler keeps the index and not the device; it is looked up in config_ when the row
        // is pressed.
        connect(row, &QPushButton::clicked, this, [this, i] { routeDevice(i); });
        connect(remove, &QPushButton::clicked, this, [this, i] { removeDevice(i); });
        rowsBox_->addWidget(row);
        rows_ << row;
        deletes_ << remove;
    }
}

void BluetoothConfigDialog::routeDevice(int row) {
    const std::vector<BluetoothMusicRegions> regions = bluetoothRegions(*player_);
    // The list for one player has two entries, the player and "all", which name the same place;
    // two players give three.
    if (regions.size() <= 2) return;  // one player: nowhere else to send it
    // The address is taken before the picker opens, so a report that reorders the devices
    // meanwhile can't change which one is routed.
    const QString address = addressOf(device(row));
    if (address.isEmpty()) return;
    // Guards against an answer that arrives after this dialog has been deleted.
    QPointer<BluetoothConfigDialog> self(this);
    openDialog<PickerDialog<BluetoothMusicRegions>>(
        this, say(tb::selectSoundArea), regions, [](const BluetoothMusicRegions& r) { return r.name; },
        [self, address](const BluetoothMusicRegions& r) {
            if (self) self->player_->sendCommand(COMM_AUDIO_BT_MODIFY_DEVICE(address, r.source, self->player_->on));
        });
}

void BluetoothConfigDialog::removeDevice(int row) {
    // Read before the question is asked, as in routeDevice, so the confirmed device is the one
    // that was pressed.
    const QString address = addressOf(device(row));
    if (address.isEmpty()) return;
    QPointer<BluetoothConfigDialog> self(this);
    openDialog<ConfirmationDialog>(this, say(tb::sureToDelete), [self, address](bool ok) {
        if (ok && self) self->player_->sendCommand(COMM_AUDIO_BT_REMOVE_DEVICE(address, self->player_->on));
    });
}

void BluetoothConfigDialog::askName() {
    // Before the first report there is no current name to start from. The new name reaches the row
    // through a report, not from here.
    if (!config_) return;
    QPointer<BluetoothConfigDialog> self(this);
    openDialog<RenameDialog>(this, configText("name"), say(tb::newName), 0, [self](const QString& text) {
        if (self) self->player_->sendCommand(COMM_AUDIO_BT_CHANGE_NAME(text, self->player_->on));
    });
}

void BluetoothConfigDialog::askPin() {
    if (!config_) return;
    QPointer<BluetoothConfigDialog> self(this);
    RenameDialog::Options options;
    // The same rule as isBluetoothPin, here so that the input dialog can refuse a wrong PIN with
    // its own message. Change both together.
    options.checkPattern = wholeText(QStringLiteral("[0-9]{6}"));
    options.textDirection = Qt::LeftToRight;
    options.patternRefusal = say(tb::pinRule);
    // Masked, the current PIN wholly selected: what is typed replaces it.
    options.secret = true;
    openDialog<RenameDialog>(
        this, messages_, configText("pin"), say(tb::newPin), 0,
        [self](const QString& text) {
            // The PIN is checked once more before it goes out, so the command doesn't depend on
            // the input dialog's pattern alone.
            if (self && isBluetoothPin(text)) self->player_->sendCommand(COMM_AUDIO_BT_CHANGE_PIN(text, self->player_->on, 1));
        },
        options);
}

void BluetoothConfigDialog::switchSecurity() {
    if (!config_) return;
    // The state comes from config_ and not from the box, which Qt has already flipped when the
    // press came through it.
    player_->sendCommand(COMM_AUDIO_BT_CHANGE_PIN::toggleSecurity(configText("pin"), secure(), player_->on));
}

}  // namespace mahal
