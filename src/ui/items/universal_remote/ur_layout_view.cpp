/*
 * Draws one key group of a remote and passes its presses on. URLayoutView picks the buttons for
 * the group's kind in its constructor, and place() computes a list of boxes in the same order and
 * hands them out by position, so the two switches must stay in step. A press runs from
 * RemoteKeyButton's keyPressed signal through report(), which turns the button's index into a key
 * of the group and calls the handler. The view keeps a pointer to the group, which must therefore
 * outlive it and stay where it is in memory. rowLine() puts the views of one row side by side.
 */
#include "ui/items/universal_remote/ur_layout_view.h"

#include "core/l10n/texts_remotes.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/secondary_press.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>

namespace mahal {
namespace {

// The fill of the flow-menu colour can match a dark dialog's surface: a
// faint outline of the text colour keeps the cards and round keys apart.
QPen keyOutline(const ThemeManager& t) {
    QColor c = t.textColor;
    c.setAlphaF(0.18);
    return QPen(c, 1);
}

// These sizes serve both sizeHint() and place(): at the hinted size of a digit or letter group,
// place() arrives at cells of the full 50 pixels. Change a gap or a side in both or the keys
// shrink or leave spare room.
constexpr int kKeyRoundSide = 50;
constexpr int kKeyColumnWidth = 70;
constexpr int kKeyColumnGap = 10;
constexpr int kKeyCaptionHeight = 20;
constexpr int kKeyDigitPx = 20;
constexpr int kKeyOkPx = 30;
constexpr int kKeyBarTextPx = 16;
constexpr int kKeyBarHeight = 56;
constexpr int kKeypadGap = 5;

QString keyGroupText(const Tr& t) { return AppLocalizations::current().text(t); }

}  // namespace

RemoteKeyButton::RemoteKeyButton(int keyIndex, bool round, QColor color, QWidget* parent)
    : QAbstractButton(parent), keyIndex_(keyIndex), round_(round), color_(color) {
    setObjectName(QStringLiteral("remoteKey"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        // The hold has run out with the key still down. The mark tells the clicked handler that
        // this press has already been reported, so it sends no short press as well. The signal
        // goes last because its receiver may delete the key.
        longPressed_ = true;
        setDown(false);
        Q_EMIT keyPressed(true);
    });
    connect(this, &QAbstractButton::pressed, this, [this] {
        longPressed_ = false;
        hold_.start();
    });
    // Letting go, or dragging the pointer off the key, before the interval ends stops the timer,
    // so no long press is reported.
    connect(this, &QAbstractButton::released, this, [this] { hold_.stop(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // What the key sends may rebuild the remote's rows, deleting this key.
        const bool wasLongPress = longPressed_;
        longPressed_ = false;
        if (!wasLongPress) Q_EMIT keyPressed(false);
    });
    // A secondary press counts as a long press without waiting for the timer. The enabled state is
    // tested here so that a disabled key stays silent on this path too.
    SecondaryPress::attach(this, [this] {
        if (isEnabled()) Q_EMIT keyPressed(true);
    });
}

void RemoteKeyButton::setLabel(const QString& text, int pixelSize) {
    text_ = text;
    textPx_ = pixelSize;
    setAccessibleName(text);
    update();
}

QSize RemoteKeyButton::sizeHint() const { return {kKeyRoundSide, kKeyRoundSide}; }

void RemoteKeyButton::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color_;
    QColor ink = t.textColor;
    if (!isEnabled()) {
        // The factor scales the colour's own alpha, so a fill that is already half transparent
        // goes to 0.225 and not to 0.45.
        fill.setAlphaF(fill.alphaF() * 0.45);
        ink.setAlphaF(0.38);
    }
    QRectF box = rect();
    if (round_) {
        // The circle is the largest that fits, centred: in a box of 70 by 50 it is 50 wide and
        // starts 10 from the left. The half-pixel inset further down keeps the one-pixel outline
        // inside the widget.
        const qreal side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        p.setPen(keyOutline(t));
        p.setBrush(isDown() ? fill.darker(125) : fill);
        p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (isDown()) {
        // A key that is part of a card paints a background only while it is down; otherwise the
        // card drawn by the parent view shows through.
        p.setPen(Qt::NoPen);
        p.setBrush(fill.darker(125));
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 10, 10);
    }
    if (hasFocus()) {
        p.setPen(QPen(t.accent, 2));
        p.setBrush(Qt::NoBrush);
        if (round_) p.drawEllipse(box.adjusted(1, 1, -1, -1));
        else p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 10, 10);
    }
    if (glyph_) {
        const qreal g = std::min(box.width(), box.height()) * 0.55;
        paintIcon(p, QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g), *glyph_, ink);
    }
    if (!text_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(textPx_);
        // Leaves 4 pixels free on either side of the centred text, so a key 50 wide has 42 for its
        // label.
        const int room = int(box.width()) - 8;
        f = fittedFont(f, text_, room, std::min(textPx_, 8));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, fittedText(f, text_, room));
    }
}

