/*
 * Builds the control dialog of an item or a group, with its page cards and their entries, and
 * carries out a rename. The caller makes the face, pages and extra header widgets; the constructor
 * puts them into its own layout and connects the page indicator to showPage, which keeps stack,
 * indicator and callback in step. A rename goes from startRename through the name prompt and
 * sendRenameRequest to applyRename, which changes the model once the server has answered "ok". The
 * sender can be replaced by a function that is shared by all dialogs.
 */
#include "ui/items/item_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_items.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/shared_item.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace mahal {

namespace {

using theme_metrics::m;
constexpr int kPageRadius = 16;

using l10n_short::say;

// The account-server request of a rename.
void sendRename(ApiManager request, Json parameters, std::function<void(const QString&)> done) {
    // The reply callback captures this pointer, so the request lives on after the function returns
    // for as long as that callback is kept.
    auto api = std::make_shared<ApiManager>(std::move(request));
    api->parameters = std::move(parameters);
    api->connect([api, done = std::move(done)](const QString& reply) { done(reply); });
}

// What replaces the account-server request (tests); none: the request.
ItemDialog::RenameRequest& renameRequest() {
    // Created on the first call and handed out by reference, so setRenameRequest can assign to it.
    // An empty function counts as no replacement.
    static ItemDialog::RenameRequest request;
    return request;
}

// A sign drawn in the theme's text colour.
QIcon drawnIcon(int size, const std::function<void(QPainter&, qreal)>& draw) {
    // The pixmap has twice the pixels and a ratio of 2, so draw works in logical units from 0 to
    // size and the sign stays sharp on dense screens. A size of 24 gives 48 × 48 pixels and a pen
    // 2 units wide. The colour is read now; an icon already made keeps its old one after a theme
    // change.
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(DialogOverlay::theme().textColor, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p, size);
    return QIcon(pm);
}

QIcon pencilIcon() { return lineIcon(LineIcon::pencil, DialogOverlay::theme().textColor, m.iconButton); }

// Two lines join three dots, all placed as fractions of the size. At size 20 the dots lie at (15,
// 4), (5, 10) and (15, 16) with a radius of 2.
QIcon shareIcon() {
    return drawnIcon(m.smallIcon, [](QPainter& p, qreal s) {
        const QPointF a(s * 0.75, s * 0.2), b(s * 0.25, s * 0.5), c(s * 0.75, s * 0.8);
        p.drawLine(a, b);
        p.drawLine(b, c);
        p.setBrush(DialogOverlay::theme().textColor);
        for (QPointF pt : {a, b, c}) p.drawEllipse(pt, s * 0.1, s * 0.1);
    });
}

// Looks the item up by id among the building's shared entries, skipping null ones; the first match
// wins. The result is empty when the item has no building or no entry matches.
QString sourceBuildingName(const Item& item) {
    const Building* building = item.getBuilding();
    if (!building) return {};
    for (const auto& shared : building->sharedItems)
        if (shared && shared->item_id == item.id) return shared->src_building_name;
    return {};
}

// The blue card naming the building that shares the item.
QWidget* makeSharedBadge(const Item& item, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("sharedBadge"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself, so the labels inside it do not take on the background
    // and the round corners.
    card->setStyleSheet(QStringLiteral("#sharedBadge{background:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(t.sharedItem))
                            .arg(m.barRadius));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(m.gap, m.itemViewPadding, m.gap, m.itemViewPadding);
    row->setSpacing(m.gap);
    auto* icon = new QLabel(card);
    icon->setPixmap(shareIcon().pixmap(m.smallIcon, m.smallIcon));
    row->addWidget(icon);
    row->addWidget(page::plainLabel(sourceBuildingName(item), card, {.color = t.textColor}));
    return card;
}

}  // namespace

// ----- page

ItemDialogPage::ItemDialogPage(const QString& title, const std::vector<QWidget*>& rows, QWidget* parent)
    : QWidget(parent), title_(title) {
    setObjectName(QStringLiteral("itemDialogPage"));
    const ThemeManager& t = DialogOverlay::theme();
    // The margins are the card's inset in paintEvent (gap at the sides, tight above and below)
    // plus the padding inside it. Change both places together, or the content will no longer sit
    // evenly in the painted card.
    auto* col = page::column(this, 0,
                             QMargins(m.gap + m.itemViewPadding, m.tight + m.itemViewPadding, m.gap + m.itemViewPadding,
                                      m.tight + m.itemViewPadding));
    auto* heading = page::plainLabel(title, this,
                                     {.points = m.titlePt,
                                      .bold = true,
                                      .color = t.textColor,
                                      .align = Qt::AlignCenter,
                                      .margins = QMargins(5, 5, 5, 5)});
    heading->setObjectName(QStringLiteral("pageTitle"));
    col->addWidget(heading);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport, so rows are fitted to the page and scrolling is
    // vertical.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("pageList"));
    list->setStyleSheet(QStringLiteral("#pageList{background:transparent;}"));
    auto* rowsCol = page::column(list, 0, QMargins());
    for (QWidget* row : rows) rowsCol->addWidget(row);
    // Takes up the spare height below the rows, so a short list stays at the top instead of being
    // spread out.
    rowsCol->addStretch(1);
    scroll->setWidget(list);
    // The viewport must not fill itself, or it would cover the card that paintEvent draws behind
    // it.
    scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll, 1);
}

void ItemDialogPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(m.gap, m.tight, -m.gap, -m.tight), kPageRadius, kPageRadius);
    p.fillPath(card, DialogOverlay::theme().dialogBackground);
}

