/*
 * Shows a remote as a tile, a picture over a name on one button, and turns presses on it into
 * actions. A tap runs the caller's callback if there is one, otherwise it opens the remote; a hold
 * or a secondary press opens the delete and edit actions. The tile also reflects the building's
 * recording scenario: while the recording holds packets for this remote, the picture is marked
 * held and a badge offers to remove them. Tiles can be deleted when their list is rebuilt, so
 * dialogs are opened on a lasting owner and not on the tile.
 */
#include "ui/items/universal_remote/ur_remote_view.h"

#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_remotes.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/scenario.h"
#include "model/session.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_frames.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/secondary_press.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>

namespace mahal {
namespace {

using theme_metrics::m;

// The window size is ignored, so portrait and landscape both get 200 by 200.
QSize actionsSize(QSize) { return {200, 200}; }
constexpr int kNamePx = 14;

// Mouse events pass through the label to the button beneath it; without that, pressing the picture
// would not press the tile. The label is created without a parent, so the caller has to give it
// one.
QLabel* makePicture() {
    auto* picture = new QLabel();
    picture->setObjectName(QStringLiteral("remotePicture"));
    picture->setScaledContents(false);
    picture->setAlignment(Qt::AlignCenter);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

}  // namespace

// Only an empty name gets the placeholder; a name made of spaces is shown as it stands.
QString remoteShownName(const URRemote& remote) {
    return remote.name.isEmpty() ? AppLocalizations::current().text(texts::remoteNoName) : remote.name;
}

QPixmap remotePicture(const URRemote& remote) {
    return imagePixmap(RemoteIcon(remote.viewType).image(), QSize(m.dialogButtonIcon, m.dialogButtonIcon) * 2);
}

// With styled true, neither the button nor the name gets a style of its own, and an ancestor's
// style sheet has to supply both. That sheet finds them by the object names set here, the ones
// sharedStyleSheet selects, so a rename must be made in both places.
RemoteFace buildRemoteFace(QWidget* tile, QPushButton* button, const QString& shown, bool styled) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* outer = page::column(tile, 0, QMargins());
    RemoteFace face;
    face.picture = makePicture();
    face.button = button;
    button->setObjectName(QStringLiteral("remoteButton"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!styled) t.applyButton(button, t.simpleButtonStyle);
    auto* inside = page::column(button, m.tight, QMargins(5, 5, 5, 5));
    face.picture->setParent(button);
    // Ignored in both directions keeps the pixmap's size from setting a minimum for the tile; the
    // picture takes whatever room is left above the name.
    face.picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    inside->addWidget(face.picture, 1);
    // Scaled down to fit, then cut at its end.
    face.name = new FitLabel(shown, kNamePx, button);
    face.name->setAlignment(Qt::AlignCenter);
    if (!styled) face.name->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
    face.name->setObjectName(QStringLiteral("remoteName"));
    // The width is ignored so that a long name cannot widen the tile, while the height still
    // follows the text.
    face.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    face.name->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(face.name);
    outer->addWidget(button);
    return face;
}

// Gives null for a null remote and also when looking up the building or constructing the tile
// throws, so one bad record costs its own tile and not the whole list. Callers must check the
// result.
URRemoteView* makeURRemoteView(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, bool thumbnail,
                               std::function<void()> onPressed, QWidget* parent) {
    if (!remote) return nullptr;
    try {
        return new URRemoteView(ctx, remote, remote->getBuilding(), thumbnail, std::move(onPressed), parent);
    } catch (const std::exception& e) {
        qCInfo(lcUiItems) << "remote" << remote->id << "has no tile:" << e.what();
        return nullptr;
    }
}

// The context is stored after the other constructor has finished, so nothing in that one may count
// on shell(). A tile built without a context has to go through the null checks in tap and
// longPress.
URRemoteView::URRemoteView(ShellContext& ctx, std::shared_ptr<URRemote> remote, Building& building, bool thumbnail,
                           std::function<void()> onPressed, QWidget* parent)
    : URRemoteView(std::move(remote), building, thumbnail, std::move(onPressed), parent) {
    ctx_ = &ctx;
}

URRemoteView::URRemoteView(std::shared_ptr<URRemote> remote, Building& building, bool thumbnail,
                           std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent), remote_(std::move(remote)), building_(&building), thumbnail_(thumbnail),
      onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("remoteTile"));
    setProperty("remoteId", remote_->id);
    item_ = remote_->getRemote(building);
    // A thumbnail stops here with a picture alone: no button, no shake and no callback on the
    // item. That is why refresh returns at once for it.
    if (thumbnail_) {
        auto* outer = page::column(this, 0, QMargins());
        picture_ = makePicture();
        picture_->setPixmap(imagePixmap(RemoteIcon(remote_->viewType).image(), QSize(m.smallIcon, m.smallIcon) * 2));
        picture_->setParent(this);
        outer->addWidget(picture_, 1);
        return;
    }
    // The parent's property is read once, here, so a container must set it before creating its
    // tiles.
    const RemoteFace face = buildRemoteFace(this, new QPushButton(this), remoteShownName(*remote_),
                                            parent && parent->property(kStyledByContainer).toBool());
    button_ = face.button;
    picture_ = face.picture;
    name_ = face.name;
    picture_->setPixmap(remotePicture(*remote_));
    shake_ = new ItemShake(picture_);