URLayoutView* getWidget(URLayout& layout, KeyHandler handler, bool clickable, QWidget* parent) {
    return new URLayoutView(layout, std::move(handler), clickable, parent);
}

// Builds the buttons for the group's kind. The number given to glyphButton or textButton is the
// key's position in layout.keys, while the order of the calls is the order in which place() deals
// out its boxes; the two may differ. The handler may be empty, as for previews, since report()
// tests it. Colours and texts are read here once, so a change of theme colours or language needs a
// new view.
URLayoutView::URLayoutView(URLayout& layout, KeyHandler handler, bool clickable, QWidget* parent)
    : QWidget(parent), layout_(&layout), handler_(std::move(handler)), clickable_(clickable) {
    setObjectName(QStringLiteral("keyGroup"));
    setProperty("kind", name(layout.kind));
    const ThemeManager& t = DialogOverlay::theme();
    const QColor menu = t.flowMenuColor;
    const bool rtl = AppLocalizations::current().isRightToLeft();
    auto glyphButton = [&](int k, bool round, const QColor& c, Icon g) { add(k, round, c)->setGlyph(g); };
    auto textButton = [&](int k, bool round, const QColor& c, const QString& s, int px) {
        add(k, round, c)->setLabel(s, px);
    };
    using L = URLayouts;
    switch (layout.kind) {
    case L::Power: glyphButton(0, true, t.remotePower, Icon::power_settings_new); break;
    case L::Input: glyphButton(0, true, menu, Icon::input); break;
    case L::Mute: glyphButton(0, true, menu, Icon::volume_off); break;
    case L::Volume:
        glyphButton(0, false, menu, Icon::add);
        glyphButton(1, false, menu, Icon::remove);
        caption_ = QStringLiteral("VOL");
        break;
    case L::Page:
        glyphButton(0, false, menu, Icon::expand_less);
        glyphButton(1, false, menu, Icon::expand_more);
        caption_ = QStringLiteral("P");
        break;
    case L::Navigator:
        cardRadius_ = 15;
        // Added as up, right, OK, left, down, while the key positions are 0, 3, 4, 2, 1. place()
        // lists the cross's boxes in that same sequence, so a reordering here must be repeated
        // there.
        glyphButton(0, false, menu, Icon::expand_less);
        glyphButton(3, false, menu, Icon::chevron_right);
        textButton(4, false, menu, QStringLiteral("OK"), kKeyOkPx);
        glyphButton(2, false, menu, Icon::chevron_left);
        glyphButton(1, false, menu, Icon::expand_more);
        break;
    case L::Keypad:
        // The digit is also the key's position, so 0 comes last on the pad but reports the first
        // key of the group.
        for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) textButton(d, true, menu, QString::number(d), kKeyDigitPx);
        break;
    case L::KeypadFour:
        // Here the label is one more than the position: the button marked 1 reports key 0.
        for (int i = 0; i < 4; ++i) textButton(i, true, menu, QString::number(i + 1), kKeyDigitPx);
        break;
    case L::Alphabet: {
        const QColor colors[] = {t.remoteA, t.remoteB, t.remoteC, t.remoteD};
        for (int i = 0; i < 4; ++i) textButton(i, true, colors[i], QString(QChar('A' + i)), kKeyDigitPx);
        break;
    }
    case L::UpDownDoorWithPause:
        glyphButton(0, false, menu, Icon::arrow_upward);
        glyphButton(1, false, menu, Icon::pause);
        glyphButton(2, false, menu, Icon::arrow_downward);
        break;
    case L::LeftRightWithPause:
        // Back points to the leading edge, forward to the trailing one.
        glyphButton(0, false, menu, rtl ? Icon::arrow_forward : Icon::arrow_back);
        glyphButton(1, false, menu, Icon::pause);
        glyphButton(2, false, menu, rtl ? Icon::arrow_back : Icon::arrow_forward);
        break;
    case L::OpenCloseWithPause:
        textButton(0, false, menu, keyGroupText(texts::remoteOpen), kKeyBarTextPx);
        glyphButton(1, false, menu, Icon::pause);
        textButton(2, false, menu, keyGroupText(texts::remoteClose), kKeyBarTextPx);
        break;
    case L::OpenClose:
        textButton(0, false, menu, keyGroupText(texts::remoteOpen), kKeyBarTextPx);
        textButton(1, false, menu, keyGroupText(texts::remoteClose), kKeyBarTextPx);
        break;
    case L::EnableDisable:
        textButton(0, false, menu, keyGroupText(texts::remoteActivate), kKeyBarTextPx);
        textButton(1, false, menu, keyGroupText(texts::remoteDeactivate), kKeyBarTextPx);
        break;
    case L::OnOff:
        textButton(0, false, menu, keyGroupText(texts::remoteOn), kKeyBarTextPx);
        textButton(1, false, menu, keyGroupText(texts::remoteOff), kKeyBarTextPx);
        break;
    }
    // Gives the buttons and the card a geometry straight away; resizeEvent() works it out again
    // for each later size.
    place();
}

