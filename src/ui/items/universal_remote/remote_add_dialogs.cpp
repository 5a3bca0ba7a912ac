/*
 * Three dialogs by which a user starts a new remote. The infrared chooser answers with a number,
 * either one of its fixed choices or the id of a device kind loaded from the brand database. The
 * radio chooser answers with a remote object, blank or ready-made, or gives way to the copy
 * dialog, which asks for a name, copies a remote of the building onto the target and saves it
 * itself. Choices leave through closeThen, so what they need is captured by value rather than read
 * from the dialog.
 */
#include "ui/items/universal_remote/remote_add_dialogs.h"

#include "core/l10n/texts_ir_brands.h"
#include "core/l10n/texts_remote_list.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "services/auth.h"
#include "services/ir_brand_database.h"
#include "services/user_messages.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace mahal {
namespace remote_add_ui {

using theme_metrics::m;

constexpr int kChoiceHeight = 50;
constexpr int kChoiceIcon = 30;
constexpr int kReadyIcon = 50;

// The text is looked up in the current language at each call, so a dialog keeps the language it
// was built in.
QString say(const Tr& t) { return AppLocalizations::current().text(t); }

QSize chooserSize(QSize w) {
    return {BaseDialogStructure::capped(w.width(), 0.9, 500), BaseDialogStructure::capped(w.height(), 0.9, 800)};
}

// A wide button: a sign or a picture, then its text.
QPushButton* choiceButton(const ThemeManager& t, QWidget* parent, const QString& text, const char* name,
                          std::optional<LineIcon> icon, std::optional<ImagesList> picture = std::nullopt) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    t.applyButton(b, t.simpleButtonStyle);
    b->setMinimumHeight(kChoiceHeight);
    if (icon) {
        page::iconAndText(b, t, *icon, kChoiceIcon, text, m.gap);
        return b;
    }
    // Without an icon the picture is read unchecked, so a caller has to give one of the two.
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(m.gap, 0, m.gap, 0);
    row->addStretch(1);
    auto* sign = new QLabel(b);
    sign->setPixmap(imagePixmap(*picture, QSize(kChoiceIcon, kChoiceIcon)));
    // The labels lie over the button and would take the mouse from it; letting events through
    // keeps the whole surface clickable.
    sign->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(sign);
    row->addSpacing(m.gap);
    auto* label = page::plainLabel(text, b, {.color = t.textColor});
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    return b;
}

QScrollArea* scrolling(QWidget* body, QWidget* parent, const char* name) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the view, which is why no horizontal bar is needed; a grid
    // inside can lay out its columns to fit.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // The scroll area takes ownership of body here, so a grid may be created without a parent
    // before it is passed in.
    scroll->setWidget(body);
    return scroll;
}

}  // namespace remote_add_ui
namespace {
using theme_metrics::m;
}  // namespace

// ---- the infrared chooser ----

QSize AddIRRemoteDialog::dialogSize(QSize window) { return remote_add_ui::chooserSize(window); }

