/*
 * Shows one region of a building in a pop-up: its items, a bar of actions for the whole region,
 * and title buttons for its colour and name. RegionDialog owns the title side and a
 * RegionDialogFrame, whose build() puts together the content and the bar from what the region
 * offers. The frame builds itself again when the window turns between portrait and landscape,
 * while the dialog replaces the whole frame after a colour or name change. Both hold the region
 * weakly and the building by id and look them up at each use, so either may vanish while the
 * pop-up is open. The bar starts hidden and fades in once, by a timer or directly through
 * revealBar().
 */
#include "ui/pages/region_dialog.h"
#include "ui/context/music_step_hooks.h"

#include "ui/pages/region_dialog_internal.h"

#include "core/json.h"
#include "core/l10n/texts_building.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_regions.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/music_player/music_player.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/region_color_selector.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>

namespace mahal {

namespace {
constexpr int kBarRadius = 20;

using l10n_short::say;

// Null when nobody is logged in or the user has no such building. Callers look it up anew for each
// action instead of storing the pointer.
Building* findBuilding(const Session& session, std::int64_t id) {
    const User* u = session.user();
    return u ? u->findBuilding(id) : nullptr;
}

// The action bar's signs, drawn in the theme's text colour.
enum class Sign { bulbOff, bulbOn, speaker, input, palette, pencil, remote };

// The theme's colour is painted into the pixmap, so an icon keeps the colour it was made with.
QIcon signIcon(Sign sign, int size) {
    if (sign == Sign::pencil) return lineIcon(LineIcon::pencil, DialogOverlay::theme().textColor, size);
    // Drawn at double resolution with a matching ratio: size 24 gives 48 by 48 pixels, while the
    // coordinates below stay within 0 to 24.
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    const QColor c = DialogOverlay::theme().textColor;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, size / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shapes are given as fractions of the side, so they fit whatever size is asked for.
    const qreal s = size;
    switch (sign) {
    case Sign::bulbOff:
    case Sign::bulbOn: {
        QPainterPath bulb;
        bulb.addEllipse(QPointF(s * 0.5, s * 0.4), s * 0.24, s * 0.24);
        // Both bulbs share one outline; the filled glass is what tells "on" from "off".
        if (sign == Sign::bulbOn) p.setBrush(c);
        p.drawPath(bulb);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(s * 0.4, s * 0.72), QPointF(s * 0.6, s * 0.72));
        p.drawLine(QPointF(s * 0.42, s * 0.82), QPointF(s * 0.58, s * 0.82));
        break;
    }
    case Sign::speaker: {
        QPainterPath body;
        body.moveTo(s * 0.2, s * 0.4);
        body.lineTo(s * 0.32, s * 0.4);
        body.lineTo(s * 0.5, s * 0.24);
        body.lineTo(s * 0.5, s * 0.76);
        body.lineTo(s * 0.32, s * 0.6);
        body.lineTo(s * 0.2, s * 0.6);
        body.closeSubpath();
        p.setBrush(c);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and spanning 120 ends at +60, so both sound waves open to the right.
        p.drawArc(QRectF(s * 0.45, s * 0.35, s * 0.2, s * 0.3), -60 * 16, 120 * 16);
        p.drawArc(QRectF(s * 0.45, s * 0.25, s * 0.35, s * 0.5), -60 * 16, 120 * 16);
        break;
    }
    case Sign::input:
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.35, s * 0.4, s * 0.3), s * 0.05, s * 0.05);
        p.drawLine(QPointF(s * 0.4, s * 0.35), QPointF(s * 0.4, s * 0.2));
        p.drawLine(QPointF(s * 0.6, s * 0.35), QPointF(s * 0.6, s * 0.2));
        p.drawLine(QPointF(s * 0.5, s * 0.65), QPointF(s * 0.5, s * 0.85));
        break;
    case Sign::palette: {
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.32, s * 0.3);
        p.setBrush(c);
        // Each dot is a fraction of the side: at size 20 the first lies at 7.6, 8 with a radius of
        // 0.8.
        for (QPointF d : {QPointF(0.38, 0.4), QPointF(0.55, 0.33), QPointF(0.66, 0.47), QPointF(0.42, 0.6)})
            p.drawEllipse(QPointF(s * d.x(), s * d.y()), s * 0.04, s * 0.04);
        break;
    }
    case Sign::remote:
        p.drawRoundedRect(QRectF(s * 0.34, s * 0.14, s * 0.32, s * 0.72), s * 0.08, s * 0.08);
        p.setBrush(c);
        p.drawEllipse(QPointF(s * 0.5, s * 0.3), s * 0.06, s * 0.06);
        for (double y : {0.5, 0.64})
            for (double x : {0.43, 0.57}) p.drawEllipse(QPointF(s * x, s * y), s * 0.03, s * 0.03);
        break;
    case Sign::pencil: break;  // a line icon, returned above
    }
    return QIcon(pm);
}

