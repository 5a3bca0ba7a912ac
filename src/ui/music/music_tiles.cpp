/*
 * Draws a scrolling grid of picture tiles and turns mouse and key input on it into taps and long
 * presses, and builds the bar-and-body frame that can stand around it. The model owns the tiles
 * and the pixmaps made for them; the delegate asks it for both when painting, so pictures are
 * decoded on first drawing and not on loading. The grid derives its cell size from the viewport
 * width, and the delegate and tileRect cut the same gap from that cell. Selection is a flag in
 * each tile, kept apart from Qt's selection model, and the callers set it.
 */
#include "ui/music/music_tiles.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using theme_metrics::m;

void clearRow(QHBoxLayout* row) {
    // takeAt hands over the layout item, which is deleted here, while its widget goes through
    // deleteLater. A button whose own click led to this call thus survives until its handler has
    // returned; hiding it keeps it off the screen meanwhile.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// A tile inside its cell: the cell less the gap, split on both sides.
QRect tileInCell(const QRect& cell) {
    // With a gap of 10, each side gives up 5: a cell of 133 by 163 holds a tile of 123 by 153, and
    // neighbours stand 10 apart.
    const int half = MusicTileGrid::kGap / 2;
    return cell.adjusted(half, half, -half, -half);
}

// Paints one tile from the model's MusicTile directly, not through data(). It is a child of the
// view and keeps plain pointers to the view and its model, so both must outlive it.
class MusicTileDelegate : public QStyledItemDelegate {
public:
    MusicTileDelegate(MusicTileModel* model, QListView* view) : QStyledItemDelegate(view), model_(model), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_->gridSize(); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeManager& t = DialogOverlay::theme();
        // tile() does not check its row, so the index must come from this model and be in range.
        const MusicTile& tile = model_->tile(index.row());
        const QRect r = tileInCell(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(r), m.cardRadius, m.cardRadius);
        p->fillPath(frame, t.fieldBackground);
        QFont f = option.font;
        const QFontMetrics fm(f);
        const int line = fm.height();
        const int textW = r.width() - 2 * m.cardPadding;
        if (tile.iconAbove) {
            // A card entry: its icon, and the name under it in up to two lines.
            const int textH = 2 * line + m.tight;
            // The largest square that leaves room for two text lines and a gap on each side, but
            // never under 8 pixels, so a tiny tile still yields a valid size.
            const int side = std::max(8, std::min(r.width() - 2 * m.gap, r.height() - textH - 2 * m.gap));
            // Icon and text block are centred together in height. Room for two lines is always
            // counted, so icons in a row line up whether a name takes one line or two.
            const QRect icon(r.center().x() - side / 2, r.top() + (r.height() - textH - side) / 2, side, side);
            p->drawPixmap(icon, model_->picture(index.row(), icon.size()));
            p->setPen(t.textColor);
            const QRect text(r.left() + m.cardPadding, icon.bottom() + m.tight, textW, textH);
            // Two lines: what fits the first, the rest cut on the second.
            QString one = tile.title, two;
            if (fm.horizontalAdvance(tile.title) > textW) {
                // Drops one character at a time until the first line fits, so a name may break
                // inside a word. It stops at one character, which keeps the first line from being
                // empty in a very narrow tile.
                int n = tile.title.size();
                while (n > 1 && fm.horizontalAdvance(tile.title.left(n)) > textW) --n;
                one = tile.title.left(n);
                two = fm.elidedText(tile.title.mid(n), Qt::ElideRight, textW);
            }
            QTextOption centred(Qt::AlignHCenter | Qt::AlignTop);
            centred.setTextDirection(Qt::LeftToRight);
            p->drawText(QRectF(text.left(), text.top(), textW, line), one, centred);
            if (!two.isEmpty()) p->drawText(QRectF(text.left(), text.top() + line, textW, line), two, centred);
        } else {
            // A song or an artist: the picture over the whole tile, fading
            // out toward the bottom, where the name and the subtitle stand.
            p->setClipPath(frame);
            const QPixmap picture = model_->picture(index.row(), r.size());
            // A picture larger than the tile is centred, so it loses the same amount on both
            // sides: one 262 wide in a tile 140 wide starts 61 pixels left of it. The clip set
            // above hides the excess and rounds the corners.
            const QRect at(r.center().x() - picture.width() / 2, r.top() + (r.height() - picture.height()) / 2,
                           picture.width(), picture.height());
            p->drawPixmap(at, picture);
            QLinearGradient fade(r.topLeft(), r.bottomLeft());
            // The same colour with no opacity, so only the opacity changes along the fade.
            QColor clear = t.fieldBackground;
            clear.setAlphaF(0);
            // In a tile 200 high the picture is unveiled down to 90 and the background colour has
            // its full strength from 160 on, behind the text.
            fade.setColorAt(0.45, clear);
            fade.setColorAt(0.8, t.fieldBackground);
            p->fillRect(r, fade);
            p->setClipping(false);
            const int lines = tile.subtitle.isEmpty() ? 1 : 2;
            // Counted up from the bottom edge, so a lone title sits on the lowest line and moves
            // up by one line when there is a subtitle.
            int y = r.bottom() - m.cardPadding - lines * line;
            // At the card's start edge; a name (often a file's) keeps its
            // own left-to-right order.
            QTextOption left(Qt::AlignAbsolute | Qt::AlignVCenter |
                             (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
            left.setTextDirection(Qt::LeftToRight);
            p->setPen(t.textColor);
            p->drawText(QRectF(r.left() + m.cardPadding, y, textW, line), fm.elidedText(tile.title, Qt::ElideRight, textW),
                        left);
            if (!tile.subtitle.isEmpty()) {
                p->setPen(t.captionColor);
                p->drawText(QRectF(r.left() + m.cardPadding, y + line, textW, line),
                            fm.elidedText(tile.subtitle, Qt::ElideRight, textW), left);
            }
        }
        // Selection wins over focus, so a selected tile shows no focus outline. Each outline is
        // inset by half its pen width (1 for 2, 0.5 for 1) to keep the stroke inside the tile.
        if (tile.selected) {
            QColor tint = t.musicIndigo;
            tint.setAlphaF(0.25);
            p->fillPath(frame, tint);
            p->setPen(QPen(t.musicIndigo, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), m.cardRadius, m.cardRadius);
        } else if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(t.textColor36, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), m.cardRadius, m.cardRadius);
        }
        p->restore();
    }

private:
    MusicTileModel* model_;
    QListView* view_;
};

}  // namespace