RemoteKeyButton* URLayoutView::add(int keyIndex, bool round, const QColor& color) {
    auto* b = new RemoteKeyButton(keyIndex, round, color, this);
    b->setEnabled(clickable_);
    connect(b, &RemoteKeyButton::keyPressed, this, [this, keyIndex](bool longPress) { report(keyIndex, longPress); });
    buttons_.push_back(b);
    return b;
}

void URLayoutView::report(int keyIndex, bool longPress) {
    // A damaged record may hold fewer keys than its kind draws.
    if (!clickable_ || !handler_ || keyIndex < 0 || std::size_t(keyIndex) >= layout_->keys.size()) return;
    // The handler gets a reference to the key inside the group itself, so what it changes there is
    // changed in the remote.
    handler_(layout_->keys[std::size_t(keyIndex)], longPress);
}

QSize URLayoutView::sizeHint() const {
    using L = URLayouts;
    switch (layout_->kind) {
    case L::Power:
    case L::Input:
    case L::Mute: return {kKeyRoundSide, kKeyRoundSide};
    case L::Volume:
    // Two squares of 70, two gaps of 10 and a caption of 20 make a column 180 high.
    case L::Page: return {kKeyColumnWidth, 2 * kKeyColumnWidth + 2 * kKeyColumnGap + kKeyCaptionHeight};
    case L::Navigator: return {150, 150};
    case L::Keypad: return {3 * kKeyRoundSide + 2 * kKeypadGap, 4 * kKeyRoundSide + 3 * kKeypadGap};
    case L::KeypadFour:
    case L::Alphabet: return {4 * kKeyRoundSide + 3 * kKeypadGap, kKeyRoundSide};
    default: return {240, kKeyBarHeight};
    }
}