// The parent owns the button, so the action buttons are deleted together with their bar.
QPushButton* signButton(Sign sign, const Tr& tip, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setIcon(signIcon(sign, m.iconButton));
    b->setIconSize(QSize(m.iconButton, m.iconButton));
    b->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
    b->setToolTip(say(tip));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

// What replaces the account-server request of a rename (tests); none: the
// request.
RegionDialog::RenameRequest& renameRequest() {
    // A single object for the whole program, made on first use and shared by all the pop-ups.
    static RegionDialog::RenameRequest request;
    return request;
}

// done gets the reply as raw text; the callers decode it and take an empty one as a failure.
void sendRename(const AccountClient& account, Json parameters, std::function<void(const QString&)> done) {
    if (renameRequest()) return renameRequest()(std::move(parameters), std::move(done));
    auto api = std::make_shared<ApiManager>(account.request(Urls::storeRegion));
    api->parameters = std::move(parameters);
    // The callback holds api itself, which keeps the request object alive after this function has
    // returned. The parameters are set before connect.
    api->connect([api, done = std::move(done)](const QString& reply) { done(reply); });
}
}  // namespace

// ---- the frame ------------------------------------------------------------------

RegionDialogFrame::RegionDialogFrame(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                                     QWidget* parent)
    : QWidget(parent), ctx_(ctx), region_(region), buildingId_(building.id) {
    setObjectName(QStringLiteral("regionFrame"));
    // The window may not have its final size yet. If its orientation turns out different,
    // resizeEvent builds the frame again.
    build();
}

// Null once the model has dropped the region; this frame does not keep it alive.
std::shared_ptr<Region> RegionDialogFrame::region() const { return region_.lock(); }
Building* RegionDialogFrame::building() const { return findBuilding(*ctx_.engine.session, buildingId_); }

QList<QWidget*> RegionDialogFrame::views() const {
    QList<QWidget*> out;
    if (content_)
        for (ItemView* v : content_->itemViews()) out << v->mainView();
    return out;
}

int RegionDialogFrame::columns() const { return content_ ? content_->columns() : 0; }

// Reads 0 when there is no bar, as for a region without actions.
double RegionDialogFrame::barOpacity() const { return fade_ ? fade_->opacity() : 0.0; }