// ---- the tab frame ------------------------------------------------------------------

MusicTabFrame::MusicTabFrame(QWidget* parent) : QWidget(parent) {
    // The bar holds two inner rows with a stretch between them, which pushes the end actions to
    // the far edge. The stretch belongs to the outer row, so clearActions can empty both inner
    // rows without losing it. There is no body until setBody is called.
    setObjectName(QStringLiteral("musicTabFrame"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("musicTabBarActions"));
    bar_->setFixedHeight(kBarHeight);
    bar_->setAutoFillBackground(true);
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, t.musicBarCard);
    bar_->setPalette(pal);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(m.gap, 0, m.gap, 0);
    row->setSpacing(m.tight);
    start_ = new QHBoxLayout();
    start_->setSpacing(m.tight);
    end_ = new QHBoxLayout();
    end_->setSpacing(m.tight);
    row->addLayout(start_);
    row->addStretch(1);
    row->addLayout(end_);
    col->addWidget(bar_);
}

void MusicTabFrame::clearActions() {
    clearRow(start_);
    clearRow(end_);
}

// Takes ownership of body through setParent and deletes the former one later. body must not be
// null, nor the widget already shown, since that one is scheduled for deletion.
void MusicTabFrame::setBody(QWidget* body) {
    if (body_) {
        layout()->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = body;
    body_->setParent(this);
    // The cast relies on the constructor having installed a QVBoxLayout. The stretch of 1 gives
    // the body all the height the fixed bar leaves.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
    body_->show();
}

QPushButton* musicBarAction(Icon icon, const QString& tip, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    return page::barButton(iconIcon(icon, t.textColor, m.smallIcon + 4), tip, name, parent);
}

QPushButton* musicCountButton(int count, const QString& tip, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    // The number is fixed when the button is made, and no click is connected here; both a new
    // count and the action are up to the caller.
    auto* b = new QPushButton(QString::number(count), parent);
    b->setObjectName(QStringLiteral("musicSelectionCount"));
    b->setToolTip(tip);
    b->setIcon(iconIcon(Icon::close, t.buildingCardText, m.smallIcon - 4));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:2px 10px;}")
                         .arg(ThemeManager::css(t.musicIndigo), ThemeManager::css(t.buildingCardText))
                         .arg(m.barRadius * 2));
    return b;
}

