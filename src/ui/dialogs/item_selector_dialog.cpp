/*
 * Builds two choosers: one lists a building's items region by region, the other sets the picture
 * stored for an item. In the first, the constructor works out which regions hold a candidate, and
 * a region change goes through selectRegion() to fill(), which rebuilds the buttons. In the
 * second, the picture buttons and the reset button all end in choose(), which writes through
 * storeItemView(). Both pass their result on through closeThen() with a copied callback. Items are
 * held weakly or by id, so they may be gone by the time they are needed.
 */
#include "ui/dialogs/item_selector_dialog.h"

#include "core/l10n/texts_regions.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/item.h"
#include "model/user.h"
#include "model/session.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kChoiceRadius = 12;
constexpr int kChoicePx = 20;

// Null without a logged-in user, so the result has to be tested before use.
Building* findBuilding(const Session& session, std::int64_t id) {
    const User* u = session.user();
    return u ? u->findBuilding(id) : nullptr;
}
}  // namespace

void storeItemView(Building& building, std::int64_t itemId, std::optional<ItemViews> view) {
    // A building without display settings is left as it is: nothing is created for it.
    if (!building.setting) return;
    if (view)
        building.setting->addItemView(itemId, *view);
    else
        building.setting->removeItemView(itemId);
}

QPixmap itemViewPixmap(ItemViews view, bool on, int side) {
    // The image path must begin with "assets/", because its seven characters are cut off
    // unchecked: "assets/a.png" is looked up as ":/a.png" in the resources.
    const QString art = QStringLiteral(":/") + itemViewImage(view, on).mid(int(qstrlen("assets/")));
    if (QFile::exists(art)) return QPixmap(art).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // No artwork: a lamp, lit or dark.
    const ThemeManager& t = DialogOverlay::theme();
    // Twice the pixels at ratio 2 keep the drawing sharp on dense screens: a side of 40 gives 80 ×
    // 80 pixels, still painted in coordinates from 0 to 40. The ratio has to be set before the
    // painter is opened, which takes its scale from it.
    QPixmap pm(QSize(side, side) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = on ? t.itemPictureOn : t.itemPictureOff;
    const qreal s = side;
    // The glow goes down first so that the bulb is painted over it; at radius 0.4 around a centre
    // at 0.42 it stays inside the square.
    if (on) {
        QColor glow = c;
        glow.setAlphaF(0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(s / 2, s * 0.42), s * 0.4, s * 0.4);
    }
    p.setPen(QPen(c, s / 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(on ? c : Qt::transparent);
    p.drawEllipse(QPointF(s / 2, s * 0.42), s * 0.2, s * 0.2);
    // The bulb ends at 0.62 of the side (0.42 + 0.2), so these two strokes at 0.72 and 0.82 lie
    // clear below it as its base.
    p.drawLine(QPointF(s * 0.42, s * 0.72), QPointF(s * 0.58, s * 0.72));
    p.drawLine(QPointF(s * 0.44, s * 0.82), QPointF(s * 0.56, s * 0.82));
    return pm;
}

// ---- the item selector --------------------------------------------------------

QSize ItemSelectorDialog::dialogSize(QSize window) {
    // A window of 600 × 900 gives 300 × 720; one of 1000 × 1200 reaches both limits and gives 400
    // × 800.
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 800)};
}

ItemSelectorDialog::ItemSelectorDialog(Building& building, const QString& title, std::function<void(Item&)> onSelect,
                                       std::vector<std::shared_ptr<Item>> candidates)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("itemSelector"));
    // Null candidates are dropped, and the rest are kept as weak pointers so that an open selector
    // does not keep a removed item alive.
    for (const auto& c : candidates)
        if (c) candidates_.push_back(c);
    for (const auto& r : building.regions) {
        if (!r) continue;
        // Going through the building's regions, not the candidates, gives the building's order
        // without repeats: regions A, B, C with candidates in C, A and A offer A, C. A candidate
        // whose region the building lacks is never shown.
        const bool holds = std::any_of(candidates.begin(), candidates.end(),
                                       [&](const auto& c) { return c && c->region_id == r->id; });
        if (holds) regions_.push_back(r);
    }
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    box_ = new QComboBox(content());
    box_->setObjectName(QStringLiteral("regionBox"));
    box_->setMinimumHeight(m.fieldHeight);
    // Box entries and regions_ share their indexes; selectRegion() relies on that, so neither may
    // be sorted or filtered alone.
    for (const auto& r : regions_) box_->addItem(r->name);
    col->addWidget(box_);
    auto* scroll = new QScrollArea(content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    list_ = new QWidget(scroll);
    list_->setObjectName(QStringLiteral("candidates"));
    list_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the rule on this widget; without a selector it would also reach the
    // buttons inside.
    list_->setStyleSheet(QStringLiteral("#candidates{background:transparent;}"));
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(m.gap);
    scroll->setWidget(list_);
    col->addWidget(scroll, 1);
    static_cast<void>(t);
    if (!regions_.empty()) selected_ = regions_.front();
    // Connected only now because adding the first entry already emits currentIndexChanged, when
    // rows_ did not exist yet. That is why the first fill() is called by hand.
    connect(box_, &QComboBox::currentIndexChanged, this, &ItemSelectorDialog::selectRegion);
    fill();
}