    // One press leads to one action. With an interval of 500 ms, for example, a release after 300
    // ms stops the timer and the click counts as a tap; at 500 ms the timer fires and the actions
    // open instead.
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // The flag is set before the dialog opens, so a click that still arrives from the same press
    // is swallowed and does not open the remote as well.
    connect(&hold_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        button_->setDown(false);
        longPress();
    });
    // Clearing the flag on each press matters when a hold ended without a click: a stale flag
    // would swallow the next tap.
    connect(button_, &QPushButton::pressed, this, [this] {
        longPressed_ = false;
        hold_.start();
    });
    connect(button_, &QPushButton::released, this, [this] { hold_.stop(); });
    connect(button_, &QPushButton::clicked, this, [this] {
        // A tap may rebuild the list this tile stands in, deleting it: nothing
        // of the tile is touched after it.
        const bool wasLongPress = longPressed_;
        longPressed_ = false;
        if (!wasLongPress) tap();
    });
    SecondaryPress::attach(button_, [this] { longPress(); });
    if (item_) item_->addViewCallback(this, [this] { refresh(); });
    refresh();
}

// True if the running recording has a packet for this remote. A remote with numeric id 0 never
// counts as held. For id 12, a packet with "remoteId": 12 matches, while the text "12" does not.
bool remoteHeldByRecording(const Building& building, const URRemote& remote) {
    const auto& scene = building.recordingScenario;
    const std::int64_t id = remote.numericId();
    if (!scene || id == 0) return false;
    // The order of the checks matters: the key must be known to exist and hold an integer before
    // it is read, so odd packets are passed over.
    for (const Json& p : scene->packets)
        if (p.is_object() && p.contains("remoteId") && p["remoteId"].is_number_integer() &&
            p["remoteId"].get<std::int64_t>() == id)
            return true;
    return false;
}

bool URRemoteView::hasScenarioCommand() const { return remoteHeldByRecording(*building_, *remote_); }

QString URRemoteView::sharedStyleSheet() {
    const ThemeManager& t = DialogOverlay::theme();
    return t.simpleButtonStyle.styleSheet(QStringLiteral("QPushButton#remoteButton")) +
           QStringLiteral("QLabel#remoteName{color:%1;}").arg(ThemeManager::css(t.textColor));
}

// Brings the shake and the badge in line with the recording. The badge is created the first time
// the remote is held, then kept and merely hidden or shown, so its click is connected once.
void URRemoteView::refresh() {
    if (thumbnail_) return;
    const bool held = hasScenarioCommand();
    shake_->setHeld(held);
    if (held && !badge_) {
        badge_ = makeCancelBadge(this);
        // The recording is looked up again at the click, since it may have ended while the badge
        // was visible. The refresh afterwards hides the badge once no packet of this remote is
        // left.
        connect(badge_, &QAbstractButton::clicked, this, [this] {
            if (building_->recordingScenario && item_)
                building_->recordingScenario->removeRemotePackets(*remote_, *item_);
            refresh();
        });
    }
    if (!badge_) return;
    badge_->setVisible(held);
    if (held) placeCancelBadge(badge_, this);
}

void URRemoteView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (badge_) placeCancelBadge(badge_, this);
}

ShellContext* URRemoteView::shell() const { return ctx_; }

// Air conditioners go to the page the shell has registered, and without one the tap is just
// logged; other remotes open in the dialog built here.
void openRemote(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, QWidget* from) {
    // The tile is built again with its list: what it opens belongs to what
    // holds the list.
    QWidget* owner = DialogStack::lastingOwner(from);
    if (remote->isAc()) {
        if (const auto& open = ctx.openers.remotes.openAcPage)
            open(ctx, remote, building, owner);
        else
            qCInfo(lcUiItems) << "no air conditioner page in this shell";
        return;
    }
    openDialog<IRRemoteDialog>(owner, ctx, remote->getRemote(building), remote, building);
}