// ----- entry

ItemDialogButton::ItemDialogButton(Options o, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("itemDialogButton"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* outer = page::column(this, 0, QMargins(0, m.gap, 0, 0));
    auto* button = new QPushButton(this);
    button_ = button;
    button->setObjectName(QStringLiteral("entry"));
    t.applyButton(button, t.simpleButtonStyle);
    // The enabled state is fixed here from the presence of an action; setLabel and setIcon do not
    // touch it.
    button->setEnabled(bool(o.onPressed));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(m.itemViewPadding, m.itemViewPadding, m.itemViewPadding, m.itemViewPadding);
    // A content of its own takes the place of picture and label, so icon_ and label_ stay null for
    // such an entry.
    if (o.content) {
        o.content->setParent(button);
        // Presses on the content fall through to the button below. The picture and the label get
        // the same attribute, but the trailing control does not, so it receives its own presses.
        o.content->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(o.content, 1);
    } else {
        auto* icon = icon_ = new QLabel(button);
        icon->setObjectName(QStringLiteral("entryIcon"));
        icon->setFixedSize(m.dialogButtonIcon, m.dialogButtonIcon + 2 * m.itemViewPadding);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a picture the box still keeps its fixed size, so labels line up with those of
        // entries that have one.
        if (o.icon) icon->setPixmap(imagePixmap(*o.icon, QSize(m.dialogButtonIcon, m.dialogButtonIcon)));
        row->addWidget(icon);
        auto* label = label_ = page::plainLabel(o.label, button, {.color = t.textColor, .align = Qt::AlignCenter});
        label->setObjectName(QStringLiteral("entryLabel"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }
    trailing_ = o.trailing;
    if (o.trailing) {
        o.trailing->setParent(button);
        row->addWidget(o.trailing);
    }
    // A push button takes its size hint from its own text and icon, which are unset here, and not
    // from a layout placed in it. The height is therefore taken from the row, after its widgets
    // have been added.
    button->setMinimumHeight(row->sizeHint().height());
    outer->addWidget(button);
    if (o.onPressed) connect(button, &QPushButton::clicked, this, [action = o.onPressed] { action(); });
}

// Does nothing for an entry with a content of its own, which has no label to change; setIcon
// behaves the same way.
void ItemDialogButton::setLabel(const QString& label) {
    if (label_) label_->setText(label);
}

void ItemDialogButton::setIcon(ImagesList icon) {
    if (icon_) icon_->setPixmap(imagePixmap(icon, QSize(m.dialogButtonIcon, m.dialogButtonIcon)));
}

QString ItemDialogButton::label() const { return label_ ? label_->text() : QString(); }

// ----- dialog

ItemDialog::ItemDialog(ShellContext& ctx, Options o)
    : BaseDialogStructure({.title = QStringLiteral(" "),
                           .fullScreenWhen = &ItemDialog::fullScreenIn,
                           .portraitSize = [n = !o.pages.empty()](QSize w) { return dialogSize(w, n); },
                           .landscapeSize = [n = !o.pages.empty()](QSize w) { return dialogSize(w, n); }}),
      ctx_(ctx), options_(std::move(o)) {
    setObjectName(QStringLiteral("itemDialog"));
    // Replaces the blank title handed to the base class, now that options_ holds the group or the
    // item.
    refreshTitle();

    // For a group the item is its master, so the badge then follows the master's shared state. The
    // left bar is filled in the order badge, rename button, extra controls.
    if (options_.item && options_.item->shared) {
        sharedBadge_ = makeSharedBadge(*options_.item, surface());
        leftBar()->addWidget(sharedBadge_, 0, Qt::AlignVCenter);
    }
    rename_ = new QPushButton(surface());
    rename_->setObjectName(QStringLiteral("renameButton"));
    rename_->setFlat(true);
    rename_->setIcon(pencilIcon());
    rename_->setIconSize(QSize(m.iconButton, m.iconButton));
    rename_->setToolTip(say(texts::renameTip));
    rename_->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
    rename_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    leftBar()->addWidget(rename_, 0, Qt::AlignVCenter);
    connect(rename_, &QPushButton::clicked, this, &ItemDialog::startRename);
    for (QWidget* extra : options_.extraHeader) {
        extra->setParent(surface());
        leftBar()->addWidget(extra, 0, Qt::AlignVCenter);
    }

    // The direction here is a starting value; resizeEvent picks the real one from the window's
    // shape.
    body_ = new QBoxLayout(QBoxLayout::TopToBottom, content());
    body_->setContentsMargins(m.gap, 0, m.gap, m.gap);
    body_->setSpacing(0);
    face_ = new QWidget(content());
    face_->setObjectName(QStringLiteral("face"));
    auto* faceBox = new QVBoxLayout(face_);
    faceBox->setContentsMargins(0, 0, 0, m.gap);
    if (options_.face) {
        options_.face->setParent(face_);
        faceBox->addWidget(options_.face);
    }
    // The stretch of 4 stands against 6 for the pages: of 1000 spare pixels about 400 go to the
    // face. Without pages the face gets all of it.
    body_->addWidget(face_, 4);
    if (!options_.pages.empty()) {
        auto* pagerBox = new QWidget(content());
        pagerBox->setObjectName(QStringLiteral("pagerBox"));
        auto* col = page::column(pagerBox, m.itemViewPadding,
                                 QMargins(m.itemViewPadding, m.itemViewPadding, m.itemViewPadding, m.itemViewPadding));
        pager_ = new QStackedWidget(pagerBox);
        pager_->setObjectName(QStringLiteral("pager"));
        // A page's place in options_.pages becomes its index in the stack, the number that
        // showPage and onPageChanged use. The first page added is the one shown at the start.
        for (ItemDialogPage* p : options_.pages) pager_->addWidget(p);
        col->addWidget(pager_, 1);
        if (options_.pages.size() >= 2) {
            indicator_ = new PageIndicator(int(options_.pages.size()), pagerBox);
            col->addWidget(indicator_, 0, Qt::AlignHCenter);
            connect(indicator_, &PageIndicator::pageChosen, this, &ItemDialog::showPage);
        }
        body_->addWidget(pagerBox, 6);
    }
}

// A 1200 × 800 window gives 900 × 720 with pages, as 1080 is cut to 900, and 400 × 720 without.
QSize ItemDialog::dialogSize(QSize window, bool hasPages) {
    return {capped(window.width(), 0.9, hasPages ? 900 : 400), capped(window.height(), 0.9, 1000)};
}

void ItemDialog::watch(Item& item, std::function<void()> callback) { item.addViewCallback(this, std::move(callback)); }

void ItemDialog::sendRenameRequest(const AccountClient& account, Urls url, Json parameters,
                                   std::function<void(const QString&)> done) {
    // With a replacement set, account is not used, and it is up to the replacement to call done.
    if (renameRequest())
        renameRequest()(url, std::move(parameters), std::move(done));
    else
        sendRename(account.request(url), std::move(parameters), std::move(done));
}

void ItemDialog::setRenameRequest(RenameRequest request) { renameRequest() = std::move(request); }

void ItemDialog::showPage(int index) {
    // Indexes out of range and the page already shown are ignored, so onPageChanged reports real
    // changes only. With three pages, -1 and 3 do nothing. The page shown at the start is not
    // reported.
    if (!pager_ || index < 0 || index >= pager_->count() || index == pager_->currentIndex()) return;
    pager_->setCurrentIndex(index);
    if (indicator_) indicator_->setCurrent(index);
    if (options_.onPageChanged) options_.onPageChanged(index);
}

void ItemDialog::refreshTitle() {
    QString name;
    // The group comes first because a group's dialog also carries an item, its master, whose name
    // must not appear as the title.
    if (options_.group)
        name = options_.group->name;
    else if (options_.item)
        name = options_.item->name();
    titleLabel()->setText(name.isEmpty() ? QStringLiteral(" ") : name);
}

void ItemDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    // A resize can arrive before the constructor has made body_. A square window, say 600 × 600,
    // counts as portrait and stays stacked.
    if (body_) body_->setDirection(width() > height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ItemDialog::startRename() {
    const bool group = options_.group != nullptr;
    const QString current = group ? options_.group->name : (options_.item ? options_.item->name() : QString());
    openDialog<RenameDialog>(
        this, *ctx_.engine.messages, current, say(group ? texts::enterGroupName : texts::enterItemName), 0,
        [this](const QString& name) {
            // This pair of texts identifies the wait message; applyRename ends it with the same
            // pair, so change both places together.
            ctx_.engine.messages->display(say(texts::pleaseWait), say(texts::downloadingFromServer));
            Json params = Json::object();
            const bool group = options_.group != nullptr;
            const std::int64_t id = group ? options_.group->id : options_.item->id;
            const std::int64_t building = group ? options_.group->buildingId : options_.item->building_id;
            // The numbers travel as text: an id of 42 is sent as "42".
            params["id"] = std::to_string(id);
            params["name"] = toStd(name);
            params["building_id"] = std::to_string(building);
            sendRenameRequest(ctx_.account(), group ? Urls::renameGroup : Urls::renameItem, std::move(params),
                              [guard = QPointer<ItemDialog>(this), name](const QString& reply) {
                                  if (guard) guard->applyRename(name, reply);
                              });
        },
        RenameDialog::nameEntry());
}

void ItemDialog::applyRename(const QString& name, const QString& reply) {
    // A failed request, or a reply that cannot be read, ends the wait
    // silently (the request has logged what failed).
    const auto endWait = [this] {
        ctx_.engine.messages->end(say(texts::pleaseWait), say(texts::downloadingFromServer));
    };
    // The sender reports failure as an empty text, so this is tested before any parsing.
    if (reply.isEmpty()) return endWait();
    const auto decoded = parseJson(reply);
    if (!decoded || !decoded->is_object()) {
        qCInfo(lcUiItems) << "rename reply is no JSON object";
        return endWait();
    }
    // The tests run in this order so that end() is not read and only a string is taken as text.
    // {"msg":"ok"} passes; a missing msg, a number or any other text is refused, and the model
    // keeps its old name.
    const auto msg = decoded->find("msg");
    if (msg == decoded->end() || !msg->is_string() || msg->get<std::string>() != "ok") {
        // Only a rename the server took is reported done.
        ctx_.engine.messages->display(QString(), say(texts::renameRefused));
        return;
    }
    // Renaming a group leaves its master's own name as it was.
    if (options_.group)
        options_.group->name = name;
    else if (options_.item)
        options_.item->storedName = name;
    // The model gets the new name before the save and the title refresh, so that the stored state
    // and the header both carry it.
    ctx_.engine.auth->save();
    refreshTitle();
    ctx_.engine.messages->display(QString(), say(texts::doneSuccessfully));
}

}  // namespace mahal
