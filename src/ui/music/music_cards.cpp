/*
 * Paints the library's cards, their loading placeholders and the Follow button. A shared base
 * handles presses, long presses and the picture, and offers drawing helpers; each kind of card
 * fixes its size in its constructor and paints itself. Given a shimmer, a card becomes a
 * placeholder that shows moving light and ignores presses. Placeholders hold their shimmer while
 * shown, so its animation runs only as long as one of them needs it. Where the start and end edges
 * differ, places are worked out left to right and mirrored, apart from the special card's texts.
 */
#include "ui/music/music_cards.h"

#include "core/l10n/texts_music_library.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/images/images_list.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/music_picture.h"
#include "ui/widgets/network_image.h"
#include "ui/widgets/secondary_press.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

const ThemeManager& cardTheme() { return DialogOverlay::theme(); }

// The theme's second line: the text colour, dimmer.
QColor dimmer(const ThemeManager& t) { return t.captionColor; }

// Without a user the answer is no, so the Follow button stays enabled then.
bool musicCardGuest(const Session* session) {
    const User* u = userOf(session);
    return u && (u->guest || u->isGuest());
}

// A size of 0 or less keeps the base font's own. That covers a caller without a size, and a font
// set in pixels, whose pointSizeF() is -1: 0.9 times that is still negative.
QFont pointFont(const QFont& base, double points, bool bold = false) {
    QFont f = base;
    if (points > 0) f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

// ---- the width rules ------------------------------------------------------------------

namespace music_cards {

bool wideScreen(int windowWidth) { return windowWidth >= kWideScreen; }

// A window no wider than the card gets a card of the window's width: 80 gives 80, and a negative
// width gives 0.
int firstCardWidth(int windowWidth) {
    const int w = wideScreen(windowWidth) ? 150 : 100;
    return windowWidth <= w ? std::max(0, windowWidth) : w;
}

// A width asked for is cut only to the window: 250 in a window of 200 gives 200. Without one, the
// window is compared with 320 and not with the wide card's 400.
int secondCardWidth(int windowWidth, std::optional<int> cardWidth) {
    const int w = cardWidth ? *cardWidth : (wideScreen(windowWidth) ? 400 : 320);
    const int asked = cardWidth ? *cardWidth : 320;
    return windowWidth <= asked ? std::max(0, windowWidth) : w;
}

int thirdCardWidth(int windowWidth) {
    if (windowWidth <= 320) return std::max(0, windowWidth);
    return wideScreen(windowWidth) ? 400 : 320;
}

// Clamped before rounding, so the height is a whole number from 1 up to the maximum: 0 gives 1,
// and 60.5 gives 61 where the maximum allows it.
int secondCardHeight(double cardHeight) {
    return int(std::lround(std::clamp(cardHeight, 1.0, double(kSecondCardMaxHeight))));
}

}  // namespace music_cards

// ---- the shimmer ----------------------------------------------------------------------

MusicShimmer::MusicShimmer(QObject* parent) : QObject(parent), animation_(new QVariantAnimation(this)) {
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kPeriodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        Q_EMIT moved();
    });
}

bool MusicShimmer::running() const { return animation_->state() == QAbstractAnimation::Running; }

// Counts the placeholders in sight: the first starts the animation, the last stops it. Each true
// has to be matched by one false; a surplus false leaves the count at 0.
void MusicShimmer::hold(bool shown) {
    holders_ = std::max(0, holders_ + (shown ? 1 : -1));
    if (holders_ > 0 && !running()) animation_->start();
    if (holders_ == 0 && running()) animation_->stop();
}

void MusicShimmer::setPhase(double phase) {
    phase_ = std::clamp(phase, 0.0, 1.0);
    Q_EMIT moved();
}

void MusicShimmer::paint(QPainter& p, const QPainterPath& shape, const QWidget* w) const {
    const ThemeManager& t = cardTheme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.musicBarCard);
    p.drawPath(shape);
    // The band crosses the whole widget, so the placeholders of a card move
    // together; it runs from the start edge in every direction of text.
    const double width = std::max(1, w->width());
    const double band = width * 0.6;
    // With a width of 300 the band is 180 wide, and x runs from -180 at phase 0 over 150 at 0.5 to
    // 480 at 1. The band has left the widget by then, so the jump back is not seen. Right to left,
    // the first x is 300.
    double x = -band + (width + 2 * band) * phase_;
    if (w->layoutDirection() == Qt::RightToLeft) x = width - x - band;
    QLinearGradient g(QPointF(x, 0), QPointF(x + band, 0));
    QColor light = t.textColor;
    light.setAlphaF(0.0);
    g.setColorAt(0.0, light);
    light.setAlphaF(0.14);
    g.setColorAt(0.5, light);
    light.setAlphaF(0.0);
    g.setColorAt(1.0, light);
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