// Guests get no actions: the call returns silently, whether it came from a hold or a secondary
// press.
void openRemoteActions(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building,
                       QWidget* from) {
    if (remoteUserIsGuest(*ctx.engine.session)) return;
    openDialog<RemoteActionsDialog>(DialogStack::lastingOwner(from), ctx, remote, building);
}

// The callback replaces opening the remote, but not the long press, which still offers the actions
// when there is a context.
void URRemoteView::tap() {
    if (onPressed_) {
        onPressed_();
        return;
    }
    if (ShellContext* ctx = shell()) openRemote(*ctx, remote_, *building_, this);
}

void URRemoteView::longPress() {
    if (ShellContext* ctx = shell()) openRemoteActions(*ctx, remote_, *building_, this);
}

// Offers delete and edit for one remote. Deleting asks first and closes this dialog after a yes;
// editing closes it first and then opens the editor. The building and the context are kept by
// address, so both must outlive the dialog and its callbacks.
RemoteActionsDialog::RemoteActionsDialog(ShellContext& ctx, std::shared_ptr<URRemote> remote, Building& building)
    : BaseDialogStructure(
          {.title = AppLocalizations::current().text(texts::remoteActionsFor) +
                    (remote->name.isEmpty() ? AppLocalizations::current().text(texts::remoteNoName) : remote->name),
           .portraitSize = actionsSize,
           .landscapeSize = actionsSize}) {
    setObjectName(QStringLiteral("remoteActionsDialog"));
    const ThemeManager& t = theme();
    const AppLocalizations& loc = AppLocalizations::current();
    auto* row = new QHBoxLayout(content());
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // Both buttons have stretch 1 and share the row equally: of 200 units of content width, the
    // margins take 20 and the gap 10, leaving 85 each.
    auto button = [&](const Tr& text, LineIcon icon, const char* objectName, bool accent) {
        auto* b = new QPushButton(content());
        b->setObjectName(QString::fromLatin1(objectName));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        t.applyButton(b, accent ? t.accentButtonStyle : t.simpleButtonStyle);
        auto* col = page::column(b, m.tight, QMargins(4, 4, 4, 4));
        auto* symbol = new QLabel(b);
        symbol->setPixmap(lineIcon(icon, t.textColor, 35).pixmap(35, 35));
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(symbol, 1);
        auto* label = page::plainLabel(loc.text(text), b, {.color = t.textColor, .align = Qt::AlignCenter});
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(label);
        row->addWidget(b, 1);
        return b;
    };
    delete_ = button(texts::remoteDelete, LineIcon::trash, "deleteButton", true);
    edit_ = button(texts::remoteEdit, LineIcon::pencil, "editButton", false);
    Building* b = &building;
    // The answer may come after this dialog has gone. The deletion needs only the remote and the
    // building, so it still runs; just the closing depends on the guarded pointer.
    QPointer<RemoteActionsDialog> self(this);
    connect(delete_, &QPushButton::clicked, this, [this, self, remote, b] {
        openDialog<ConfirmationDialog>(this, AppLocalizations::current().text(texts::remoteDeleteQuestion),
                                       [self, remote, b](bool ok) {
                                           // A no leaves the remote and this dialog as they are,
                                           // and so does a building without a remotes collection.
                                           if (!ok || !b->remotes) return;
                                           b->remotes->deleteRemotes({remote});
                                           if (self) self->closeThen({});
                                       });
    });
    // The editor opens for what the actions were opened for.
    // None: the button is hidden.
    const auto& editor = remote->isAc() ? ctx.openers.remotes.openAcEditor : ctx.openers.remotes.openEditor;
    edit_->setVisible(bool(editor));
    // The follow-up captures nothing of this dialog, because it is meant for after the closing.
    // The owner is read beforehand and guarded, and if it is gone by then, no editor opens.
    connect(edit_, &QPushButton::clicked, this, [this, c = &ctx, remote, b] {
        closeThen([c, remote, b, owner = QPointer<QWidget>(owner())] {
            const auto& opener = remote->isAc() ? c->openers.remotes.openAcEditor : c->openers.remotes.openEditor;
            if (opener && owner) opener(*c, remote, *b, owner);
        });
    });
}

}  // namespace mahal
