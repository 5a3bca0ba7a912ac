/*
 * Shows the remotes of one transmitter of a building as painted cells and leads the user through
 * adding a remote. The transmitter is remembered by id and looked up among the building's items
 * when needed; rebuild() turns it into a fresh set of cells. That happens after a transmitter is
 * picked, when the timer sees a higher version of the remotes, and at the end of some ways of
 * adding. Adding is a chain of dialogs whose callbacks hold a guarded pointer to this one, which
 * may be gone when they run. The installer hooks the dialog and the editor into the shell.
 */
#include "ui/items/universal_remote/universal_remote_dialog.h"

#include "core/l10n/texts_ir_brands.h"
#include "core/l10n/texts_remote_list.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/command_sender.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "protocol/commands/sys/net_devices.h"
#include "services/ir_brand_database.h"
#include "services/user_messages.h"
#include "ui/context/openers.h"
#include "ui/dialogs/frame_beneath.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "ui/items/universal_remote/remote_add_dialogs.h"
#include "ui/items/universal_remote/remote_cells.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/items/universal_remote/remote_grid_accessible.h"
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>

namespace mahal {
namespace remote_list_ui {

using theme_metrics::m;

constexpr int kBarSign = 30;
constexpr int kSelectorPx = 18;

QString say(const Tr& t) { return AppLocalizations::current().text(t); }

QPushButton* barSign(const ThemeManager& t, LineIcon icon, const char* name, QWidget* parent) {
    return page::barButton(lineIcon(icon, t.textColor, kBarSign), QString(), QString::fromLatin1(name), parent);
}

}  // namespace remote_list_ui
namespace {
using theme_metrics::m;
}  // namespace

UniversalRemoteDialog::UniversalRemoteDialog(ShellContext& ctx, Building& building, UniversalRemote* item)
    : BaseDialogStructure({.title = QStringLiteral(" ")}), ctx_(ctx), building_(&building) {
    setObjectName(QStringLiteral("universalRemoteDialog"));
    const ThemeManager& t = theme();
    // Opened for a building rather than for one transmitter, the list starts with the building's
    // first. With no transmitter at all the id is 0, selectedItem() finds nothing and the grid
    // stays empty.
    if (!item) {
        const auto all = transmitters();
        if (!all.empty()) item = all.front();
    }
    itemId_ = item ? item->id : 0;

    // The transmitter, the refresh turn and the add button.
    selector_ = new QPushButton(this);
    selector_->setObjectName(QStringLiteral("remoteTransmitter"));
    selector_->setFlat(true);
    selector_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    auto* line = new QHBoxLayout(selector_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m.tight);
    arrow_ = new QLabel(selector_);
    arrow_->setPixmap(lineIcon(LineIcon::chevronDown, t.textColor, 20).pixmap(20, 20));
    // The arrow and the name lie on top of the button; letting the mouse through them makes a
    // click anywhere on the selector reach the button.
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(arrow_);
    auto* name = new FitLabel(QString(), remote_list_ui::kSelectorPx, selector_);
    name->setObjectName(QStringLiteral("remoteTransmitterName"));
    name->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(name, 1);
    selector_->setMinimumWidth(120);
    selector_->setMinimumHeight(remote_list_ui::kBarSign + 6);
    leftBar()->addWidget(selector_);
    connect(selector_, &QPushButton::clicked, this, [this] { pickTransmitter(); });

    refresh_ = remote_list_ui::barSign(t, LineIcon::sync, "remotesRefresh", this);
    leftBar()->addWidget(refresh_);
    if (!remoteUserIsGuest(*ctx_.engine.session)) {
        add_ = remote_list_ui::barSign(t, LineIcon::plus, "remotesAdd", this);
        leftBar()->addWidget(add_);
        connect(add_, &QPushButton::clicked, this, [this] { startAdd(); });
    }
    leftBar()->addSpacing(m.gap);

    // One turn of the refresh sign. A button cannot rotate its icon, so each step of the animation
    // draws a turned copy and sets it as the icon.
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(kTurnMs);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal dpr = refresh_->devicePixelRatioF();
        // Each step starts from the still icon and not from the last turned one, so the blur of
        // resampling does not build up.
        const QPixmap still =
            lineIcon(LineIcon::sync, theme().textColor, remote_list_ui::kBarSign).pixmap(QSize(remote_list_ui::kBarSign, remote_list_ui::kBarSign), dpr);
        QPixmap turned(still.size());
        // Set before the painter opens, so that it counts in logical units: a pixmap of 60 pixels
        // at a ratio of 2 is 30 units wide, with its centre at 15.
        turned.setDevicePixelRatio(still.devicePixelRatio());
        turned.fill(Qt::transparent);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Turns the sign about its middle: the origin goes to 15, 15, the rotation is applied
        // there, and the origin goes back. Without the two shifts the sign would swing about its
        // top left corner.
        p.translate(remote_list_ui::kBarSign / 2.0, remote_list_ui::kBarSign / 2.0);
        p.rotate(v.toDouble());
        p.translate(-remote_list_ui::kBarSign / 2.0, -remote_list_ui::kBarSign / 2.0);
        p.drawPixmap(0, 0, still);
        p.end();
        refresh_->setIcon(QIcon(turned));
    });
    connect(refresh_, &QPushButton::clicked, this, [this] {
        // start() does nothing while the animation runs, so it is stopped first and a second click
        // begins the turn again from 0. The turn lasts its fixed time whatever the check finds;
        // the list changes when tick() sees a higher version.
        turn_->stop();
        turn_->start();
        if (building_->remotes) building_->remotes->checkRemotesVersion();
    });

    auto* col = page::column(content(), 0, QMargins());
    // Made without a parent; setWidget() below gives it to the scroll area.
    grid_ = new RemoteGrid(remoteListColumns);
    // Its cells are painted: accessibility reads them as buttons.
    giveCellsAccessibility(grid_);
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("remotesScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column count follows the view's width, 2 at 449 and 4 at 450. A bar that is there at all
    // times keeps that width the same for a short and a long list, so the columns do not change
    // with the number of remotes.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    grid_->setObjectName(QStringLiteral("remotesGrid"));
    grid_->setProperty(URRemoteView::kStyledByContainer, true);
    // A style sheet reaches down to child widgets, so this one on the grid also covers live tiles
    // made in it later.
    grid_->setStyleSheet(QStringLiteral("#remotesGrid{background:transparent;}") + URRemoteView::sharedStyleSheet());
    // Made once and shared by each set of cells that rebuild() creates.
    painter_ = std::make_shared<const RemoteTilePainter>(grid_);
    scroll_->setWidget(grid_);
    // Opaque over the frame: a scroll step moves the tiles shown.
    paintFrameBeneath(scroll_, grid_);
    col->addWidget(scroll_, 1);

    // The main board reports its network's devices.
    if (KnxDevice* main = building.getDevice()) {
        // The list does not depend on this request: if it throws, the reason is logged and the
        // dialog goes on opening.
        try {
            CommandSender::dispatch(*main, COMM_SYS_NET_DEVICES(), ConnectionMode::Local);
        } catch (const std::exception& e) {
            qCInfo(lcUiItems) << "building" << building.id << "net devices not asked for:" << e.what();
        }
    }
    if (building.remotes) {
        building.remotes->checkRemotesVersion();
        // Taken as the version on show, so that tick() rebuilds only for a higher one.
        dialogVersion_ = building.remotes->version;
    }
    timer_.setInterval(kCheckEveryMs);
    connect(&timer_, &QTimer::timeout, this, &UniversalRemoteDialog::tick);
    connect(this, &DialogOverlay::closed, this, [this] { timer_.stop(); });
    timer_.start();
    // Comes last, as it uses the selector, the arrow, the grid and the painter made above.
    rebuild();
}