// Can run repeatedly: it clears the previous content and bar, then creates both from the model as
// it is now. The layout direction and the bar's own direction follow the window's orientation.
void RegionDialogFrame::build() {
    // A frame without a parent is its own window and is measured by itself. Equal sides count as
    // portrait: 600 by 600 is not landscape.
    const QWidget* win = window();
    const QSize screen = win && win != this ? win->size() : size();
    landscape_ = screen.width() > screen.height();
    built_ = true;
    // A widget can have one layout at a time, so it is made on the first build and afterwards
    // emptied and reused.
    if (!root_) {
        root_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        root_->setContentsMargins(0, 0, 0, 0);
        root_->setSpacing(m.gap);
    }
    while (QLayoutItem* it = root_->takeAt(0)) delete it;
    // Emptying the layout deletes its items but not the widgets, which are still children of the
    // frame and have to go separately.
    for (QWidget* old : {static_cast<QWidget*>(content_), bar_})
        if (old) {
            // Hidden at once so that old and new parts are not seen together, but deleted later,
            // since an event or signal of theirs may still be running.
            old->hide();
            old->deleteLater();
        }
    // Cleared before the early return below, so that views(), columns() and barOpacity() never
    // reach a widget about to be deleted. The action buttons go with the bar that owns them.
    content_ = nullptr;
    bar_ = nullptr;
    actions_.clear();
    allOff_ = allOn_ = volume_ = input_ = nullptr;
    fade_ = nullptr;
    fadeIn_ = nullptr;
    Building* b = building();
    const auto r = region();
    // With the region or building gone, the frame stays empty.
    if (!b || !r) return;
    const ThemeManager& t = DialogOverlay::theme();
    // The bar's buttons, in order.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("regionBar"));
    // Each group of buttons appears when the region has something for it to act on; the order of
    // these blocks is the order in the bar.
    if (regionHasSwitches(*r, *b)) {
        allOff_ = signButton(Sign::bulbOff, texts::allOffTooltip, QStringLiteral("allOffButton"), bar);
        allOn_ = signButton(Sign::bulbOn, texts::allOnTooltip, QStringLiteral("allOnButton"), bar);
        connect(allOff_, &QPushButton::clicked, this, [this] { allSwitch(false); });
        connect(allOn_, &QPushButton::clicked, this, [this] { allSwitch(true); });
        actions_ << allOff_ << allOn_;
    }
    if (regionVolumePlayer(*r, *b)) {
        volume_ = signButton(Sign::speaker, texts::regionVolumeTooltip, QStringLiteral("volumeButton"), bar);
        connect(volume_, &QPushButton::clicked, this, &RegionDialogFrame::openVolume);
        actions_ << volume_;
    }
    if (regionInputPlayer(*r, *b)) {
        input_ = signButton(Sign::input, texts::regionInputTooltip, QStringLiteral("inputButton"), bar);
        connect(input_, &QPushButton::clicked, this, &RegionDialogFrame::openInput);
        actions_ << input_;
    }
    content_ = new RegionDialogContent(ctx_, r, *b, this);
    // Built again in a frame on screen, the new parts are shown explicitly.
    content_->show();
    // An empty bar is not kept. bar_, fade_ and fadeIn_ stay null, which revealBar() and
    // barOpacity() allow for.
    if (actions_.isEmpty()) {
        delete bar;
        root_->setDirection(QBoxLayout::TopToBottom);
        root_->addWidget(content_, 1);
        return;
    }
    bar->show();
    bar_ = bar;
    // Makes the plain widget paint the style sheet's background. The rule names the bar by its
    // object name, so the buttons inside do not take it over.
    bar_->setAttribute(Qt::WA_StyledBackground);
    bar_->setStyleSheet(QStringLiteral("#regionBar{background-color:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(regionColor(*r, *b, t.regionDefaultBorder)))
                            .arg(kBarRadius));
    // The buttons stand in a column beside the content in landscape and in a row under it in
    // portrait. The stretches at both ends keep them centred.
    auto* buttons = new QBoxLayout(landscape_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, bar_);
    buttons->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    buttons->setSpacing(m.gap);
    buttons->addStretch(1);
    for (QPushButton* a : actions_) buttons->addWidget(a, 0, Qt::AlignCenter);
    buttons->addStretch(1);
    std::tie(fade_, fadeIn_) = fadeIn(bar_, kBarFadeMs);
    // A bar built again after its reveal, as on a turn of the window, is shown at once: the timer
    // runs on the first show only and would not bring it back.
    if (barRevealed_) fade_->setOpacity(1.0);
    // Portrait: the content, the bar under it; landscape: the bar at the
    // start of the reading direction, then the content.
    root_->setDirection(landscape_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (landscape_) {
        root_->addWidget(bar_);
        root_->addWidget(content_, 1);
    } else {
        root_->addWidget(content_, 1);
        root_->addWidget(bar_);
    }
}

// A widget can be shown several times; the reveal timer is started on the first.
void RegionDialogFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    QPointer<RegionDialogFrame> self(this);
    QTimer::singleShot(kBarRevealMs, this, [self] {
        if (self) self->revealBar();
    });
}

// Reached from the timer and from RegionDialog::rebuild, so the second call has to do nothing. The
// flag is set even without a bar, and a later build that has one then shows it fully.
void RegionDialogFrame::revealBar() {
    if (barRevealed_) return;
    barRevealed_ = true;
    if (fadeIn_) fadeIn_->start();
}

void RegionDialogFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QWidget* win = window();
    const QSize screen = win && win != this ? win->size() : size();
    // Built again after the resize is over, never inside its layout pass.
    if ((screen.width() > screen.height()) != landscape_ && !rebuildQueued_) {
        rebuildQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildQueued_ = false;
                // Measured again because the window may have turned back before the queued call
                // ran; then nothing is rebuilt.
                const QWidget* w = window();
                const QSize now = w && w != this ? w->size() : size();
                if ((now.width() > now.height()) != landscape_) build();
            },
            Qt::QueuedConnection);
    }
}

