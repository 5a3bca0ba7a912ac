/*
 * Lists the boards of one building as panels that open to show their actions. rebuild deletes the
 * rows and makes them anew from the model; a timer repeats this until the main board answers
 * getDevicesInfo, while refreshStatus replaces only the status widgets. What must outlive a
 * rebuild sits in the dialog: expanded_, wasExpanded_ and rotations_, which share the index of the
 * building's device list. setExpanded keeps the earlier state in wasExpanded_, so deviceSection
 * can tell which panels have to move. Button handlers keep a board's id and look the board up when
 * pressed.
 */
#include "ui/settings/devices_dialog.h"

#include "ui/settings/device_wifi_dialog.h"

#include "core/l10n/texts_boarddevices.h"
#include "core/l10n/texts_building.h"
#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/sys/system_commands.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/urls.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/connection_status.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/turning_icon.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;

constexpr int kPanelRadius = 10;
constexpr int kActionIcon = 22;
constexpr int kMainMarkWidth = 26;

// A panel's header: a press anywhere on it opens or closes the panel.
class DevicesPanelHeader : public QWidget {
public:
    DevicesPanelHeader(std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release must fall inside the header, so dragging the pointer off it before letting
        // go cancels the press.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            // The rebuild deletes this header together with onClick_, so the call runs from a
            // local copy, and no member may be read after it.
            auto f = onClick_;  // the panel is rebuilt by it
            f();
            return;
        }
        QWidget::mouseReleaseEvent(e);
    }

private:
    std::function<void()> onClick_;
};

// The main board's mark: a card turned a quarter turn, its text reading
// from the bottom up.
class DevicesMainMark : public QWidget {
public:
    DevicesMainMark(QString text, QColor card, QColor textColor, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), card_(card), textColor_(textColor) {
        setFixedWidth(kMainMarkWidth);
        // The text runs along the height, so its width plus a padding at each end is the least
        // height that shows it whole.
        setMinimumHeight(QFontMetrics(font()).horizontalAdvance(text_) + 2 * m.cardPadding);
    }
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(card_);
        p.drawRoundedRect(rect(), 4, 4);
        // The origin moves to the bottom left corner and the axes turn, so x runs up and y runs to
        // the right. That is why the text's rectangle swaps the sides: on a mark 26 wide and 120
        // high it is 120 by 26, and its far corner lands at the top right.
        p.translate(0, height());
        p.rotate(-90);
        p.setPen(textColor_);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor card_, textColor_;
};


QPushButton* devicesActionButton(LineIcon icon, const QString& tip, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // The button has only an icon, so the tip also serves as its name for screen readers.
    b->setAccessibleName(tip);
    b->setIcon(lineIcon(icon, t.textColor, kActionIcon));
    b->setIconSize(QSize(kActionIcon, kActionIcon));
    b->setFlat(true);
    b->setFixedSize(m.iconButton + 8, m.iconButton + 8);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString devicesText(const Tr& t) { return AppLocalizations::current().text(t); }

}  // namespace

QSize DevicesDialog::dialogSize(QSize) { return {500, 800}; }
// The limit itself belongs to the small size: a window 500 wide gets 50, one 501 wide gets 80.
int DevicesDialog::imageSize(int windowWidth) { return windowWidth > 500 ? 80 : 50; }
// For display only; the stored address does not change. An address of 4355 is shown as 3.
std::int64_t DevicesDialog::shownAddress(const KnxDevice& board) { return board.address - 4352; }
// Decides both the colour of the address label and whether a panel offers the synchronize button
// or a check mark.
bool DevicesDialog::inStep(const KnxDevice& board) { return board.dv == board.boardDv; }

// A board with an ip is addressed itself, any other through the building's main board. The result
// is null when such a board has no main board to go through, so callers test it.
KnxDevice* DevicesDialog::commandTarget(const Building& building, KnxDevice& board) {
    if (board.ip()) return &board;
    return building.getDevice();
}