// The pointers belong to the building's items and hold only until those change. Keep an id, not a
// pointer, across a dialog.
std::vector<UniversalRemote*> UniversalRemoteDialog::transmitters() const {
    std::vector<UniversalRemote*> out;
    for (const auto& it : building_->items)
        if (auto* u = dynamic_cast<UniversalRemote*>(it.get())) out.push_back(u);
    return out;
}

// Null when the transmitter has left the building or none was chosen; callers must check.
UniversalRemote* UniversalRemoteDialog::selectedItem() const {
    for (UniversalRemote* u : transmitters())
        if (u->id == itemId_) return u;
    return nullptr;
}

void UniversalRemoteDialog::tick() {
    // An exception must not pass from a slot into Qt's event loop, so it ends here in the log.
    try {
        if (isOpen() && building_->remotes && dialogVersion_ < building_->remotes->version) {
            // Noted before the rebuild, so that one that throws is not repeated at each tick. With
            // 7 on show, 7 does nothing and 8 rebuilds once.
            dialogVersion_ = building_->remotes->version;
            rebuild();
        }
    } catch (const std::exception& e) {
        qCInfo(lcUiItems) << "remote list's check:" << e.what();
    }
}

// Replaces the grid's cells as a whole instead of editing them. With no transmitter, or no remotes
// in the building, the grid is given a count of 0.
void UniversalRemoteDialog::rebuild() {
    const auto all = transmitters();
    UniversalRemote* item = selectedItem();
    arrow_->setVisible(all.size() > 1);
    if (auto* name = selector_->findChild<FitLabel*>()) name->setText(item ? item->name() : QString());
    // The building keeps the remotes of its transmitters in one list. If their item ids are 4, 9,
    // 4 and transmitter 4 is chosen, the first and third are shown, in that order; empty entries
    // are skipped.
    std::vector<std::shared_ptr<URRemote>> shown;
    if (item && building_->remotes)
        for (const auto& r : building_->remotes->remotes)
            if (r && r->itemId == item->id) shown.push_back(r);
    // A remote the recording holds (or no longer holds) gets (or loses)
    // its live tile.
    if (item != watched_) {
        // The transmitter watched so far may have been destroyed since the last rebuild. Its
        // pointer is therefore compared with those in the building now, and its callback is
        // removed only if it is among them.
        const auto watchedStill = std::find(all.begin(), all.end(), watched_) != all.end();
        if (watched_ && watchedStill) watched_->removeViewCallback(watch_);
        watched_ = item;
        if (item) watch_ = item->addViewCallback(this, [this] { grid_->refreshLive(); });
    }
    // Counted before the list is moved away: the order in which a call's arguments are evaluated
    // is not fixed, so a size() inside the call below could read an emptied list.
    const int count = int(shown.size());
    grid_->setCells(count, std::make_shared<RemoteCells>(ctx_, *building_, std::move(shown), painter_));
}