void URLayoutView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void URLayoutView::place() {
    const int w = width(), h = height();
    using L = URLayouts;
    // Kinds that follow the text direction are drawn for left to right and
    // then mirrored.
    bool mirror = layoutDirection() == Qt::RightToLeft;
    std::vector<QRect> boxes;
    card_ = {};
    captionBox_ = {};
    switch (layout_->kind) {
    case L::Power:
    case L::Input:
    case L::Mute: boxes.push_back(rect()); break;
    case L::Volume:
    case L::Page: {
        // The two keys are squares as wide as the column, so a narrow view gets a shorter card: at
        // a width of 50 it is 2 * 50 + 20 + 20 = 140 high. The column is centred across the view
        // but starts at its top.
        const int cw = std::min(w, kKeyColumnWidth);
        const int x = (w - cw) / 2;
        boxes.push_back(QRect(x, 0, cw, cw));
        captionBox_ = QRect(x, cw + kKeyColumnGap, cw, kKeyCaptionHeight);
        boxes.push_back(QRect(x, cw + 2 * kKeyColumnGap + kKeyCaptionHeight, cw, cw));
        card_ = QRect(x, 0, cw, 2 * cw + 2 * kKeyColumnGap + kKeyCaptionHeight);
        break;
    }
    case L::Navigator: {
        // A cross of directions: the Right key stands at the right in every
        // language (as the right-to-left reading order has it).
        mirror = false;
        const int side = std::min(w, h);
        card_ = QRect((w - side) / 2, (h - side) / 2, side, side);
        const int third = side / 3;
        const int x0 = card_.x(), y0 = card_.y();
        boxes.push_back(QRect(x0 + third, y0, third, third));
        // Runs from right to left so that the boxes come out as right, OK, left, matching the
        // order in which the constructor added those buttons.
        for (int i = 2; i >= 0; --i) boxes.push_back(QRect(x0 + i * third, y0 + third, third, third));
        boxes.push_back(QRect(x0 + third, y0 + 2 * third, third, third));
        break;
    }
    case L::Keypad: {
        mirror = false;
        // The cell is the smallest of what the width allows, what the height allows and 50. With
        // 100 by 215 the width decides: (100 - 10) / 3 = 30. The lower bound of 1 keeps the boxes
        // from becoming empty or negative while the view is tiny.
        const int cell = std::max(1, std::min({(w - 2 * kKeypadGap) / 3, (h - 3 * kKeypadGap) / 4, kKeyRoundSide}));
        const int gw = 3 * cell + 2 * kKeypadGap, gh = 4 * cell + 3 * kKeypadGap;
        const int x0 = (w - gw) / 2, y0 = (h - gh) / 2;
        for (int i = 0; i < 9; ++i)
            boxes.push_back(QRect(x0 + (i % 3) * (cell + kKeypadGap), y0 + (i / 3) * (cell + kKeypadGap), cell, cell));
        boxes.push_back(QRect(x0 + cell + kKeypadGap, y0 + 3 * (cell + kKeypadGap), cell, cell));
        break;
    }
    case L::KeypadFour:
    case L::Alphabet: {
        mirror = false;
        const int cell = std::max(1, std::min({(w - 3 * kKeypadGap) / 4, h, kKeyRoundSide}));
        const int gw = 4 * cell + 3 * kKeypadGap;
        const int x0 = (w - gw) / 2, y0 = (h - cell) / 2;
        for (int i = 0; i < 4; ++i) boxes.push_back(QRect(x0 + i * (cell + kKeypadGap), y0, cell, cell));
        break;
    }
    default: {
        card_ = rect();
        const int n = int(buttons_.size());
        for (int i = 0; i < n; ++i) {
            // Each edge is computed from the full width, so rounding leaves neither a gap nor an
            // overlap: a width of 100 for three keys gives edges 0, 33, 66 and 100. Without
            // buttons the loop does not run, so nothing is divided by zero.
            const int x = w * i / n, next = w * (i + 1) / n;
            boxes.push_back(QRect(x, 0, next - x, h));
        }
        break;
    }
    }
    // Pairs buttons and boxes by position and stops at the shorter list. Mirroring reflects a box
    // within the view: in a bar 100 wide, the first box at x 0 with width 33 moves to x 67.
    for (std::size_t i = 0; i < buttons_.size() && i < boxes.size(); ++i)
        buttons_[i]->setGeometry(mirror ? QStyle::visualRect(Qt::RightToLeft, rect(), boxes[i]) : boxes[i]);
    if (mirror) {
        card_ = QStyle::visualRect(Qt::RightToLeft, rect(), card_);
        captionBox_ = QStyle::visualRect(Qt::RightToLeft, rect(), captionBox_);
    }
    update();
}

void URLayoutView::paintEvent(QPaintEvent*) {
    // The round kinds leave the card empty and need no background. For the others the card is
    // painted here, below the buttons, because child widgets are drawn after their parent.
    if (card_.isEmpty()) return;
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(keyOutline(t));
    QColor fill = t.flowMenuColor;
    if (!clickable_) fill.setAlphaF(fill.alphaF() * 0.45);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(card_).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius_, cardRadius_);
    if (!caption_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(16);
        f = fittedFont(f, caption_, captionBox_.width(), 8);
        p.setFont(f);
        QColor ink = t.textColor;
        if (!clickable_) ink.setAlphaF(0.38);
        p.setPen(ink);
        p.drawText(captionBox_, Qt::AlignCenter, caption_);
    }
}

// Turns the cells given by rowCells() into a line of views and stretches. Each view points into
// row.layouts, so after groups are added to or removed from the row the views must be built again.
// The returned layout has no parent yet; the caller has to add it to one.
QHBoxLayout* rowLine(URRow& row, const KeyHandler& handler, bool clickable, QWidget* parent,
                     std::vector<URLayoutView*>& views) {
    auto* line = new QHBoxLayout();
    line->setSpacing(0);
    int height = 0;
    const std::size_t first = views.size();
    for (const RowCell& cell : rowCells(row)) {
        // Units become stretch factors, which must not be negative.
        const int units = int(std::max<std::int64_t>(cell.units, 0));
        if (cell.layout < 0) {
            line->addStretch(units);
            continue;
        }
        URLayoutView* v = getWidget(row.layouts[std::size_t(cell.layout)], handler, clickable, parent);
        // With its width hint ignored, a view gets its width from the units and not from the size
        // its kind would like.
        v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        height = std::max(height, v->sizeHint().height());
        line->addWidget(v, units);
        views.push_back(v);
    }
    // Starts at the first view added by this call, because views may already hold those of earlier
    // rows, whose height is their own.
    for (std::size_t i = first; i < views.size(); ++i) views[i]->setMinimumHeight(height);
    return line;
}

}  // namespace mahal