AddIRRemoteDialog::AddIRRemoteDialog(const ShellContext& ctx, const AccountClient& account,
                                     std::function<void(int, RemoteType)> handler)
    : BaseDialogStructure({.title = remote_add_ui::say(texts::remoteAddIrTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      account_(account) {
    setObjectName(QStringLiteral("addIrRemoteDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    // The one way out for every choice of this dialog. It is set before any button is connected,
    // and the handler is copied into the closing step so that it does not depend on the dialog.
    answer_ = [this, handler](int choice) {
        closeThen([handler, choice] {
            if (handler) handler(choice, RemoteType::IR);
        });
    };
    raw_ = remote_add_ui::choiceButton(t, content(), remote_add_ui::say(texts::remoteAddRaw), "addRawRemote", LineIcon::plus);
    copy_ = remote_add_ui::choiceButton(t, content(), remote_add_ui::say(texts::remoteCopyExisting), "copyRemote", LineIcon::copy);
    col->addWidget(raw_);
    col->addWidget(copy_);
    connect(raw_, &QPushButton::clicked, this, [this] { answer_(kRaw); });
    connect(copy_, &QPushButton::clicked, this, [this] { answer_(kCopy); });
    // The air conditioner's button exists only when the shell has an opener for creating one.
    if (ctx.openers.remotes.createAc) {
        ac_ = remote_add_ui::choiceButton(t, content(), remote_add_ui::say(texts::remoteAddAc), "addAcRemote", std::nullopt,
                           RemoteIcon(9).image());
        col->addWidget(ac_);
        connect(ac_, &QPushButton::clicked, this, [this] { answer_(kNewAc); });
    }
    auto* below = page::plainLabel(remote_add_ui::say(texts::irSelectBelow), content(),
                                   {.color = t.textColor, .align = Qt::AlignCenter});
    below->setObjectName(QStringLiteral("irSelectBelow"));
    col->addWidget(below);
    // Comes last because the load shows its spinner at once, and irSwapBody appends it to the
    // layout: started earlier, the list would sit above the buttons and the caption.
    getDevices();
}

// Also the retry action. The second callback may use this freely, as irLoad calls it at once and
// later only while the dialog is open.
void AddIRRemoteDialog::getDevices() {
    irLoad(
        this, devices_, "devices", account_.auth().settings(),
        [account = account_](auto done) { ir_brand_requests::devices(account, std::move(done)); },
        [this] { showDevices(); });
}

void AddIRRemoteDialog::showDevices() {
    // These pointers lead into the body that is about to be replaced, so they are dropped first;
    // irLoadView does the same for the retry button.
    grid_ = nullptr;
    deviceButtons_.clear();
    QWidget* next = irLoadView(content(), devices_, [this] { getDevices(); }, &retry_);
    if (!next) {
        grid_ = new RemoteGrid([this](int) { return irTileColumns(this); });
        grid_->setObjectName(QStringLiteral("irDeviceGrid"));
        grid_->setStyleSheet(QStringLiteral("#irDeviceGrid{background:transparent;}"));
        // Tiles are made as they come near the view: a long answer makes
        // only what is seen.
        deviceButtons_.assign(devices_.list.size(), nullptr);
        // The maker runs when a tile is wanted, not here, so the index is checked against the list
        // as it stands at that moment.
        grid_->setTiles(int(devices_.list.size()), [this](int index, QWidget* parent) -> QWidget* {
            if (index < 0 || std::size_t(index) >= devices_.list.size()) return nullptr;
            const ThemeManager& t = theme();
            const Json& device = devices_.list[std::size_t(index)];
            const auto id = irRecordId(device);
            auto* tile = new QPushButton(parent);
            tile->setObjectName(QStringLiteral("irDeviceKind"));
            t.applyButton(tile, t.simpleButtonStyle);
            auto* inside = page::column(tile, m.tight, QMargins(4, 4, 4, 4));
            auto* picture = new QLabel(tile);
            // A record without a usable id still gets a tile, drawn with the picture for 0; it is
            // refused only when tapped.
            picture->setPixmap(imagePixmap(RemoteIcon(id.value_or(0)).image(),
                                           QSize(remote_add_ui::kReadyIcon, remote_add_ui::kReadyIcon)));
            picture->setAlignment(Qt::AlignCenter);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(picture, 1);
            auto* label = page::plainLabel(irRecordName(device), tile, {.color = t.textColor, .align = Qt::AlignCenter});
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(label);
            connect(tile, &QPushButton::clicked, this, [this, id] {
                // The kind's id becomes the choice: only a positive integer.
                if (!id || *id > INT_MAX) {
                    account_.messages().display(QString(), remote_add_ui::say(texts::irBadRecord));
                    return;
                }
                // The choice is an int, hence the upper bound above: an id of 2147483647 passes,
                // while 3000000000 gets the message instead of being cut to another number.
                answer_(int(*id));
            });
            // Stored by index, so the entries stay in step with the device list and those of tiles
            // not yet made remain null.
            deviceButtons_[std::size_t(index)] = tile;
            return tile;
        });
        auto* scroll = remote_add_ui::scrolling(grid_, content(), "irDeviceScroll");
        scroll->viewport()->setAutoFillBackground(false);
        next = scroll;
    }
    // The spinner, the failure and the grid all take this same place, the last in the layout.
    irSwapBody(content(), area_, next);
    // A freshly added widget starts with no stretch, so it is set again after every swap. The cast
    // relies on the content's layout being the vertical column made in the constructor.
    static_cast<QVBoxLayout*>(content()->layout())->setStretchFactor(area_, 1);
}

// ---- the radio chooser ----

AddRFRemoteDialog::AddRFRemoteDialog(ShellContext& ctx, Building& building, UniversalRemote& item,
                                     std::shared_ptr<URRemote> newRemote,
                                     std::function<void(std::shared_ptr<URRemote>)> handler)
    : BaseDialogStructure({.title = remote_add_ui::say(texts::remoteAddRfTitle),
                           .portraitSize = remote_add_ui::chooserSize,
                           .landscapeSize = remote_add_ui::chooserSize}) {
    setObjectName(QStringLiteral("addRfRemoteDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, 0));
    raw_ = remote_add_ui::choiceButton(t, content(), remote_add_ui::say(texts::remoteAddRaw), "addRawRemote", LineIcon::plus);
    copy_ = remote_add_ui::choiceButton(t, content(), remote_add_ui::say(texts::remoteCopyExisting), "copyRemote", LineIcon::copy);
    col->addWidget(raw_);
    col->addWidget(copy_);
    // Hands over the very object the caller passed in, not a copy of it.
    connect(raw_, &QPushButton::clicked, this, [this, newRemote, handler] {
        closeThen([newRemote, handler] {
            if (handler) handler(newRemote);
        });
    });
    // The building and the context are kept by address and must outlive the dialog; the item is
    // watched instead, as it may go before the tap is handled.
    Building* b = &building;
    QPointer<UniversalRemote> target(&item);
    connect(copy_, &QPushButton::clicked, this, [this, c = &ctx, b, target] {
        // The owner is read while this dialog still exists, because the copy dialog opens on it
        // once this one closes. The handler is not called on this path: the copy dialog saves its
        // result by itself.
        closeThen([c, b, target, owner = QPointer<QWidget>(owner())] {
            if (!target || !owner) return;
            auto* copy = openDialog<IRCopyRemoteDialog>(owner, *c, RemoteType::RF, *target, *b);
            if (copy) copy->setDismissible(false);
        });
    });
    auto* caption = page::plainLabel(remote_add_ui::say(texts::remoteFromServer), content(),
                                     {.color = t.textColor, .align = Qt::AlignCenter});
    caption->setObjectName(QStringLiteral("readyCaption"));
    col->addWidget(caption);

    struct Ready {
        std::int64_t icon;
        const Tr& name;
        URLayouts kind;
    };
    // Each row gives a picture, a name and a button layout. The last one, for example, becomes a
    // remote with icon 12, the chandelier's name and an on/off layout.
    const Ready ready[] = {{16, texts::remoteParkingDoor, URLayouts::UpDownDoorWithPause},
                           {18, texts::remoteVerticalCurtain, URLayouts::UpDownDoorWithPause},
                           {17, texts::remoteHorizontalCurtain, URLayouts::LeftRightWithPause},
                           {12, texts::remoteChandelier, URLayouts::OnOff}};
    // The columns follow the window's width.
    grid_ = new RemoteGrid([this](int) { return window() && window()->width() >= 500 ? 3 : 2; }, 110);
    // The set is small and fixed, so these tiles are made up front, without a parent, and handed
    // to the grid together.
    std::vector<QWidget*> tiles;
    for (const Ready& r : ready) {
        // Every ready remote is generated from newRemote before any tap, and the tap only picks
        // one. The name is translated here, so it is stored in the language of the moment.
        auto remote = newRemote->generateSigleRowRemote(r.icon, remote_add_ui::say(r.name), r.kind);
        auto* tile = new QPushButton();
        tile->setObjectName(QStringLiteral("readyRemote"));
        t.applyButton(tile, t.simpleButtonStyle);
        auto* inside = page::column(tile, m.tight, QMargins(4, 4, 4, 4));
        auto* picture = new QLabel(tile);
        picture->setPixmap(imagePixmap(RemoteIcon(r.icon).image(), QSize(remote_add_ui::kReadyIcon, remote_add_ui::kReadyIcon)));
        picture->setAlignment(Qt::AlignCenter);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(picture, 1);
        auto* label = page::plainLabel(remote->name, tile, {.color = t.textColor, .align = Qt::AlignCenter});
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(label);
        // The closing step shares ownership of the remote, so it stays alive even after the dialog
        // and its ready_ list are gone.
        connect(tile, &QPushButton::clicked, this, [this, remote, handler] {
            closeThen([remote, handler] {
                if (handler) handler(remote);
            });
        });
        tiles.push_back(tile);
        // Filled in the same pass as ready_, so a button and its remote have the same index.
        readyButtons_.push_back(tile);
        ready_.push_back(remote);
    }
    grid_->setTiles(std::move(tiles));
    col->addWidget(remote_add_ui::scrolling(grid_, content(), "readyScroll"), 1);
}

// ---- the copy ----

QSize IRCopyRemoteDialog::dialogSize(QSize w) { return {std::min(w.width(), 400), std::min(w.height(), 800)}; }

IRCopyRemoteDialog::IRCopyRemoteDialog(ShellContext& ctx, RemoteType type, UniversalRemote& target, Building& building)
    : BaseDialogStructure(
          {.title = remote_add_ui::say(texts::remoteSelect), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      type_(type), target_(&target), building_(&building) {
    setObjectName(QStringLiteral("copyRemoteDialog"));
    auto* col = page::column(content(), 0, QMargins());
    grid_ = new RemoteGrid([](int) { return 2; });
    grid_->setObjectName(QStringLiteral("copyGrid"));
    // One style sheet on the grid serves all the tiles, and the property marks the grid as
    // carrying it. Both are set before the first tile is made under the grid.
    grid_->setProperty(URRemoteView::kStyledByContainer, true);
    grid_->setStyleSheet(URRemoteView::sharedStyleSheet());
    std::vector<QWidget*> tiles;
    // A building without a store of remotes gives an empty grid.
    if (building.remotes)
        for (const auto& r : building.remotes->remotes) {
            if (!r || r->type != type) continue;
            // Sharing ownership keeps the source usable should the building's list drop it while
            // the dialog is open.
            std::shared_ptr<URRemote> source = r;
            QPointer<IRCopyRemoteDialog> self(this);
            URRemoteView* tile = makeURRemoteView(
                ctx, r, false,
                [self, source] {
                    if (self) self->askName(source);
                },
                grid_);
            // A remote for which no view is made is left out, so with the type filter above an
            // index in tiles_ is not an index in the building's list.
            if (!tile) continue;
            tiles.push_back(tile);
            tiles_.push_back(tile);
        }
    grid_->setTiles(std::move(tiles));
    col->addWidget(remote_add_ui::scrolling(grid_, content(), "copyScroll"), 1);
}

// The name is asked in a second dialog on top of this one. Its answer arrives later, so it is used
// only if this dialog still exists.
void IRCopyRemoteDialog::askName(const std::shared_ptr<URRemote>& source) {
    QPointer<IRCopyRemoteDialog> self(this);
    openDialog<RenameDialog>(this, QString(), remote_add_ui::say(texts::remoteEnterName), 0, [self, source](const QString& name) {
        if (self) self->makeCopy(source, name);
    });
}

void IRCopyRemoteDialog::makeCopy(const std::shared_ptr<URRemote>& source, const QString& name) {
    BuildingRemotes* store = building_->remotes.get();
    // Without a target or a store nothing is done and the dialog stays open.
    if (!target_ || !store) return;
    try {
        copy_ = source->copyOnto(*target_, name, *store);
    } catch (const std::exception& e) {
        // A failed copy is only logged. Returning here skips both the save and the closing, so
        // another remote can still be picked.
        qCWarning(lcUiItems) << "remote" << source->id << "not copied:" << e.what();
        return;
    }
    // A source whose transmitter has gone is moved rather than copied: it
    // leaves the list the copy is uploaded with. Once the list here is known
    // whole (else the server's, read first, would bring the source back).
    const bool orphan = !source->isvalid(*building_);
    // The id and the copy are taken into locals because save may run after this dialog has closed.
    // The store is held by plain address and must outlive a check still under way.
    const QString sourceId = source->id;
    std::shared_ptr<URRemote> copy = copy_;
    auto save = [store, orphan, sourceId, copy] {
        if (orphan) {
            // Erasing comes before saving, so that the list is already without the source when
            // saveRemote runs: with A and an orphan B, only A is left of the two. The match is by
            // id rather than by pointer, since the list may have been read anew in the meantime.
            auto& list = store->remotes;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const std::shared_ptr<URRemote>& r) { return r && r->id == sourceId; }),
                       list.end());
        }
        store->saveRemote(copy);
    };
    // Only an orphan with a list not yet known has to wait for the version check. A source that is
    // still valid removes nothing, so its copy is saved at once either way.
    if (store->listKnown() || !orphan) save();
    else store->checkRemotesVersion(save);
    // Closes with no further step and does not wait for a save that is still pending.
    closeThen({});
}

}  // namespace mahal