// The cast is unchecked. It holds as long as this grid is given no other kind of cells than
// rebuild() gives it.
RemoteCells* UniversalRemoteDialog::cells() const { return static_cast<RemoteCells*>(grid_->cells()); }

// Null for an index outside the grid and for a cell that is only painted, whose slot in tiles() is
// empty.
URRemoteView* UniversalRemoteDialog::liveTile(int index) const {
    const auto& made = grid_->tiles();
    return index >= 0 && index < int(made.size()) ? qobject_cast<URRemoteView*>(made[std::size_t(index)]) : nullptr;
}

void UniversalRemoteDialog::select(UniversalRemote* item) {
    if (!item) return;
    itemId_ = item->id;
    rebuild();
}

void UniversalRemoteDialog::pickTransmitter() {
    const auto all = transmitters();
    if (all.size() < 2) return;
    QPointer<UniversalRemoteDialog> self(this);
    // By id: the building's items may change while the picker is open.
    std::vector<std::int64_t> ids;
    std::vector<QString> names;
    for (UniversalRemote* u : all) ids.push_back(u->id);
    // The name is looked up each time it is asked for. A transmitter that has left the building
    // meanwhile gets an empty name, and picking it changes nothing.
    openDialog<PickerDialog<std::int64_t>>(
        this, remote_list_ui::say(texts::remoteSelect), ids,
        [self](const std::int64_t& id) {
            if (self)
                for (UniversalRemote* u : self->transmitters())
                    if (u->id == id) return u->name();
            return QString();
        },
        [self](const std::int64_t& id) {
            if (!self) return;
            for (UniversalRemote* u : self->transmitters())
                if (u->id == id) self->select(u);
        });
}