// ---- the model ----------------------------------------------------------------------

int MusicTileModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tiles_.size()); }

QVariant MusicTileModel::data(const QModelIndex& index, int role) const {
    // isValid already excludes negative rows, so only the upper end needs a check; a row past it
    // gets an empty value.
    if (!index.isValid() || index.row() >= int(tiles_.size())) return {};
    const MusicTile& t = tiles_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole: return t.title;
    case SubtitleRole: return t.subtitle;
    case SelectedRole: return t.selected;
    default: return {};
    }
}

void MusicTileModel::reset(std::vector<MusicTile> tiles) {
    beginResetModel();
    tiles_ = std::move(tiles);
    // decoded_ runs parallel to tiles_, so it takes the new length and drops pixmaps that belonged
    // to the old rows. assets_ can stay, being keyed by picture and size and not by row.
    decoded_.assign(tiles_.size(), QPixmap());
    ++resets_;
    endResetModel();
}

void MusicTileModel::append(std::vector<MusicTile> tiles) {
    // Inserting no rows would give a last row before the first, which Qt's insert call does not
    // accept. With 20 tiles and 5 new ones, rows 20 to 24 are announced.
    if (tiles.empty()) return;
    const int first = int(tiles_.size());
    beginInsertRows({}, first, first + int(tiles.size()) - 1);
    for (MusicTile& t : tiles) tiles_.push_back(std::move(t));
    // Existing rows keep their decoded pixmaps; the new ones start with null pixmaps, filled when
    // first drawn.
    decoded_.resize(tiles_.size());
    endInsertRows();
}

void MusicTileModel::setSelected(const std::vector<bool>& selected) {
    // Stops at the shorter of the two lists: surplus flags are ignored, and tiles without a flag
    // keep theirs.
    for (std::size_t i = 0; i < tiles_.size() && i < selected.size(); ++i) {
        if (tiles_[i].selected == selected[i]) continue;
        tiles_[i].selected = selected[i];
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, {SelectedRole});
    }
}

