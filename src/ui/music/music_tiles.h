#pragma once
// What the music page's "My Storage" tabs and its SD-card view are built
// from:
// - MusicTabFrame: a tab page's frame, a translucent bar 40 high (its start
//   actions, then its end actions at the far edge) over the page's body;
// - MusicTileGrid: a grid of tiles as a Qt item model with a painted tile,
//   as many columns as the width divided by a column width, taken up to
//   the next whole number, tiles of a fixed aspect with a gap between them.
//   A tap (a left click, Return) and a long press (held, a right click, the
//   context-menu key) are its signals. Tiles are appended in batches
//   (append) or set anew (reset); a selection change repaints (setSelected).
//
// A tile shows either a picture filling it and fading out toward its
// bottom, with the title on one line and a grey subtitle under it (a song,
// an artist), or an icon above a centred title of at most two lines (a card
// entry). Titles are written left to right and cut with an ellipsis. A
// selected tile is tinted and outlined in indigo.
#include "ui/images/images_list.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace mahal {

class ThemeManager;
enum class Icon;

class MusicTabFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;
    explicit MusicTabFrame(QWidget* parent = nullptr);

    QWidget* bar() const { return bar_; }
    QHBoxLayout* startActions() const { return start_; }
    QHBoxLayout* endActions() const { return end_; }
    // Empties both action rows.
    void clearActions();
    void setBody(QWidget* body);
    QWidget* body() const { return body_; }

private:
    QWidget* bar_;
    QHBoxLayout* start_;
    QHBoxLayout* end_;
    QWidget* body_ = nullptr;
};

// A bar action: an icon button with its tip; a count button (indigo, the
// number and a small close sign).
QPushButton* musicBarAction(Icon icon, const QString& tip, const QString& name, QWidget* parent);
QPushButton* musicCountButton(int count, const QString& tip, QWidget* parent);

struct MusicTile {
    QString title;
    QString subtitle;
    QByteArray pictureBytes;  // the song's own picture (decoded when first drawn)
    std::optional<ImagesList> asset;  // else this picture
    int margin = 0;           // around the asset
    bool iconAbove = false;   // a card entry: icon above a centred title
    bool selected = false;
};

class MusicTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, SelectedRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void reset(std::vector<MusicTile> tiles);
    void append(std::vector<MusicTile> tiles);
    // Repaints the rows whose flag changed.
    void setSelected(const std::vector<bool>& selected);
    const MusicTile& tile(int row) const { return tiles_[std::size_t(row)]; }
    // The tile's picture at size (decoded once, then scaled from memory).
    QPixmap picture(int row, const QSize& size) const;
    int resets() const { return resets_; }

private:
    std::vector<MusicTile> tiles_;
    mutable std::vector<QPixmap> decoded_;
    mutable std::map<std::pair<int, std::pair<int, int>>, QPixmap> assets_;
    int resets_ = 0;
};

class MusicTileGrid : public QListView {
    Q_OBJECT
public:
    // Columns: width / columnWidth, rounded up; aspect: width over height.
    MusicTileGrid(int columnWidth, double aspect, QWidget* parent = nullptr);

    MusicTileModel* tiles() const { return model_; }
    // The tile of row, in the viewport.
    QRect tileRect(int row) const;
    int columns() const { return columns_; }
    static constexpr int kGap = 10;

Q_SIGNALS:
    void tapped(int row);
    void longPressed(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutGrid();
    MusicTileModel* model_;
    int columnWidth_;
    double aspect_;
    int columns_ = 1;
    QTimer hold_;
    int pressedRow_ = -1;
    bool held_ = false;
};

}  // namespace mahal