// The callers here pass true for a remote that has only been named so far, and false for one that
// comes from a brand's frame or from the RF dialog.
void UniversalRemoteDialog::openEditor(const std::shared_ptr<URRemote>& remote, bool dismissible) {
    auto* editor = openDialog<URRemoteEditDialog>(this, AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), remote,
                                                   selectedItem(), *building_);
    if (editor) editor->setDismissible(dismissible);
}

// Makes the remote first and passes the same object down a chain of dialogs, whose callbacks fill
// it in. The kind of transmitter picks the chain: an IR one asks how to add, any other is treated
// as RF.
void UniversalRemoteDialog::startAdd() {
    // Guests use remotes but do not add them, however the flow is reached.
    if (remoteUserIsGuest(*ctx_.engine.session)) return;
    UniversalRemote* item = selectedItem();
    if (!item) return;
    newRemote_ = std::make_shared<URRemote>(building_->session, building_->id, item->id, remote_list_ui::say(texts::remoteNew), item->region_id);
    // The callbacks hold this pointer and not newRemote_, so starting another add, which replaces
    // newRemote_, leaves the remote of an open chain alone.
    std::shared_ptr<URRemote> remote = newRemote_;
    QPointer<UniversalRemoteDialog> self(this);
    if (item->kind() == ItemTypes::UniversalIRRemote) {
        remote->type = RemoteType::IR;
        openDialog<AddIRRemoteDialog>(
            this, ctx_, AccountClient(*ctx_.engine.auth, *ctx_.engine.messages),
            [self, remote](int choice, RemoteType type) {
                if (!self) return;
                remote->type = type;
                // Looked up again, since the transmitter may have gone or another been chosen
                // while the dialog was open.
                UniversalRemote* target = self->selectedItem();
                if (!target) return;
                // The choice is either one of the dialog's named constants or a device kind of the
                // brand database. The constants are tested first; of the rest, a number above 0 is
                // taken as the kind and others do nothing.
                if (choice == AddIRRemoteDialog::kRaw) {
                    openDialog<RemoteNameDialog>(self.data(), remote->name, remote_list_ui::say(texts::remoteEnterName),
                                                 [self, remote](const QString& name) {
                                                     if (!self) return;
                                                     remote->name = name;
                                                     remote->deepLearn = true;
                                                     self->openEditor(remote, true);
                                                 });
                } else if (choice == AddIRRemoteDialog::kCopy) {
                    if (auto* copy = openDialog<IRCopyRemoteDialog>(self.data(), self->ctx_, RemoteType::IR, *target,
                                                                    *self->building_))
                        copy->setDismissible(false);
                } else if (choice == AddIRRemoteDialog::kNewAc && self->ctx_.openers.remotes.createAc) {
                    self->ctx_.openers.remotes.createAc(self->ctx_, *target, *self->building_, self.data(),
                                                        [self](const std::shared_ptr<URRemote>&) {
                                                            if (self) self->rebuild();
                                                        });
                } else if (choice > 0) {
                    self->addFromBrands(remote, choice);
                }
            });
        return;
    }
    remote->type = RemoteType::RF;
    remote->deepLearn = true;
    // The number of the RFRemote picture in RemoteIcon's table.
    remote->viewType = 19;
    // The callback opens the remote it is handed, which need not be the one passed in; an empty
    // answer ends the flow.
    openDialog<AddRFRemoteDialog>(this, ctx_, *building_, *item, remote, [self](std::shared_ptr<URRemote> chosen) {
        if (self && chosen) self->openEditor(chosen, false);
    });
}