void ItemSelectorDialog::selectRegion(int index) {
    // The box reports -1 when it has no current entry, so an index outside regions_ is ignored.
    if (index < 0 || index >= int(regions_.size())) return;
    selected_ = regions_[std::size_t(index)];
    // Needed when the call comes from code and not from the box. Moving the box calls this method
    // again, but that inner call finds the index already equal, so it goes no deeper.
    if (box_->currentIndex() != index) box_->setCurrentIndex(index);
    fill();
}

void ItemSelectorDialog::fill() {
    // Deletion waits for the event loop, so the old buttons are hidden at once to keep them from
    // showing beside the new ones.
    for (QPushButton* b : choices_) {
        b->hide();
        b->deleteLater();
    }
    // Deleting a layout item does not delete its widget, which is why the buttons were dealt with
    // above. The closing stretch goes too and is added again at the end.
    choices_.clear();
    while (QLayoutItem* it = rows_->takeAt(0)) delete it;
    // If the region is gone, no button is made and the list stays empty.
    const auto region = selected_.lock();
    const ThemeManager& t = theme();
    if (region)
        for (const auto& weak : candidates_) {
            const auto item = weak.lock();
            if (!item || item->region_id != region->id) continue;
            auto* b = new QPushButton(list_);
            b->setObjectName(QStringLiteral("candidate"));
            b->setFixedHeight(kChoiceHeight);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border:none;border-radius:%2px;}")
                                 .arg(ThemeManager::css(t.selectorChoice))
                                 .arg(kChoiceRadius));
            auto* inside = new QHBoxLayout(b);
            inside->setContentsMargins(m.gap, 0, m.gap, 0);
            auto* label = new FitLabel(item->name(), kChoicePx, b);
            label->setAlignment(Qt::AlignCenter);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, t.selectorChoiceText);
            label->setPalette(pal);
            // The label covers the button, so it must let presses through to it.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(label);
            // The item is looked up only after closing; if it has gone by then, onSelect is not
            // called. The callback is copied so that it does not depend on the dialog's member.
            connect(b, &QPushButton::clicked, this, [this, weak] {
                closeThen([select = onSelect_, weak] {
                    if (const auto it = weak.lock(); it && select) select(*it);
                });
            });
            rows_->addWidget(b);
            choices_ << b;
        }
    rows_->addStretch(1);
}

// ---- the item picture selector ------------------------------------------------

QSize ItemViewSelectorDialog::dialogSize(QSize) { return {400, 500}; }

// Only the ids of the item and its building are kept, both 0 for a null item. The session is held
// by reference and must outlive the dialog.
ItemViewSelectorDialog::ItemViewSelectorDialog(const Session& session, const std::shared_ptr<Item>& item,
                                               std::function<void()> onChanged)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::selectItemIcon),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      session_(session), itemId_(item ? item->id : 0), buildingId_(item ? item->building_id : 0),
      onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("itemViewSelector"));
    const ThemeManager& t = theme();
    reset_ = page::textButton(t, AppLocalizations::current().text(texts::resetChoice), surface());
    reset_->setObjectName(QStringLiteral("resetButton"));
    connect(reset_, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    leftBar()->addWidget(reset_, 0, Qt::AlignVCenter);

    auto* col = page::column(content(), 0, QMargins(m.gap, m.gap, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("itemPictures"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(m.gap);
    // Two a row, each twice as wide as it is tall.
    const int cellWidth = ((dialogSize({}).width() - 5 * m.gap) / 2 - m.gap) / 2 * 2;
    const int side = cellWidth / 2 - m.gap;
    for (int i = 0; i < kItemViewsCount; ++i) {
        const auto view = itemViewFromIndex(i);
        if (!view) continue;
        auto* b = new QPushButton(body);
        b->setObjectName(QStringLiteral("itemPicture%1").arg(i));
        b->setFixedSize(cellWidth, cellWidth / 2);
        b->setCursor(Qt::PointingHandCursor);
        t.applyButton(b, t.simpleButtonStyle);
        auto* inside = new QHBoxLayout(b);
        inside->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
        // Each button shows the picture twice, lit and then dark.
        for (bool on : {true, false}) {
            auto* pic = new QLabel(b);
            pic->setPixmap(itemViewPixmap(*view, on, side));
            pic->setAlignment(Qt::AlignCenter);
            pic->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(pic);
        }
        const ItemViews chosen = *view;
        connect(b, &QPushButton::clicked, this, [this, chosen] { choose(chosen); });
        // The cell follows from the index, 5 going to row 2, column 1, so an index without a
        // picture leaves its cell empty.
        grid->addWidget(b, i / 2, i % 2);
        pictures_ << b;
    }
    grid->setRowStretch(kItemViewsCount / 2, 1);
}

void ItemViewSelectorDialog::choose(std::optional<ItemViews> view) {
    // Looked up at the moment of choice, since the session's user or buildings may have changed
    // while the dialog was open. The dialog closes and onChanged runs even when the building is
    // missing.
    if (Building* b = findBuilding(session_, buildingId_))
        storeItemView(*b, itemId_, view);
    else
        qCInfo(lcUiDialogs) << "item picture: building" << buildingId_ << "has gone";
    closeThen([changed = onChanged_] {
        if (changed) changed();
    });
}

}  // namespace mahal