// ---- the card base --------------------------------------------------------------------

MusicCard::MusicCard(std::int64_t id, const MusicPicture& image, const Settings* settings, QString title,
                     std::optional<QString> subTitle, std::function<void(std::int64_t)> onPressed,
                     std::function<void()> onLongPress, MusicShimmer* shimmer, QWidget* parent)
    : QAbstractButton(parent), id_(id), image_(image), title_(std::move(title)), subTitle_(std::move(subTitle)),
      onPressed_(std::move(onPressed)), onLongPress_(std::move(onLongPress)), shimmer_(shimmer != nullptr),
      sweep_(shimmer) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title_);
    if (shimmer_) {
        // A placeholder does nothing when pressed; it moves with the shimmer.
        onPressed_ = {};
        onLongPress_ = {};
        connect(shimmer, &MusicShimmer::moved, this, qOverload<>(&QWidget::update));
    } else if (!image_.url.isEmpty() && settings) {
        network_ = new NetworkImage(*settings, QUrl(image_.url, QUrl::StrictMode), QPixmap(), ImageFit::Cover, this);
        network_->hide();  // the card draws what it loaded, in its own shape
        connect(network_, &NetworkImage::finished, this, qOverload<>(&QWidget::update));
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A release after a long press still counts as a click for QAbstractButton; the flag keeps
        // one press from doing both.
        if (longPressed_) return;
        if (onPressed_) onPressed_(id_);
    });
    hold_.setSingleShot(true);
    hold_.setInterval(music_cards::kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Sliding off the card lifts the button while the timer runs on, so the press is checked
        // again when the time is up.
        if (!isDown() || !onLongPress_) return;
        longPressed_ = true;
        longPress();
    });
    SecondaryPress::attach(this, [this] { longPress(); });
}

// When the base destructor hides the widget, this class's hideEvent() is no longer reached, so a
// hold still open is given back here. Without this the count would stay up and the animation run
// on.
MusicCard::~MusicCard() {
    if (holding_ && sweep_) sweep_->hold(false);
}

void MusicCard::longPress() {
    if (onLongPress_) onLongPress_();
}

// A card that does not react ignores the event, which Qt then offers to its parent. The timer
// starts after the base has put the button down, as its callback asks isDown().
void MusicCard::mousePressEvent(QMouseEvent* e) {
    if (!reacts_) return e->ignore();
    longPressed_ = false;
    QAbstractButton::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && onLongPress_) hold_.start();
}

void MusicCard::mouseReleaseEvent(QMouseEvent* e) {
    if (!reacts_) return e->ignore();
    hold_.stop();
    // The clicked signal is emitted inside this call and its handler reads longPressed_, so the
    // flag may be reset only afterwards.
    QAbstractButton::mouseReleaseEvent(e);
    longPressed_ = false;
}

void MusicCard::showEvent(QShowEvent* e) {
    QAbstractButton::showEvent(e);
    // holding_ limits a card to one hold however often show events come, which keeps showEvent(),
    // hideEvent() and the destructor in balance.
    if (shimmer_ && !holding_) {
        holding_ = true;
        if (sweep_) sweep_->hold(true);
    }
}

void MusicCard::hideEvent(QHideEvent* e) {
    QAbstractButton::hideEvent(e);
    if (holding_) {
        holding_ = false;
        if (sweep_) sweep_->hold(false);
    }
}

QPixmap MusicCard::picture() const {
    if (network_ && network_->state() == NetworkImage::State::Loaded) return network_->shown();
    if (standIn_.isNull()) {
        auto* self = const_cast<MusicCard*>(this);
        QPixmap own;
        if (!image_.bytes.isEmpty() && own.loadFromData(image_.bytes))
            self->standIn_ = own;
        else
            self->standIn_ = imagePixmap(musicAssetImage(image_.asset), QSize(160, 160));
    }
    return standIn_;
}