// The device kind serves twice: as the number of the remote's picture and as the kind whose brands
// are listed. Kind 1, for example, gives the remote the TV picture.
void UniversalRemoteDialog::addFromBrands(const std::shared_ptr<URRemote>& remote, int deviceKind) {
    remote->viewType = deviceKind;
    remote->isRaw = true;
    remote->formatFixed = true;
    remote->deepLearn = true;
    QPointer<UniversalRemoteDialog> self(this);
    openDialog<IRRemoteBrandSelectorDialog>(this, ctx_, deviceKind, [self, remote](const Json& brand) {
        UniversalRemote* target = self ? self->selectedItem() : nullptr;
        if (!target) return;
        // The brand is captured by value, because the reference given to this callback need not
        // last until the tester answers.
        openDialog<IRBrandTesterDialog>(self.data(), self->ctx_, brand, *target,
                                        [self, remote, brand](const Json& buttons, const Json& frame, bool isAC) {
                                            if (self) self->takeFrame(remote, brand, buttons, frame, isAC);
                                        });
    });
}

void UniversalRemoteDialog::takeFrame(const std::shared_ptr<URRemote>& remote, const Json& brand, const Json& buttons,
                                      const Json& frame, bool isAC) {
    // Both ids are read before the remote is touched, so a record without one shows the message
    // and leaves the remote's brand and frame fields as they were.
    const auto brandId = irRecordId(brand);
    const auto frameId = irRecordId(frame);
    if (!brandId || !frameId) {
        ctx_.engine.messages->display(QString(), remote_list_ui::say(texts::irBadRecord));
        return;
    }
    remote->brand = irRecordName(brand);
    remote->brandId = *brandId;
    remote->frameName = irRecordName(frame);
    remote->frameId = *frameId;
    if (!isAC) {
        openEditor(remote, false);
        return;
    }
    QPointer<UniversalRemoteDialog> self(this);
    // An air conditioner does not go through the editor: its buttons come with the frame, so it
    // needs just a name and is saved here. The fields are set in the callback, so giving up on the
    // name leaves it unsaved.
    openDialog<RenameDialog>(this, remote->name, remote_list_ui::say(texts::remoteEnterName), 0,
                             [self, remote, buttons](const QString& name) {
                                 if (!self) return;
                                 remote->name = name;
                                 remote->ac = true;
                                 remote->acButtons = buttons;
                                 if (self->building_->remotes) self->building_->remotes->saveRemote(remote);
                                 self->rebuild();
                             });
}

void installRemoteListScreens(ShellContext& ctx) {
    // The two openers that capture c keep the address of ctx, so the context must live as long as
    // they can be called.
    universalRemoteRoads(*ctx.engine.session).openRemoteList = [c = &ctx](UniversalRemote& item, QObject* context) {
        auto* owner = qobject_cast<QWidget*>(context);
        Building* b = item.getBuilding();
        // The dialog needs a widget to open over and a building to read from; a context that is no
        // widget, or an item without a building, is logged and nothing opens.
        if (!owner || !b) {
            qCInfo(lcUiItems) << "transmitter" << item.id << "has no building or screen for its remotes";
            return;
        }
        openDialog<UniversalRemoteDialog>(owner, *c, *b, &item);
    };
    // No transmitter is named here, so the dialog chooses the building's first.
    ctx.openers.features[BuildingFeature::Remotes] = [c = &ctx](Building& building, QWidget* owner) {
        openDialog<UniversalRemoteDialog>(owner, *c, building);
    };
    // Uses the context its caller passes instead of a captured one, and asks the remote itself for
    // its transmitter, so it works with no remote list open.
    ctx.openers.remotes.openEditor = [](ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building,
                                        QWidget* owner) {
        openDialog<URRemoteEditDialog>(owner, AccountClient(*ctx.engine.auth, *ctx.engine.messages), remote,
                                       remote->getRemote(building), building);
    };
}

}  // namespace mahal
