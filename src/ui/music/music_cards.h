#pragma once
// The cards every screen of the online library shows a record with, their
// placeholder forms under the one shimmer, and the Follow button:
//
//     auto* c = new MusicFirstCardWidget({.id = song.id, .image = song.getImage(), .title = song.name,
//                                         .subTitle = song.artist, .onPressed = [](std::int64_t id) { ... },
//                                         .onLongPress = [] { ... }, .windowWidth = window()->width()},
//                                        parent);
//     auto* p = new MusicFirstCardWidget({.shimmer = ctx.shimmer, .windowWidth = w}, parent);   // a placeholder
//
// - MusicFirstCardWidget: a tile, square picture (songs) or round one
//   (artists, isCircle), the title (at most 3 lines) and the subtitle.
// - MusicSecondCardWidget: a wide row, the text over the faint picture and
//   the picture again as a square at the end; without onPressed it does not
//   react to the mouse or the keys at all (the dialogs' headers).
// - MusicThirdCardWidget: a pill row 80 high, the round picture at the
//   start, the texts and a forward arrow.
// - MusicSpecialCardWidget: the carousels' card, twice as wide as high.
// - MusicFollowingButtonWidget: the pill of the artist and playlist dialogs.
//
// A card is one button: a click (or Space while it has the keyboard) calls
// onPressed with its id; a long press (a held press, a right click or the
// context-menu key) calls onLongPress when given. Cards draw their texts as
// plain text, elided, never as markup. They keep nothing beyond their
// options and send nothing: a screen makes new cards to show new records.
//
// Widths follow the window's width (windowWidth, given by the screen): a
// wide screen is 768 or wider; a card takes a fixed width unless the window
// is no wider than that, then the whole window width.
#include "model/music/music_model.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace mahal {

class BusyIndicator;
class NetworkImage;
class Session;
class Settings;

namespace music_cards {
inline constexpr int kWideScreen = 768;
inline constexpr int kMaxContentWidth = 1300;  // the library's screens are no wider
inline constexpr int kSecondCardMaxHeight = 300;
inline constexpr int kThirdCardHeight = 80;
inline constexpr int kFollowWidth = 150;
inline constexpr int kLongPressMs = 500;
bool wideScreen(int windowWidth);
// 150 on a wide screen, else 100; the window's width when no wider.
int firstCardWidth(int windowWidth);
// cardWidth, the default 320 being 400 on a wide screen; the window's width
// when no wider than cardWidth.
int secondCardWidth(int windowWidth, std::optional<int> cardWidth = std::nullopt);
// 400 on a wide screen, else 320; the window's width when 320 or narrower.
int thirdCardWidth(int windowWidth);
// A height above 300 is taken as 300.
int secondCardHeight(double cardHeight);
}  // namespace music_cards

// The one sweep of light every placeholder of a shell is drawn under (the
// shell makes it: ShellContext::shimmer): a gradient band moved by a
// looping QVariantAnimation, running while a placeholder shows.
class MusicShimmer : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1400;
    explicit MusicShimmer(QObject* parent = nullptr);
    // 0 to 1: where the band is across the widget.
    double phase() const { return phase_; }
    bool running() const;
    QVariantAnimation* animation() const { return animation_; }
    // Fills shape (in w's coordinates) with the dark placeholder fill and the
    // band over it.
    void paint(QPainter& p, const QPainterPath& shape, const QWidget* w) const;
    // A placeholder came into sight or went; the animation runs while any is.
    void hold(bool shown);
    // Moves the band by hand (tests); the placeholders repaint.
    void setPhase(double phase);

Q_SIGNALS:
    void moved();

private:
    QVariantAnimation* animation_;
    double phase_ = 0;
    int holders_ = 0;
};

// What all cards share: the id, the press and long press, the picture and
// the placeholder form.
class MusicCard : public QAbstractButton {
    Q_OBJECT
public:
    ~MusicCard() override;
    std::int64_t id() const { return id_; }
    bool shimmer() const { return shimmer_; }
    const QString& title() const { return title_; }
    const std::optional<QString>& subTitle() const { return subTitle_; }
    // Whether the card reacts to taps and long presses.
    bool reacts() const { return reacts_; }
    // The picture as drawn now (the network picture once loaded, else the
    // stand-in).
    QPixmap picture() const;
    // The network picture, when the record has a cover address.
    NetworkImage* networkPicture() const { return network_; }
    // Runs the long press as a held press does.
    void longPress();

protected:
    MusicCard(std::int64_t id, const MusicPicture& image, const Settings* settings, QString title,
              std::optional<QString> subTitle, std::function<void(std::int64_t)> onPressed,
              std::function<void()> onLongPress, MusicShimmer* shimmer, QWidget* parent);
    // A placeholder's shape under its shimmer (MusicShimmer::paint).
    void paintShimmer(QPainter& p, const QPainterPath& shape) const;
    // Draws the picture over box, clipped to shape, at opacity.
    void drawPicture(QPainter& p, const QRectF& box, const QPainterPath& shape, double opacity = 1.0) const;
    // text cut with an ellipsis to width, plain.
    QString elided(const QString& text, const QFont& font, int width) const;
    // The title in titleFont over the subtitle (empty when none), one line
    // each from the start edge, centred in box's height.
    void drawLines(QPainter& p, const QRectF& box, const QFont& titleFont) const;
    // The start and end edges of r in the card's direction.
    QRectF visual(const QRectF& r) const;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::int64_t id_;
    MusicPicture image_;
    QString title_;
    std::optional<QString> subTitle_;
    std::function<void(std::int64_t)> onPressed_;
    std::function<void()> onLongPress_;
    bool shimmer_;
    QPointer<MusicShimmer> sweep_;  // the placeholder's shimmer
    bool reacts_ = true;
    bool holding_ = false;  // a placeholder holds the shimmer while shown
    bool longPressed_ = false;
    QTimer hold_;
    NetworkImage* network_ = nullptr;
    QPixmap standIn_;