bool DevicesDialog::mayConfigureServer(const Building& building, const User* user, const KnxDevice& board) {
    // Either of the first two conditions refuses even an administrator. The user may be null; then
    // only the building's own admin flag can allow it.
    if (board.rescueConfigured) return false;
    if (!building.showAddresses) return false;
    return building.isAdmin || (user && user->isAnyEmployeeType(true));
}

QUrl DevicesDialog::productPicture(const Settings& settings, std::int64_t productId) {
    // Product 12 gives the path /api/products/displayImage/12 on the configured host.
    return QUrl(QStringLiteral("https://%1/api/products/displayImage/%2")
                    .arg(urls::host(Servers::corvello, settings))
                    .arg(productId));
}

DevicesDialog::DevicesDialog(ShellContext& ctx, const Building& building)
    : BaseDialogStructure({.title = devicesText(texts::featureDevices),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      settings_(*ctx.engine.settings), auth_(*ctx.engine.auth), messages_(*ctx.engine.messages),
      services_(*ctx.engine.services),
      buildingId_(building.id) {
    setObjectName(QStringLiteral("devicesDialog"));
    // Made before the button below, since syncDevice reads the animation's current value at once.
    // The values are degrees.
    syncRotation_ = new QVariantAnimation(this);
    syncRotation_->setStartValue(0.0);
    syncRotation_->setEndValue(360.0);
    syncRotation_->setDuration(kTurnMs);
    // With no board this is the button for all boards. It sits in the bar, outside the rows, so a
    // rebuild leaves it alone.
    leftBar()->addWidget(syncDevice(syncRotation_, nullptr, this));

    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    auto* scroll = new QScrollArea(content());
    scroll->setObjectName(QStringLiteral("devicesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    listBody_ = new QWidget(scroll);
    listBody_->setObjectName(QStringLiteral("devicesList"));
    listBody_->setStyleSheet(QStringLiteral("#devicesList{background:transparent;}"));
    rows_ = page::column(listBody_, m.gap, QMargins());
    // This stretch stays the last item for the life of the list: it holds the rows at the top, and
    // rebuild stops deleting when only it is left.
    rows_->addStretch(1);
    scroll->setWidget(listBody_);
    scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll, 1);

    if (Building* b = this->building()) {
        expanded_.assign(b->devices.size(), false);
        for (std::size_t i = 0; i < b->devices.size(); ++i) {
            // The animations belong to the dialog and not to the rows, so a turn under way goes on
            // when a rebuild replaces its button.
            auto* a = new QVariantAnimation(this);
            a->setStartValue(0.0);
            a->setEndValue(360.0);
            a->setDuration(kTurnMs);
            rotations_.push_back(a);
        }
    }

    getDevicesInfo();
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    // Until the main board answers, the list is redrawn at each interval to pick up what has
    // changed in the model.
    connect(timer_, &QTimer::timeout, this, &DevicesDialog::rebuild);
    timer_->start();
    // A change reported by the controller renews the status widgets only, without making the
    // panels again.
    connect(ctx.engine.knx, &KnxDeviceController::changed, this, &DevicesDialog::refreshStatus);
    // A closed dialog may still exist for a while, so the timer and the animations are stopped
    // here and not left to the destructor.
    connect(this, &DialogOverlay::closed, this, [this] {
        timer_->stop();
        syncRotation_->stop();
        for (QVariantAnimation* a : rotations_) a->stop();
    });
    rebuild();
}

DevicesDialog::~DevicesDialog() = default;

// Looked up at each call and null without a signed-in user, so the result should not be kept
// across events.
Building* DevicesDialog::building() const {
    const User* u = auth_.user();
    return u ? u->findBuilding(buildingId_) : nullptr;
}

bool DevicesDialog::isExpanded(int index) const {
    // An index outside the list counts as closed, so callers need no range check of their own.
    return index >= 0 && index < int(expanded_.size()) && expanded_[std::size_t(index)];
}

void DevicesDialog::getDevicesInfo() {
    Building* b = building();
    KnxDevice* main = b ? b->getDevice() : nullptr;
    if (!main) return;
    QPointer<DevicesDialog> self(this);
    // The board holds a single handler, so a later call replaces the earlier one. The handler can
    // outlive the dialog, hence the guarded pointer and the test that it is still open.
    main->onDevicesInfo = [self] {
        if (self && self->isOpen()) self->devicesInfoArrived();
    };
    CommandSender::dispatch(*main, COMM_SYS_DEVICES_INFO());
}

void DevicesDialog::devicesInfoArrived() {
    // The first answer ends the timed rebuilds for good, as only the constructor starts the timer.
    // Later answers still rebuild the list once each.
    timer_->stop();
    rebuild();
}

void DevicesDialog::setExpanded(int index, bool expand) {
    // The state before the press must be saved first: deviceSection compares it with expanded_ to
    // find the panels that move. The index must lie inside expanded_, as it is not checked here.
    // Opening a panel leaves the others as they are, while closing one closes all that are open.
    wasExpanded_ = expanded_;
    if (expand) {
        expanded_[std::size_t(index)] = true;
    } else {
        std::fill(expanded_.begin(), expanded_.end(), false);
    }
    rebuild();
}

int DevicesDialog::pictureSide() const {
    const QWidget* w = window();
    // When the dialog is itself the top window there is no outer width to go by. Its own width
    // plus one, 501, then selects the large picture of 80.
    return imageSize(w && w != this ? w->width() : dialogSize({}).width() + 1);
}

void DevicesDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    // Pictures have just two sizes, so only a resize that crosses the limit costs a rebuild. A
    // shownSide_ of 0 means that no list has been built yet.
    if (shownSide_ != 0 && pictureSide() != shownSide_) rebuild();
}

void DevicesDialog::rebuild() {
    ++rebuilds_;
    shownSide_ = pictureSide();
    // Rows are taken from the front until only the closing stretch remains. takeAt hands over the
    // layout item alone, so the widget and the item are deleted separately.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        delete it->widget();
        delete it;
    }
    // The holders went with their rows; the new rows add their own.
    statusHolders_.clear();
    Building* b = building();
    if (!b) return;
    // Boards may have come or gone since the last build. New ones start closed, and the sizes must
    // agree before deviceSection uses the index.
    if (expanded_.size() != b->devices.size()) expanded_.resize(b->devices.size(), false);
    // The list of animations only grows. Those left over when boards disappear stay unused and are
    // there again if the number rises.
    while (rotations_.size() < b->devices.size()) {
        auto* a = new QVariantAnimation(this);
        a->setStartValue(0.0);
        a->setEndValue(360.0);
        a->setDuration(kTurnMs);
        rotations_.push_back(a);
    }
    // Counts the rows put in, apart from i, because empty entries are skipped. With an empty entry
    // at 1, board 2 becomes row 1 but still uses index 2 in expanded_ and rotations_.
    int at = 0;
    for (std::size_t i = 0; i < b->devices.size(); ++i) {
        KnxDevice* board = b->devices[i].get();
        if (!board) continue;
        rows_->insertWidget(at++, deviceSection(*b, int(i), *board));
    }
    // Both states are equal again, so the next rebuild, by timer or by answer, moves no panel a
    // second time.
    wasExpanded_ = expanded_;
}

void DevicesDialog::refreshStatus() {
    Building* b = building();
    if (!b) return;
    // Works on the holders inside the existing rows, so an open panel or a running animation is
    // not disturbed.
    for (const QPointer<QWidget>& holder : statusHolders_) {
        if (!holder) continue;
        const int index = holder->property("boardIndex").toInt();
        // The index was stored when the row was made, and the device list may have become shorter
        // since.
        if (index < 0 || index >= int(b->devices.size()) || !b->devices[std::size_t(index)]) continue;
        KnxDevice& board = *b->devices[std::size_t(index)];
        QLayout* l = holder->layout();
        // The old status widget goes first, so the holder has one at most.
        while (QLayoutItem* it = l->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        std::optional<ConnectionMode> mode;
        // For the main board the mode stays empty; the others pass on the mode kept in
        // devicesInfoMode.
        if (board.id != b->device_id) mode = board.devicesInfoMode;
        auto* status = new ConnectionStatus(board, mode, holder);
        status->setObjectName(QStringLiteral("boardStatus"));
        l->addWidget(status);
    }
}

QWidget* DevicesDialog::picture(const KnxDevice& board, QWidget* parent) const {
    const int side = pictureSide();
    const QPixmap fallback = imagePixmap(ImagesList::Device, QSize(side, side));
    QWidget* w = nullptr;
    // A board without a version has no product id to ask for, so it shows the built-in picture.
    // With one, the same picture serves as the default for the network image, and both get the
    // same fixed size.
    if (const Version* v = board.getVersion()) {
        const QUrl url = productPicture(settings_, v->product_id);
        w = NetworkImageIO::createClient(settings_)->getImage(
            url, {.defaultPicture = fallback, .fit = ImageFit::Contain}, parent);
    } else {
        auto* label = page::plainLabel(QString(), parent);
        label->setPixmap(fallback);
        w = label;
    }
    w->setObjectName(QStringLiteral("boardPicture"));
    w->setFixedSize(side, side);
    return w;
}

QWidget* DevicesDialog::deviceSection(Building& building, int index, KnxDevice& board) {
    const ThemeManager& t = theme();
    const bool main = board.id == building.device_id;
    const bool step = inStep(board);

    auto* panel = new QWidget(listBody_);
    panel->setObjectName(QStringLiteral("boardPanel"));
    panel->setProperty("boardId", qlonglong(board.id));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background and the rounding to the panel itself; its
    // children do not take them over.
    panel->setStyleSheet(QStringLiteral("#boardPanel{background-color:%1;border-radius:%2px;}")
                             .arg(ThemeManager::css(t.flowMenuColor))
                             .arg(kPanelRadius));
    auto* col = page::column(panel, 0, QMargins());

    // Header.
    auto* header = new DevicesPanelHeader([this, index] { setExpanded(index, !isExpanded(index)); }, panel);
    header->setObjectName(QStringLiteral("boardHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
    row->setSpacing(m.gap);
    if (main) {
        auto* mark = new DevicesMainMark(devicesText(texts::boardMainDevice), t.boardMainMark, t.buildingCardText,
                                         header);
        mark->setObjectName(QStringLiteral("mainDeviceMark"));
        mark->setAccessibleName(mark->text());
        row->addWidget(mark);
    }
    row->addWidget(picture(board, header));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(m.rowGap);
    auto* uid = new FitLabel(board.uid, 16, header);
    uid->setObjectName(QStringLiteral("boardUid"));
    // The uid reads left to right, at the dialog's start edge.
    uid->setLayoutDirection(Qt::LeftToRight);
    // The label's own direction is fixed, so it cannot follow the dialog's. The side is chosen by
    // hand, and AlignAbsolute keeps Qt from mirroring it: in a right-to-left dialog the uid stands
    // at the right edge.
    uid->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                      (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    texts->addWidget(uid);
    auto* address = page::plainLabel(
        devicesText(texts::boardAddress) + QStringLiteral(" : ") + QString::number(shownAddress(board)), header,
        {.color = t.buildingCardText});
    address->setObjectName(QStringLiteral("boardAddress"));
    address->setProperty("inStep", step);
    address->setAttribute(Qt::WA_StyledBackground);
    address->setStyleSheet(QStringLiteral("#boardAddress{background-color:%1;border-radius:%2px;padding:4px 10px;}")
                               .arg(ThemeManager::css(step ? t.boardInStep : t.boardOutOfStep))
                               .arg(m.cardRadius / 2));
    texts->addWidget(address, 0, Qt::AlignLeading);
    row->addLayout(texts, 1);
    // Left empty here. refreshStatus finds it through statusHolders_, reads boardIndex from it and
    // puts the status widget into its layout, so both must be set before that call.
    auto* holder = new QWidget(header);
    holder->setObjectName(QStringLiteral("boardStatusHolder"));
    holder->setProperty("boardIndex", index);
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    statusHolders_.push_back(holder);
    row->addWidget(holder);
    col->addWidget(header);

    // Body: the actions.
    auto* card = new QWidget(panel);
    card->setObjectName(QStringLiteral("boardActions"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#boardActions{background-color:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(t.dialogBackground))
                            .arg(kPanelRadius));
    auto* actions = new QHBoxLayout(card);
    actions->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
    actions->setSpacing(m.gap);
    // The handlers below keep the id, not the reference, because the board may have been replaced
    // or removed by the time of a press.
    const std::int64_t boardId = board.id;
    auto boardNow = [this, boardId]() -> KnxDevice* {
        Building* b = this->building();
        return b ? b->findDevice(boardId) : nullptr;
    };
    if (!main) {
        QPushButton* wifi = devicesActionButton(LineIcon::settings, devicesText(texts::boardWifi),
                                                QStringLiteral("wifiButton"), card);
        connect(wifi, &QPushButton::clicked, this, [this, boardNow] {
            Building* b = this->building();
            KnxDevice* chosen = boardNow();
            if (!b || !chosen) return;
            // The main board goes along as a second way to reach the chosen one; it may be null.
            openDialog<DeviceWifiDialog>(this, auth_, messages_, services_.wifiModuleManager, *chosen, b->getDevice());
        });
        actions->addWidget(wifi);
    }
    QPushButton* restart = devicesActionButton(LineIcon::power, devicesText(texts::boardRestart),
                                               QStringLiteral("restartButton"), card);
    connect(restart, &QPushButton::clicked, this, [this, boardNow] {
        KnxDevice* board = boardNow();
        Building* b = this->building();
        if (!board || !b) return;
        // The command carries the id of the board meant, since the target may be the main board
        // acting for it.
        if (KnxDevice* target = commandTarget(*b, *board))
            CommandSender::dispatch(*target, COMM_SYS_RESTART(false, board->id));
    });
    actions->addWidget(restart);
    QPushButton* identify = devicesActionButton(LineIcon::crosshair, devicesText(texts::boardIdentify),
                                                QStringLiteral("identifyButton"), card);
    connect(identify, &QPushButton::clicked, this, [this, boardNow] {
        KnxDevice* board = boardNow();
        Building* b = this->building();
        if (!board || !b) return;
        // Goes the same way as the restart, but names the board by its uid.
        if (KnxDevice* target = commandTarget(*b, *board))
            CommandSender::dispatch(*target, COMM_BR_IDENTIFY_DEVICE(board->uid));
    });
    actions->addWidget(identify);
    if (mayConfigureServer(building, auth_.user(), board)) {
        QPushButton* rescue = devicesActionButton(LineIcon::cloudUpload, devicesText(texts::boardRescue),
                                                  QStringLiteral("rescueButton"), card);
        connect(rescue, &QPushButton::clicked, this, [this, boardNow] {
            KnxDevice* board = boardNow();
            Building* b = this->building();
            KnxDevice* mainBoard = b ? b->getDevice() : nullptr;
            if (!board || !mainBoard) return;
            // Sent to the main board even when the chosen board has an ip, unlike restart and
            // identify; the uid tells which board is meant.
            CommandSender::dispatch(*mainBoard, COMM_SYS_SET_RESCUE_CONFIG(board->uid));
            QPointer<DevicesDialog> self(this);
            services_.authenticationManagement.sendServerConfig(*board, [self] {
                // The rebuild asks mayConfigureServer again, and the button goes away once the
                // board is marked rescueConfigured.
                if (self && self->isOpen()) self->rebuild();
            });
        });
        actions->addWidget(rescue);
    }
    actions->addStretch(1);
    // The index must have its animation already; rebuild adds the needed ones before it makes the
    // rows.
    actions->addWidget(syncDevice(rotations_[std::size_t(index)], &board, card));

    // Only a panel that has just opened or closed moves; the others stand
    // as they were.
    const bool open = isExpanded(index);
    // True only for a panel open before the press and closed now. In a timed rebuild both states
    // are equal, so it is false.
    const bool closing = !open && index < int(wasExpanded_.size()) && wasExpanded_[std::size_t(index)];
    // A closing panel is made open at first, since it needs an open state to close from.
    auto* section = new ExpandableSection(card, open || closing, panel);
    section->setObjectName(QStringLiteral("boardBody"));
    const bool moves = closing || (open && !(index < int(wasExpanded_.size()) && wasExpanded_[std::size_t(index)]));
    // A section made open may already be running its opening animation. Only a panel that has just
    // opened lets it play. One that was open before is taken straight to the end, and so is a
    // closing one, which then starts to close from its full height.
    if (section->animation()->state() == QAbstractAnimation::Running && (!moves || closing))
        section->animation()->setCurrentTime(section->animation()->duration());
    if (closing) section->setExpanded(false);
    col->addWidget(section);
    // Fills the holder added above. Rows made earlier in the same rebuild have their holders in
    // the list too, so their status is renewed along with it.
    refreshStatus();
    return panel;
}

QWidget* DevicesDialog::syncDevice(QVariantAnimation* rotation, KnxDevice* board, QWidget* parent) {
    const ThemeManager& t = theme();
    // A board in step gets a check mark of the same button kind with no click handler, so pressing
    // it sends nothing. A null board skips this test and always gets the synchronize button.
    if (board && inStep(*board)) {
        auto* done = devicesActionButton(LineIcon::check, devicesText(texts::boardInStep),
                                         QStringLiteral("inStepMark"), parent);
        return done;
    }
    auto* b = new QPushButton(devicesText(texts::boardSynchronize), parent);
    b->setObjectName(board ? QStringLiteral("syncButton") : QStringLiteral("syncAllButton"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;padding:4px 8px;}").arg(ThemeManager::css(t.textColor)));
    const QIcon icon = lineIcon(LineIcon::sync, t.textColor, kActionIcon);
    b->setIconSize(QSize(kActionIcon, kActionIcon));
    // Drawn at the current angle, so a button made in the middle of a turn goes on from there and
    // does not jump back to 0.
    b->setIcon(QIcon(turnedPixmap(icon, kActionIcon, rotation->currentValue().toDouble())));
    // The button is the context of the connection, so deleting it in a rebuild ends the updates
    // while the animation runs on.
    connect(rotation, &QVariantAnimation::valueChanged, b, [b, icon](const QVariant& v) {
        b->setIcon(QIcon(turnedPixmap(icon, kActionIcon, v.toDouble())));
    });
    // An id of 0 goes out when no single board is chosen, as from the button in the bar.
    const std::int64_t boardId = board ? board->id : 0;
    connect(b, &QPushButton::clicked, this, [this, rotation, boardId] {
        // Sets the handler again and asks for fresh device information, so its answer rebuilds the
        // list after the press.
        getDevicesInfo();
        Building* bd = building();
        if (KnxDevice* main = bd ? bd->getDevice() : nullptr)
            CommandSender::dispatch(*main, COMM_SYS_SYNC_DEVICE(boardId));
        // Stopped first, because starting a running animation would do nothing and a second press
        // would not show.
        rotation->stop();
        rotation->start();
    });
    return b;
}

}  // namespace mahal