// Tries the tile's own bytes first, then its asset, and returns a null pixmap if it has neither.
// It is const because painting calls it; the caches it fills are mutable. row must be in range.
QPixmap MusicTileModel::picture(int row, const QSize& size) const {
    const MusicTile& t = tiles_[std::size_t(row)];
    QPixmap& own = decoded_[std::size_t(row)];
    // A song's own picture is decoded and scaled once for the tile's size.
    if ((own.isNull() || own.size() != size) && !t.pictureBytes.isEmpty()) {
        QPixmap decoded;
        if (decoded.loadFromData(t.pictureBytes))
            own = decoded.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    // Bytes that cannot be decoded leave this null, so such a tile falls through to its asset.
    if (!own.isNull()) return own;
    if (!t.asset) return {};
    // A margin of 20 turns 140 by 175 into 100 by 135. If the margin would use up the whole tile,
    // the full size is taken, so that no empty picture is requested.
    const QSize inner = size - QSize(2 * t.margin, 2 * t.margin);
    const QSize at = inner.isValid() && !inner.isEmpty() ? inner : size;
    // The stand-in pictures, drawn once per size for every tile.
    const auto key = std::make_pair(int(*t.asset), std::make_pair(at.width(), at.height()));
    auto found = assets_.find(key);
    if (found == assets_.end()) found = assets_.emplace(key, imagePixmap(*t.asset, at)).first;
    return found->second;
}

// ---- the grid -----------------------------------------------------------------------

MusicTileGrid::MusicTileGrid(int columnWidth, double aspect, QWidget* parent)
    : QListView(parent), model_(new MusicTileModel(this)), columnWidth_(columnWidth), aspect_(aspect) {
    setModel(model_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    // No spacing from the view: the gap is part of each cell, and a second one would upset the
    // column arithmetic in layoutGrid.
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    // Qt's own selection is off; what shows as selected is each tile's flag, set through the
    // model's setSelected.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    setItemDelegate(new MusicTileDelegate(model_, this));
    // Mouse and resize events of a scroll area arrive at its viewport and key events at the view
    // itself, so both are watched.
    viewport()->installEventFilter(this);
    installEventFilter(this);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // held_ marks the press as used up, so the release that follows a long press does not also
    // count as a tap.
    connect(&hold_, &QTimer::timeout, this, [this] {
        held_ = true;
        if (pressedRow_ >= 0) Q_EMIT longPressed(pressedRow_);
    });
    // Gives the cells a size before the first resize event arrives.
    layoutGrid();
}

QRect MusicTileGrid::tileRect(int row) const { return tileInCell(visualRect(model_->index(row))); }

void MusicTileGrid::layoutGrid() {
    const int width = std::max(1, viewport()->width());
    // For a width of 800 and columns of 150, 5.33 becomes 6 columns. Cells are then 799 / 6 = 133
    // wide, tiles 123, and with an aspect of 0.8 tiles are 153 high and cells 163. Six cells take
    // 798 and fit the row.
    columns_ = std::max(1, int(std::ceil(double(width) / columnWidth_)));
    const int cell = std::max(20, (width - 1) / columns_);  // a row of exactly the width would wrap
    const int tileW = cell - kGap;
    setGridSize(QSize(cell, int(tileW / aspect_) + kGap));
}

// Returning true keeps an event from QListView, so its own press, click and menu handling does not
// run beside the signals sent here. A resize is not held back: the grid size is set first and the
// event goes on.
bool MusicTileGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == viewport()) {
        switch (e->type()) {
        case QEvent::Resize: layoutGrid(); break;
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            const int row = indexAt(me->position().toPoint()).row();
            // A right click reports at once on the press, without the timer, and leaves the state
            // of a left press alone.
            if (me->button() == Qt::RightButton) {
                if (row >= 0) Q_EMIT longPressed(row);
                return true;
            }
            if (me->button() != Qt::LeftButton) break;
            // Remembered even when it is -1 (empty space), so that the release can compare rows;
            // the timer starts only over a tile.
            pressedRow_ = row;
            held_ = false;
            if (row >= 0) {
                // QListView does not see this press, so the current tile is set here; Return and
                // the menu key act on it afterwards.
                setCurrentIndex(model_->index(row));
                hold_.start();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) break;
            hold_.stop();
            const int row = indexAt(me->position().toPoint()).row();
            // Pressing on row 3 and releasing on row 4 is no tap. The test for row >= 0 is needed
            // because a press and release on empty space give -1 both times and would match.
            const bool tap = !held_ && row >= 0 && row == pressedRow_;
            // The press is cleared before tapped goes out, so a slot that replaces the tiles finds
            // no press pending.
            pressedRow_ = -1;
            held_ = false;
            if (tap) Q_EMIT tapped(row);
            return true;
        }
        // Qt sends this in place of the second press, so pressedRow_ stays -1 and the second
        // release is no tap: a double click opens a tile once.
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::ContextMenu: return true;
        default: break;
        }
    }
    if (watched == this && e->type() == QEvent::KeyPress) {
        // The row is -1 when no tile is current; the keys below are then swallowed without a
        // signal. Other keys, such as the arrows, go on to QListView.
        const int row = currentIndex().row();
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (row >= 0) Q_EMIT tapped(row);
            return true;
        case Qt::Key_Menu:
            if (row >= 0) Q_EMIT longPressed(row);
            return true;
        default: break;
        }
    }
    return QListView::eventFilter(watched, e);
}

}  // namespace mahal