void MusicCard::paintShimmer(QPainter& p, const QPainterPath& shape) const {
    if (sweep_) sweep_->paint(p, shape, this);
}

void MusicCard::drawPicture(QPainter& p, const QRectF& box, const QPainterPath& shape, double opacity) const {
    const QPixmap pic = picture();
    if (pic.isNull() || box.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(shape);
    p.setOpacity(opacity);
    // Cover: the picture fills the box, cut on its longer side; the
    // program's own stand-in fits inside it instead.
    const bool own = (network_ && network_->state() == NetworkImage::State::Loaded) || !image_.bytes.isEmpty();
    if (!own) {
        p.fillPath(shape, cardTheme().musicBarCard);
        // The smaller side of the box counts: 150 by 50 gives 35, and the picture is fitted into
        // that square and centred.
        const double side = std::min(box.width(), box.height()) * 0.7;
        const QSizeF s = QSizeF(pic.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
        p.drawPixmap(QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height()),
                     pic, QRectF(pic.rect()));
        p.restore();
        return;
    }
    // A picture of 200 by 100 in a box of 100 by 100 stays 200 by 100 and starts 50 left of the
    // box; the clip cuts both ends.
    const QSizeF s = QSizeF(pic.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
    p.drawPixmap(target, pic, QRectF(pic.rect()));
    p.restore();
}

QString MusicCard::elided(const QString& text, const QFont& font, int width) const {
    // One line: breaks and tabs of a server's text are blanks here.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QFontMetrics(font).elidedText(line, Qt::ElideRight, std::max(0, width));
}

// The second line's height is counted even without a subtitle, so titles sit equally high with and
// without one. In a box 80 high with lines of 20 and 18, the pair starts at 40 - 19 = 21 and the
// second line at 41.
void MusicCard::drawLines(QPainter& p, const QRectF& box, const QFont& titleFont) const {
    const ThemeManager& t = cardTheme();
    const QFont subFont = pointFont(font(), font().pointSizeF() * 0.9);
    const int tl = QFontMetrics(titleFont).lineSpacing(), sl = QFontMetrics(subFont).lineSpacing();
    const double y0 = box.center().y() - (tl + sl) / 2.0;
    // The painter mirrors the alignment in a right-to-left card: the start edge.
    const int align = Qt::AlignVCenter | Qt::TextSingleLine | Qt::AlignLeft;
    p.setPen(t.textColor);
    p.setFont(titleFont);
    p.drawText(QRectF(box.left(), y0, box.width(), tl), align, elided(title(), titleFont, int(box.width())));
    p.setPen(dimmer(t));
    p.setFont(subFont);
    p.drawText(QRectF(box.left(), y0 + tl, box.width(), sl), align,
               elided(subTitle().value_or(QString()), subFont, int(box.width())));
}

// Takes a rectangle in left-to-right terms, mirrors it within the card for right-to-left layouts
// and rounds it to whole pixels. In a card 320 wide, 0 to 80 becomes 240 to 320.
QRectF MusicCard::visual(const QRectF& r) const {
    return QStyle::visualRect(layoutDirection(), rect(), r.toRect());
}

// ---- the first card -------------------------------------------------------------------

MusicFirstCardWidget::MusicFirstCardWidget(const Options& o, QWidget* parent)
    : MusicCard(o.id, o.image, o.settings, o.title, o.subTitle, o.onPressed, o.onLongPress, o.shimmer, parent),
      circle_(o.isCircle) {
    setObjectName(o.shimmer ? QStringLiteral("musicFirstPlaceholder") : QStringLiteral("musicFirstCard"));
    const int w = music_cards::firstCardWidth(o.windowWidth);
    setFixedWidth(w);
    // The width has to be fixed first: sizeHint() reads it back as minimumWidth().
    setFixedHeight(sizeHint().height());
}

int MusicFirstCardWidget::side() const { return std::max(0, width() - 2 * m.tight); }

// The height is the picture's side, three margins, the title lines and one subtitle line. The text
// lines are counted in full whatever the texts, so cards of one width and font are equally high,
// which suits a flow that gives a slot the size of the first card of its kind.
QSize MusicFirstCardWidget::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = minimumWidth();
    return {w, w - 2 * m.tight + m.tight * 3 + kTitleLines * fm.lineSpacing() + fm.lineSpacing()};
}

// Breaks the title into at most kTitleLines lines, between words where it can and inside a word
// that is too long. paintEvent() centres each line itself, so only the texts are returned.
QStringList MusicFirstCardWidget::titleLines() const {
    QStringList out;
    const int w = std::max(1, side());
    QString text = title();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, font());
    QTextOption opt(Qt::AlignHCenter);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setTextDirection(layoutDirection());
    layout.setTextOption(opt);
    layout.beginLayout();
    for (int i = 0; i < kTitleLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        // The wrapped last line would end without a sign that text is left, so it is taken again
        // from its start to the end of the title and elided.
        if (i == kTitleLines - 1 && line.textStart() + line.textLength() < text.size())
            out.last() = elided(text.mid(line.textStart()), font(), w);
    }
    layout.endLayout();
    return out;
}

void MusicFirstCardWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = cardTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = side();
    const QRectF pic(m.tight, m.tight, s, s);
    QPainterPath shape;
    if (circle_)
        shape.addEllipse(pic);
    else
        shape.addRoundedRect(pic, m.cardRadius, m.cardRadius);
    const QFontMetrics fm(font());
    const int lh = fm.lineSpacing();
    const double top = pic.bottom() + m.tight;
    if (shimmer()) {
        QPainterPath all = shape;
        // One bar stands for the title and a shorter one for the subtitle, both centred: 3 margins
        // at the left and a width of s - 4 margins leave 3 margins at the right of a card s + 2
        // margins wide.
        all.addRoundedRect(QRectF(m.tight * 3, top + 2, s - m.tight * 4, lh - 4), m.barRadius, m.barRadius);
        all.addRoundedRect(QRectF(m.tight * 5, top + lh + 4, s - m.tight * 8, lh - 6), m.barRadius, m.barRadius);
        paintShimmer(p, all);
        return;
    }
    drawPicture(p, pic, shape);
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    p.setPen(t.textColor);
    p.setFont(font());
    const QStringList lines = titleLines();
    double y = top;
    // y moves on by the lines really used, so the subtitle follows a short title directly and the
    // spare room stays at the bottom.
    for (const QString& line : lines) {
        p.drawText(QRectF(m.tight, y, s, lh), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lh;
    }
    if (subTitle()) {
        p.setPen(dimmer(t));
        QFont f = pointFont(font(), font().pointSizeF() * 0.9);
        p.setFont(f);
        p.drawText(QRectF(m.tight, y, s, lh), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   elided(*subTitle(), f, s));
    }
}

// ---- the second card ------------------------------------------------------------------

MusicSecondCardWidget::MusicSecondCardWidget(const Options& o, QWidget* parent)
    : MusicCard(o.id, o.image, o.settings, o.title, o.subTitle, o.onPressed,
                o.onLongPress ? std::function<void()>([f = o.onLongPress, id = o.id] { f(id); }) : std::function<void()>(),
                o.shimmer, parent),
      height_(music_cards::secondCardHeight(o.cardHeight)),
      fontSize_(o.fontSize),
      tail_(o.tail) {
    setObjectName(o.shimmer ? QStringLiteral("musicSecondPlaceholder") : QStringLiteral("musicSecondCard"));
    // Without a press handler the card is plain display, as a placeholder is. The mouse attribute
    // covers child widgets too, so a tail in such a card gets no mouse events either.
    if (!o.onPressed || o.shimmer) {
        // Not a button: taps, long presses and keys go past it.
        reacts_ = false;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        onLongPress_ = {};
    }
    if (tail_) tail_->setParent(this);
    setFixedSize(music_cards::secondCardWidth(o.windowWidth, o.cardWidth), height_);
}

QSize MusicSecondCardWidget::sizeHint() const { return {minimumWidth(), height_}; }

// A card of 320 by 80 gives 0 to 240 for the texts, or 80 to 320 when mirrored.
QRectF MusicSecondCardWidget::textArea() const {
    // In reading order: the text area, then the square picture.
    return visual(QRectF(0, 0, std::max(0, width() - height_), height_));
}

void MusicSecondCardWidget::resizeEvent(QResizeEvent* e) {
    MusicCard::resizeEvent(e);
    if (!tail_) return;
    const QRectF area = textArea();
    const QSize hint = tail_->sizeHint();
    // The tail sits at the start edge of the text area; paintEvent() keeps the same width and gap
    // free of text.
    const int x = layoutDirection() == Qt::RightToLeft ? int(area.right()) - hint.width() - m.gap : int(area.left()) + m.gap;
    tail_->setGeometry(x, (height_ - hint.height()) / 2, hint.width(), hint.height());
    tail_->raise();
}

void MusicSecondCardWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = cardTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath whole;
    whole.addRoundedRect(QRectF(rect()), m.cardRadius, m.cardRadius);
    if (shimmer()) {
        paintShimmer(p, whole);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(t.musicBarCard);
    p.drawPath(whole);
    const QRectF area = textArea();
    QPainterPath areaShape;
    areaShape.addRect(area);
    // The text area alone has square corners; cutting it with the card's shape keeps the faint
    // picture inside the rounded ones.
    drawPicture(p, area, areaShape.intersected(whole), 0.2);
    const QRectF square = visual(QRectF(width() - height_, 0, height_, height_));
    QPainterPath squareShape;
    squareShape.addRoundedRect(square, m.cardRadius, m.cardRadius);
    drawPicture(p, square, squareShape);
    // The texts, one line each, clear of the tail.
    const int tailWidth = tail_ ? tail_->sizeHint().width() + m.gap : 0;
    QRectF text = area.adjusted(m.gap, m.tight, -m.gap, -m.tight);
    if (layoutDirection() == Qt::RightToLeft)
        text.setRight(text.right() - tailWidth);
    else
        text.setLeft(text.left() + tailWidth);
    drawLines(p, text, pointFont(font(), fontSize_.value_or(0), true));
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(whole);
    }
}

// ---- the third card -------------------------------------------------------------------

MusicThirdCardWidget::MusicThirdCardWidget(const Options& o, QWidget* parent)
    : MusicCard(o.id, o.image, o.settings, o.title, o.subTitle, o.onPressed, {}, nullptr, parent) {
    setObjectName(QStringLiteral("musicThirdCard"));
    setFixedSize(music_cards::thirdCardWidth(o.windowWidth), music_cards::kThirdCardHeight);
}

QSize MusicThirdCardWidget::sizeHint() const { return {minimumWidth(), music_cards::kThirdCardHeight}; }

void MusicThirdCardWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = cardTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), h / 2, h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(t.musicBarCard);
    p.drawPath(pill);
    drawPicture(p, QRectF(rect()), pill, 0.2);
    const QRectF circle = visual(QRectF(0, 0, h, h));
    QPainterPath round;
    round.addEllipse(circle);
    drawPicture(p, circle, round);
    const double arrow = m.smallIcon + 6;
    const QRectF arrowBox = visual(QRectF(width() - arrow - m.blockGap, (h - arrow) / 2, arrow, arrow));
    // visual() moves the box but does not turn the icon, so the arrow that points onward is chosen
    // by direction.
    paintIcon(p, arrowBox, layoutDirection() == Qt::RightToLeft ? Icon::arrow_back : Icon::arrow_forward, t.textColor);
    // The texts take what lies between circle and arrow: from one gap after the circle to one
    // blockGap before the arrow's box.
    drawLines(p, visual(QRectF(h + m.gap, 0, width() - h - m.gap - arrow - m.blockGap * 2, h)),
              pointFont(font(), 0, true));
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pill);
    }
}

// ---- the special card -----------------------------------------------------------------

MusicSpecialCardWidget::MusicSpecialCardWidget(const Options& o, QWidget* parent)
    : MusicCard(o.id, o.image, o.settings, o.title, o.subTitle, o.onPressed, o.onLongPress, o.shimmer, parent) {
    setObjectName(o.shimmer ? QStringLiteral("musicSpecialPlaceholder") : QStringLiteral("musicSpecialCard"));
    setFixedSize(o.width, o.width / 2);
}

QSize MusicSpecialCardWidget::sizeHint() const { return {minimumWidth(), minimumHeight()}; }

void MusicSpecialCardWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = cardTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath whole;
    whole.addRoundedRect(QRectF(rect()), m.panelRadius, m.panelRadius);
    if (shimmer()) {
        paintShimmer(p, whole);
        return;
    }
    drawPicture(p, QRectF(rect()), whole);
    // The texts at the right, centred in height, over a dark shadow.
    const QRectF text(width() * 0.35, 0, width() * 0.65 - m.blockGap, height());
    const QFont titleFont = pointFont(font(), m.headlinePt, true);
    const QFont subFont = pointFont(font(), m.bodyPt);
    const int tl = QFontMetrics(titleFont).lineSpacing(), sl = QFontMetrics(subFont).lineSpacing();
    const bool sub = subTitle().has_value();
    // A title alone is centred by itself; the subtitle's height counts only when there is one,
    // unlike in drawLines().
    const double y0 = (height() - tl - (sub ? sl : 0)) / 2.0;
    const QString shownTitle = elided(title(), titleFont, int(text.width()));
    // AlignAbsolute stops Qt from swapping right for left in a right-to-left layout, so the texts
    // stay at the right of the picture.
    const int align = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setFont(titleFont);
    p.setPen(t.dialogPictureShade);
    // The shadow is the same text drawn first, a little lower and to the right; the text proper
    // then goes over it.
    p.drawText(QRectF(text.left() + 1.5, y0 + 1.5, text.width(), tl), align, shownTitle);
    p.setPen(t.buildingCardText);
    p.drawText(QRectF(text.left(), y0, text.width(), tl), align, shownTitle);
    if (sub) {
        const QString shownSub = elided(*subTitle(), subFont, int(text.width()));
        p.setFont(subFont);
        p.setPen(t.dialogPictureShade);
        p.drawText(QRectF(text.left() + 1, y0 + tl + 1, text.width(), sl), align, shownSub);
        QColor c = t.buildingCardText;
        c.setAlphaF(0.75);
        p.setPen(c);
        p.drawText(QRectF(text.left(), y0 + tl, text.width(), sl), align, shownSub);
    }
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(whole);
    }
}

// ---- the Follow button ----------------------------------------------------------------

MusicFollowingButtonWidget::MusicFollowingButtonWidget(const Session* session, bool isLoading, bool isFollowing,
                                                       std::function<void()> onPressed, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("musicFollowButton"));
    setFixedSize(music_cards::kFollowWidth, 40);
    setCursor(Qt::PointingHandCursor);
    spinner_ = new BusyIndicator(ThemeManager::metrics.busyInline, cardTheme().textColor, this);
    spinner_->hide();
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
    setEnabled(!musicCardGuest(session));
    setState(isLoading, isFollowing);
}

// resizeEvent(nullptr) puts the spinner in its place at once, without waiting for a real resize.
void MusicFollowingButtonWidget::setState(bool isLoading, bool isFollowing) {
    loading_ = isLoading;
    following_ = isFollowing;
    setText(say(following_ ? texts::musicFollowing : texts::musicFollow));
    spinner_->setVisible(loading_);
    resizeEvent(nullptr);
    update();
}

void MusicFollowingButtonWidget::resizeEvent(QResizeEvent* e) {
    // A null event comes from setState() and must not reach the base class.
    if (e) QPushButton::resizeEvent(e);
    const int s = ThemeManager::metrics.busyInline.size;
    const int x = layoutDirection() == Qt::RightToLeft ? width() - m.blockGap - s : m.blockGap;
    spinner_->setGeometry(x, (height() - s) / 2, s, s);
}

void MusicFollowingButtonWidget::paintEvent(QPaintEvent*) {
    const ThemeManager& t = cardTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel inward leaves room for the outline: half of its 1.5 width lies outside the path
    // and would be cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = r.height() / 2;
    QColor edge = t.musicIndigo;
    if (!isEnabled()) edge.setAlphaF(0.4);
    // Following shows as a filled pill, not following as an outline; a disabled button uses the
    // same shapes in fainter colours.
    if (following_) {
        p.setPen(Qt::NoPen);
        p.setBrush(edge);
    } else {
        p.setPen(QPen(edge, 1.5));
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(r, radius, radius);
    QColor ink = following_ ? t.buildingCardText : t.textColor;
    if (!isEnabled()) ink.setAlphaF(0.45);
    const int icon = m.smallIcon;
    const QRectF iconBox = QStyle::visualRect(layoutDirection(), rect(),
                                              QRect(m.blockGap, (height() - icon) / 2, icon, icon));
    // While loading, the spinner takes the icon's place at the start edge.
    if (!loading_) paintIcon(p, iconBox, following_ ? Icon::check : Icon::add, ink);
    const QRect textBox = QStyle::visualRect(layoutDirection(), rect(),
                                             QRect(m.blockGap + icon + m.tight, 0, width() - 2 * m.blockGap - icon - m.tight, height()));
    p.setPen(ink);
    p.setFont(font());
    p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textBox.width()));
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
}

}  // namespace mahal
