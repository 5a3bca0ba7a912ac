/*
 * Draws remotes as tiles without a widget for each. RemoteTilePainter keeps one hidden pattern
 * tile, lays it out at the size of the cell asked for, reads back where button, picture and name
 * fall, and draws a remote's values there with the pattern's style. What depends on the remote
 * (fitted name, picture) is cached outside the painter, in a Fitted that the caller passes in.
 * RemoteCells holds one Fitted per row near the view and joins the painter to the grid, checking
 * indexes before it touches a remote.
 */
#include "ui/items/universal_remote/remote_cells.h"

#include "model/building.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/widgets/fit_text.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace mahal {

// The pattern's button, whose style option is the one its paint takes.
class PatternButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    using QPushButton::initStyleOption;
};

namespace {

constexpr int kNamePx = 14;  // as the tile's name

// As a painter begun on w starts.
void startAs(QPainter& p, const QWidget* w, const QPoint& at, const QSize& size) {
    // The move comes before the clip, which is given in the widget's own coordinates. Intersecting
    // keeps the clip the painter already had, so a partial repaint stays within its region.
    p.translate(at);
    p.setClipRect(QRect(QPoint(), size), Qt::IntersectClip);
    p.setPen(QPen(w->palette().color(w->foregroundRole())));
    p.setBrush(Qt::NoBrush);
    p.setBackground(w->palette().brush(w->backgroundRole()));
    p.setFont(w->font());
    p.setLayoutDirection(w->layoutDirection());
}

}  // namespace

// The container owns the pattern and may go first. tile_ then turns null while the plain pointers
// beside it dangle, so test tile_ before using any of them.
RemoteTilePainter::RemoteTilePainter(QWidget* container) {
    tile_ = new QWidget(container);
    tile_->setObjectName(QStringLiteral("remoteTilePattern"));
    tile_->hide();
    auto* button = new PatternButton(tile_);
    const RemoteFace face = buildRemoteFace(tile_, button, QString(), true);
    button_ = button;
    picture_ = face.picture;
    name_ = face.name;
}

// The rectangles of one size are held at a time: cells of equal size share a single layout run,
// while a new size replaces the old values.
void RemoteTilePainter::layOut(const QSize& cell) const {
    if (!tile_ || cell == laidOut_) return;
    // Laid out as a tile of that size is; hidden, its layouts are run here.
    tile_->ensurePolished();
    tile_->resize(cell);
    // The tile goes first, as its layout gives the button the size that the button's own layout
    // then divides between picture and name.
    for (QWidget* w : {tile_.data(), static_cast<QWidget*>(button_)}) {
        w->layout()->invalidate();
        w->layout()->activate();
    }
    buttonRect_ = button_->geometry();
    // Picture and name are placed relative to the button, so the button's corner is added to get
    // cell coordinates: a picture at (10, 6) in a button at (4, 4) lies at (14, 10).
    pictureRect_ = picture_->geometry().translated(buttonRect_.topLeft());
    nameRect_ = name_->geometry().translated(buttonRect_.topLeft());
    nameFont_ = name_->font();
    nameFont_.setPixelSize(kNamePx);
    laidOut_ = cell;
}

QRect RemoteTilePainter::nameRect(const QSize& cell) const {
    layOut(cell);
    return nameRect_;
}

// Returns the caller's own fitted, refilled when the name or the room has changed. With the
// pattern gone it comes back as it was.
const RemoteTilePainter::Fitted& RemoteTilePainter::fit(const QSize& cell, const QString& name,
                                                        Fitted& fitted) const {
    layOut(cell);
    if (!tile_) return fitted;
    // As the name label fits its text to its room.
    const int room = name_->contentsRect().width() - 2 * name_->margin() - 2;
    if (fitted.room == room && fitted.name == name) return fitted;
    fitted.name = name;
    fitted.room = room;
    fitted.font = fittedFont(nameFont_, name, room);
    fitted.shown = fittedText(fitted.font, name, room);
    return fitted;
}

void RemoteTilePainter::paint(QPainter& p, const QRect& cell, const URRemote& remote, QStyle::State state,
                              const QRegion& exposed, Fitted& fitted) const {
    if (!tile_) return;
    // Must come first: fitting lays the pattern out for this cell size, and the rectangles used
    // below come from that.
    fit(cell.size(), remoteShownName(remote), fitted);
    // The picture is kept by icon number, so a remote given another icon gets a new one at its
    // next painting. A null picture is asked for again each time.
    if (fitted.pictureOf != remote.viewType || fitted.picture.isNull()) {
        fitted.picture = remotePicture(remote);
        fitted.pictureOf = remote.viewType;
    }
    paintFace(p, cell.topLeft(), state);
    // The picture and the name where exposed: what lies outside is clipped
    // away.
    if (exposed.intersects(pictureRect_.translated(cell.topLeft()))) paintPicture(p, cell.topLeft(), fitted.picture);
    if (exposed.intersects(nameRect_.translated(cell.topLeft()))) paintName(p, cell.topLeft(), fitted);
}

