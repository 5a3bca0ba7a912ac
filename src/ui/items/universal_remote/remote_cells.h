#pragma once
// The remote list's cells, painted rather than each made of widgets:
// - RemoteTilePainter paints a remote's tile as a URRemoteView shows it (its
//   button's face, the picture over the name scaled down to fit, then cut).
//   It lays out and styles one hidden pattern tile, built as the tiles are,
//   in the container that styles them (URRemoteView::kStyledByContainer):
//   the faces, fonts, colours and places are the tiles' own, drawn by the
//   same style calls their widgets make.
// - RemoteCells, a RemoteGrid's GridCells: a tap opens the remote and a
//   long press its actions, as a tile's do; a remote the building's
//   recording holds (its picture shakes, it has a cancel badge) is live: it
//   gets its URRemoteView over its cell.
#include "ui/items/universal_remote/remote_grid.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;

namespace mahal {

class Building;
class FitLabel;
class URRemote;
struct ShellContext;

class RemoteTilePainter {
public:
    // The pattern is made in container, hidden.
    explicit RemoteTilePainter(QWidget* container);

    // What a cell's painting works out once (its name fitted to a width,
    // its picture), kept for the rows near the view.
    struct Fitted {
        QString name;
        int room = -1;
        QFont font;
        QString shown;
        std::int64_t pictureOf = -1;  // the icon number of picture
        QPixmap picture;
    };
    // The tile of remote in cell, the parts of it exposed crosses; state:
    // the keyboard in it, pressed, the pointer over it.
    void paint(QPainter& p, const QRect& cell, const URRemote& remote, QStyle::State state, const QRegion& exposed,
               Fitted& fitted) const;
    // The name's rectangle in a cell of size; the name fitted to it.
    QRect nameRect(const QSize& cell) const;
    const Fitted& fit(const QSize& cell, const QString& name, Fitted& fitted) const;

private:
    void layOut(const QSize& cell) const;
    void paintFace(QPainter& p, const QPoint& at, QStyle::State state) const;
    void paintPicture(QPainter& p, const QPoint& at, const QPixmap& picture) const;
    void paintName(QPainter& p, const QPoint& at, const Fitted& fitted) const;

    QPointer<QWidget> tile_;
    class PatternButton* button_ = nullptr;
    QLabel* picture_ = nullptr;
    FitLabel* name_ = nullptr;
    mutable QSize laidOut_;
    mutable QRect buttonRect_, pictureRect_, nameRect_;
    mutable QFont nameFont_;
};

class RemoteCells : public GridCells {
public:
    RemoteCells(ShellContext& ctx, Building& building, std::vector<std::shared_ptr<URRemote>> remotes,
                std::shared_ptr<const RemoteTilePainter> painter);

    int count() const { return int(remotes_.size()); }
    const std::shared_ptr<URRemote>& remote(int index) const { return remotes_[std::size_t(index)]; }
    // The name as a cell of size shows it.
    QString shownName(int index, const QSize& cell);

    void paint(QPainter& p, int index, const QRect& cell, QStyle::State state, const QRegion& exposed) override;
    QString name(int index) const override;
    QString toolTip(int index, const QRect& cell, const QPoint& pos) override;
    void tap(int index, QWidget* from) override;
    void longPress(int index, QWidget* from) override;
    bool live(int index) const override;
    QWidget* makeLive(int index, QWidget* parent) override;
    void cover(const RowBand& near, const RowBand& keep) override { names_.cover(near, keep); }

private:
    ShellContext& ctx_;
    Building& building_;
    std::vector<std::shared_ptr<URRemote>> remotes_;
    std::shared_ptr<const RemoteTilePainter> painter_;
    LazyRows<RemoteTilePainter::Fitted> names_;
};

}  // namespace mahal