    friend class MusicSecondCardWidget;
};

class MusicFirstCardWidget : public MusicCard {
    Q_OBJECT
public:
    struct Options {
        std::int64_t id = 0;
        MusicPicture image{};
        const Settings* settings = nullptr;  // what a cover address is loaded with; none: the stand-in only
        QString title{};
        std::optional<QString> subTitle{};
        bool isCircle = false;
        std::function<void(std::int64_t)> onPressed{};
        std::function<void()> onLongPress{};
        MusicShimmer* shimmer = nullptr;  // a placeholder under this shimmer
        int windowWidth = 1024;
    };
    static constexpr int kTitleLines = 3;
    explicit MusicFirstCardWidget(const Options& o, QWidget* parent = nullptr);

    bool isCircle() const { return circle_; }
    // The title's lines as drawn (the last cut with an ellipsis when longer).
    QStringList titleLines() const;
    // Whether a second line is drawn (a subtitle, or the placeholder's bar).
    bool showsSubTitle() const { return shimmer() || subTitle().has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int side() const;
    bool circle_;
};

class MusicSecondCardWidget : public MusicCard {
    Q_OBJECT
public:
    struct Options {
        std::int64_t id = 0;
        MusicPicture image{};
        const Settings* settings = nullptr;  // what a cover address is loaded with; none: the stand-in only
        QString title{};
        std::optional<QString> subTitle{};
        std::function<void(std::int64_t)> onPressed{};  // none: the card ignores the mouse and the keys
        std::function<void(std::int64_t)> onLongPress{};
        double cardHeight = 80;
        std::optional<int> cardWidth{};  // none: 320, 400 on a wide screen
        std::optional<double> fontSize{};  // points; none: the theme's
        QWidget* tail = nullptr;  // laid over the start edge of the text area; the card takes it
        MusicShimmer* shimmer = nullptr;  // a placeholder under this shimmer
        int windowWidth = 1024;
    };
    explicit MusicSecondCardWidget(const Options& o, QWidget* parent = nullptr);

    int cardHeight() const { return height_; }
    QWidget* tail() const { return tail_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QRectF textArea() const;
    int height_;
    std::optional<double> fontSize_;
    QPointer<QWidget> tail_;
};

class MusicThirdCardWidget : public MusicCard {
    Q_OBJECT
public:
    struct Options {
        std::int64_t id = 0;
        MusicPicture image{};
        const Settings* settings = nullptr;  // what a cover address is loaded with; none: the stand-in only
        QString title{};
        QString subTitle{};
        std::function<void(std::int64_t)> onPressed{};
        int windowWidth = 1024;
    };
    explicit MusicThirdCardWidget(const Options& o, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class MusicSpecialCardWidget : public MusicCard {
    Q_OBJECT
public:
    struct Options {
        std::int64_t id = 0;
        MusicPicture image{};
        const Settings* settings = nullptr;  // what a cover address is loaded with; none: the stand-in only
        QString title{};
        std::optional<QString> subTitle{};
        std::function<void(std::int64_t)> onPressed{};
        std::function<void()> onLongPress{};
        MusicShimmer* shimmer = nullptr;  // the carousels' placeholder: an empty title over a dark box
        int width = 340;       // the height is half of it
    };
    explicit MusicSpecialCardWidget(const Options& o, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class MusicFollowingButtonWidget : public QPushButton {
    Q_OBJECT
public:
    // Disabled for a guest (the guest mark of the session's user).
    MusicFollowingButtonWidget(const Session* session, bool isLoading, bool isFollowing,
                               std::function<void()> onPressed, QWidget* parent = nullptr);
    void setState(bool isLoading, bool isFollowing);
    bool isLoading() const { return loading_; }
    bool isFollowing() const { return following_; }
    BusyIndicator* spinner() const { return spinner_; }
    // The icon drawn beside the text: none while loading.
    bool showsCheck() const { return !loading_ && following_; }
    bool showsAdd() const { return !loading_ && !following_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool loading_ = false;
    bool following_ = false;
    BusyIndicator* spinner_ = nullptr;
};

}  // namespace mahal