// As the button paints itself.
void RemoteTilePainter::paintFace(QPainter& p, const QPoint& at, QStyle::State state) const {
    p.save();
    startAs(p, button_, at + buttonRect_.topLeft(), buttonRect_.size());
    QStyleOptionButton face;
    button_->initStyleOption(&face);
    face.rect = QRect(QPoint(), buttonRect_.size());
    const QStyle::State mine = QStyle::State_HasFocus | QStyle::State_Sunken | QStyle::State_MouseOver;
    // The pattern's own focus, press and hover say nothing about this cell, so they are masked out
    // and the cell's put in. Raised is the opposite of sunken: a pressed cell with the keyboard
    // ends with HasFocus and Sunken, an idle one with Raised.
    face.state = (face.state & ~(mine | QStyle::State_Raised)) | (state & mine);
    if (!(state & QStyle::State_Sunken)) face.state |= QStyle::State_Raised;
    button_->style()->drawControl(QStyle::CE_PushButton, &face, &p, button_);
    p.restore();
}

// As the picture's label paints it.
void RemoteTilePainter::paintPicture(QPainter& p, const QPoint& at, const QPixmap& picture) const {
    p.save();
    startAs(p, picture_, at + pictureRect_.topLeft(), pictureRect_.size());
    const int margin = picture_->margin();
    picture_->style()->drawItemPixmap(&p, picture_->contentsRect().adjusted(margin, margin, -margin, -margin),
                                      QStyle::visualAlignment(picture_->layoutDirection(), picture_->alignment()),
                                      picture);
    p.restore();
}

// As the name label paints it.
void RemoteTilePainter::paintName(QPainter& p, const QPoint& at, const Fitted& fitted) const {
    p.save();
    startAs(p, name_, at + nameRect_.topLeft(), nameRect_.size());
    // Set after startAs, which has just put in the label's own font and direction. The direction
    // is read from the whole name, not from its cut form.
    p.setFont(fitted.font);
    p.setLayoutDirection(readingDirection(fitted.name));
    const int margin = name_->margin();
    name_->style()->drawItemText(&p, name_->contentsRect().adjusted(margin, margin, -margin, -margin),
                                 QStyle::visualAlignment(name_->layoutDirection(), name_->alignment()),
                                 name_->palette(), true, fitted.shown, name_->foregroundRole());
    p.restore();
}

RemoteCells::RemoteCells(ShellContext& ctx, Building& building, std::vector<std::shared_ptr<URRemote>> remotes,
                         std::shared_ptr<const RemoteTilePainter> painter)
    : ctx_(ctx), building_(building), remotes_(std::move(remotes)), painter_(std::move(painter)),
      names_([](int) { return RemoteTilePainter::Fitted{}; }) {
    // Counts remotes_, so the list has to be moved in before this runs.
    names_.reset(count());
}

// Gives an empty string for a row that names_ has no entry for. toolTip then finds it different
// from the whole name and shows that name.
QString RemoteCells::shownName(int index, const QSize& cell) {
    RemoteTilePainter::Fitted* fitted = names_.at(index);
    if (!fitted) return {};
    return painter_->fit(cell, name(index), *fitted).shown;
}

void RemoteCells::paint(QPainter& p, int index, const QRect& cell, QStyle::State state, const QRegion& exposed) {
    // A row without an entry is left unpainted; the grid's place() covers the rows near the view
    // through cover().
    if (RemoteTilePainter::Fitted* fitted = names_.at(index))
        painter_->paint(p, cell, *remote(index), state, exposed, *fitted);
}

QString RemoteCells::name(int index) const {
    return index >= 0 && index < count() ? remoteShownName(*remote(index)) : QString();
}

// The whole name over a name shown cut, as the name label has it.
QString RemoteCells::toolTip(int index, const QRect& cell, const QPoint& pos) {
    if (index < 0 || index >= count()) return {};
    // The tip belongs to the name alone, so a pointer over the picture or the bare face gets none.
    if (!painter_->nameRect(cell.size()).translated(cell.topLeft()).contains(pos)) return {};
    const QString whole = name(index);
    return shownName(index, cell.size()) != whole ? whole : QString();
}

void RemoteCells::tap(int index, QWidget* from) {
    if (index >= 0 && index < count()) openRemote(ctx_, remote(index), building_, from);
}

void RemoteCells::longPress(int index, QWidget* from) {
    if (index >= 0 && index < count()) openRemoteActions(ctx_, remote(index), building_, from);
}

// The grid compares this answer with whether the cell has a widget, and swaps painting for a
// widget, or back, when the two differ.
bool RemoteCells::live(int index) const {
    return index >= 0 && index < count() && remoteHeldByRecording(building_, *remote(index));
}

QWidget* RemoteCells::makeLive(int index, QWidget* parent) {
    if (index < 0 || index >= count()) return nullptr;
    return makeURRemoteView(ctx_, remote(index), false, nullptr, parent);
}

}  // namespace mahal