void RegionDialogFrame::allSwitch(bool on) {
    const Building* b = building();
    const auto r = region();
    if (!b || !r) return;
    // An exception must not leave a slot called by Qt's event handling, so a failed command ends
    // in the log.
    try {
        switchRegion(*r, *b, on);
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "region" << r->id << "not switched:" << e.what();
    }
}

void RegionDialogFrame::openVolume() {
    // The sheet of the player that serves the region, limited to it.
    const Building* b = building();
    const auto r = region();
    // The lookup gives a plain pointer, while the sheet takes shared ownership. The loop below
    // finds the item that owns the same object; the region's id then limits the sheet to this
    // region.
    MusicPlayer* player = (b && r) ? regionVolumePlayer(*r, *b) : nullptr;
    if (!player) return;
    for (const auto& item : b->items)
        if (item.get() == player)
            showVolumeBottomSheet(
                ctx_, {.owner = this, .player = std::dynamic_pointer_cast<MusicPlayer>(item), .reg = r->id});
}

void RegionDialogFrame::openInput() {
    const Building* b = building();
    const auto r = region();
    MusicPlayer* player = (b && r) ? regionInputPlayer(*r, *b) : nullptr;
    if (!player) return;
    // The picker can stay open while the model changes. A weak reference lets the choice find out
    // whether the player still exists without keeping it alive.
    std::weak_ptr<Item> held;
    for (const auto& item : b->items)
        if (item.get() == player) held = item;
    openDialog<PickerDialog<VolumeInput>>(
        this, say(texts::chooseInput), player->volume.inputs, [](const VolumeInput& in) { return in.title; },
        [held](const VolumeInput& in) {
            // An expired reference locks to null and the cast passes null on, so one test covers
            // both.
            const auto p = std::dynamic_pointer_cast<MusicPlayer>(held.lock());
            if (!p) return;
            // The command takes no arguments, so the choice has to be stored in the player before
            // it is sent.
            p->volume.input = in.id;
            try {
                p->sendSetOptionCommand();
            } catch (const std::exception& e) {
                qCInfo(lcUiDialogs) << "input of player" << p->id << "not sent:" << e.what();
            }
        });
}

// ---- the pop-up -----------------------------------------------------------------

QString RegionDialog::heroTag(std::int64_t regionId) { return QStringLiteral("region-") + QString::number(regionId); }

// Used by the constructor and again by rebuild(). Title and border colour are set on each path,
// which is why rebuild() may dereference them unchecked.
BaseDialogStructure::Options RegionDialog::optionsFor(const Region* region, const Building& building) {
    const QColor fallback = DialogOverlay::theme().regionDefaultBorder;
    Options o;
    o.title = region ? region->name : QString();
    o.borderColor = region ? regionColor(*region, building, fallback) : fallback;
    return o;
}

RegionDialog::RegionDialog(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building)
    : BaseDialogStructure(optionsFor(region.get(), building)), ctx_(ctx), auth_(*ctx.engine.auth), region_(region),
      buildingId_(building.id) {
    setObjectName(QStringLiteral("regionDialog"));
    // Region 7 gets the tag "region-7"; without a region the id is taken as 0.
    setProperty("heroTag", heroTag(region ? region->id : 0));
    // Changing the colour is offered to an administrator of the building, renaming to everyone.
    // palette_ gets no button otherwise.
    if (building.isAdmin) {
        palette_ = signButton(Sign::palette, texts::regionColorTooltip, QStringLiteral("paletteButton"), surface());
        connect(palette_, &QPushButton::clicked, this, &RegionDialog::openColors);
        leftBar()->addWidget(palette_, 0, Qt::AlignVCenter);
    }
    edit_ = signButton(Sign::pencil, texts::regionRenameTooltip, QStringLiteral("editButton"), surface());
    connect(edit_, &QPushButton::clicked, this, &RegionDialog::startRename);
    leftBar()->addWidget(edit_, 0, Qt::AlignVCenter);
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    frame_ = new RegionDialogFrame(ctx_, region, building, content());
    col->addWidget(frame_, 1);
}

std::shared_ptr<Region> RegionDialog::region() const { return region_.lock(); }
Building* RegionDialog::building() const { return findBuilding(*ctx_.engine.session, buildingId_); }

// Applies to all the pop-ups from now on; an empty function brings back the server request.
void RegionDialog::setRenameRequest(RenameRequest request) { renameRequest() = std::move(request); }

void RegionDialog::openColors() {
    const auto r = region();
    Building* b = building();
    if (!r || !b) return;
    QPointer<RegionDialog> self(this);
    // The selector may report after this pop-up has been destroyed, hence the guarded pointer.
    openDialog<RegionColorSelector>(this, *ctx_.engine.session, r, *b, [self] {
        if (self) self->rebuild();
    });
}

// The name dialog and the request may both outlast this pop-up. The callbacks therefore hold a
// guarded pointer to it, the region weakly and a copy of the account client; the Auth is a plain
// pointer and has to outlive them.
void RegionDialog::startRename() {
    const auto r = region();
    if (!r) return;
    QPointer<RegionDialog> self(this);
    const std::int64_t id = r->id;
    const std::weak_ptr<Region> weak = r;
    Auth* auth = &auth_;
    const AccountClient account = ctx_.account();
    openDialog<RenameDialog>(
        this, *ctx_.engine.messages, r->name, say(texts::enterRegionName), 0,
        [self, id, weak, auth, account](const QString& name) {
            // The wait message is ended below with the same two texts it is shown with, so both
            // places have to be changed together.
            account.messages().display(say(texts::pleaseWait), say(texts::connectingToServer));
            Json params = Json::object();
            params["id"] = std::to_string(id);
            params["name"] = toStd(name);
            sendRename(account, std::move(params),
                       [self, weak, auth, messages = &account.messages(), name](const QString& reply) {
                           // The wait ends with its request; a reply taken shows its own message.
                           messages->end(say(texts::pleaseWait), say(texts::connectingToServer));
                           // While the pop-up is open, applyRename does the whole job, including
                           // the model; returning here keeps the name from being stored twice.
                           if (self) {
                               self->applyRename(name, reply);
                               return;
                           }
                           // The pop-up has closed: the model still takes the new name.
                           if (const auto region = weak.lock()) {
                               // The same conditions as in applyRename: a non-empty reply, a JSON
                               // object and a "msg" of "ok". Anything else leaves the old name.
                               const auto decoded = reply.isEmpty() ? std::nullopt : parseJson(reply);
                               if (decoded && decoded->is_object() && decoded->value("msg", Json()) == Json("ok")) {
                                   region->name = name;
                                   auth->save();
                               }
                           }
                       });
        },
        RenameDialog::nameEntry());
}

// Takes the new name over once the server has confirmed it. Every early return leaves the model,
// the title and the frame as they were.
void RegionDialog::applyRename(const QString& name, const QString& reply) {
    if (reply.isEmpty()) return;  // the request has said what failed
    const auto decoded = parseJson(reply);
    if (!decoded || !decoded->is_object()) {
        qCInfo(lcUiDialogs) << "region rename reply is no JSON object";
        return;
    }
    const auto msg = decoded->find("msg");
    // The type is tested before the text is read, so a number or null in "msg" counts as a
    // refusal.
    if (msg == decoded->end() || !msg->is_string() || msg->get<std::string>() != "ok") return;
    const auto r = region();
    if (!r) return;
    // The model comes first because rebuild() reads the title from the region, not from the name
    // passed in.
    r->name = name;
    auth_.save();
    rebuild();
    ctx_.engine.messages->display(QString(), say(texts::changesDone));
}

// Brings title, border and frame up to date with the model. The frame is replaced as a whole,
// because its bar takes the region's colour when it is built.
void RegionDialog::rebuild() {
    const auto r = region();
    Building* b = building();
    if (!r || !b) return;
    const Options o = optionsFor(r.get(), *b);
    titleLabel()->setText(*o.title);
    setBorderColor(*o.borderColor);
    // The cast relies on the constructor having given content() a vertical layout through
    // page::column.
    auto* col = static_cast<QVBoxLayout*>(content()->layout());
    RegionDialogFrame* old = frame_;
    frame_ = new RegionDialogFrame(ctx_, r, *b, content());
    col->replaceWidget(old, frame_);
    old->hide();
    // Deleted later rather than here, as events for the old frame may still be pending.
    old->deleteLater();
    frame_->show();
    // Starts the fade now instead of after the usual delay, since the user has already seen the
    // bar. The new frame's own timer later finds it revealed and does nothing.
    frame_->revealBar();
}

}  // namespace mahal
