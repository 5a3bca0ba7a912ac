/*
 * Takes a numeric code from buttons or the keyboard and hands it to a callback. Both ways in meet
 * in pressDigit(), deleteLast() and submit(), which work on one text. An edit ends in changed(),
 * which works out whether the text is complete, refreshes the display, shows or hides the submit
 * button and emits textChanged. The buttons paint themselves and refuse the focus, so that keys
 * keep reaching the pad.
 */
#include "ui/widgets/keypad.h"

#include "core/log/categories.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;

// Works on its own copy, so the caller's text keeps its spaces.
QString withoutSpaces(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

// The value of a typed decimal digit in any script, or -1.
int digitOf(const QString& typed) {
    // A key that types nothing gives an empty text, so this has to come before at(0).
    if (typed.size() != 1) return -1;
    const QChar c = typed.at(0);
    // Turns away other number characters, such as a superscript two.
    if (c.category() != QChar::Number_DecimalDigit) return -1;
    const int v = c.digitValue();
    return v >= 0 && v <= 9 ? v : -1;
}

}  // namespace

KeypadButton::KeypadButton(Sign sign, const QString& digit, const ThemeManager& theme, QWidget* parent)
    : QPushButton(digit, parent), sign_(sign), theme_(theme) {
    setFixedSize(m.keypadButton, m.keypadButton);
    setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the pad
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(m.keypadDigitPx);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void KeypadButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in by a pixel, since half of the 1.5 wide outline falls outside the ellipse's edge and
    // would be cut off at the widget's rim.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme_.keypadActionBorder);
        p.drawEllipse(box);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(sign_ == Sign::Digit ? theme_.keypadDigitBorder : theme_.keypadActionBorder, 1.5));
    p.drawEllipse(box);
    p.setPen(theme_.textColor);
    if (sign_ == Sign::Digit) {
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The signs, drawn in a square of the icon's size in the middle.
    const double s = m.keypadIcon;
    // The points of both signs are fractions of s from this corner, so they scale with the icon's
    // size.
    const QPointF o((width() - s) / 2.0, (height() - s) / 2.0);
    p.setPen(QPen(theme_.textColor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (sign_ == Sign::Submit) {
        QPainterPath tick;
        tick.moveTo(o + QPointF(s * 0.16, s * 0.52));
        tick.lineTo(o + QPointF(s * 0.40, s * 0.75));
        tick.lineTo(o + QPointF(s * 0.86, s * 0.28));
        p.drawPath(tick);
        return;
    }
    // Backspace: a tag pointing left with a cross in it.
    QPainterPath tag;
    tag.moveTo(o + QPointF(s * 0.05, s * 0.5));
    tag.lineTo(o + QPointF(s * 0.32, s * 0.2));
    tag.lineTo(o + QPointF(s * 0.95, s * 0.2));
    tag.lineTo(o + QPointF(s * 0.95, s * 0.8));
    tag.lineTo(o + QPointF(s * 0.32, s * 0.8));
    tag.closeSubpath();
    p.setPen(QPen(theme_.textColor, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tag);
    p.drawLine(o + QPointF(s * 0.47, s * 0.36), o + QPointF(s * 0.75, s * 0.64));
    p.drawLine(o + QPointF(s * 0.75, s * 0.36), o + QPointF(s * 0.47, s * 0.64));
}

// The length covers the whole text, prefix included: with a length of 11 and the prefix "09", nine
// digits are left to type. A negative length becomes 0. The protected part is the prefix without
// its spaces, so a blank prefix protects nothing.
Keypad::Keypad(std::function<void(const QString&)> submit, int length, const QString& prefix,
               const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), submitCallback_(std::move(submit)), length_(qMax(0, length)), prefix_(prefix),
      protected_(withoutSpaces(prefix)) {
    setObjectName(QStringLiteral("keypad"));
    setLayoutDirection(Qt::LeftToRight);  // a phone's pad, in every language
    setFocusPolicy(Qt::StrongFocus);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.blockGap);
    display_ = new FitLabel(QString(), m.keypadTextPx, this);
    display_->setObjectName(QStringLiteral("keypadText"));
    display_->setAlignment(Qt::AlignCenter);
    display_->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(theme.textColor)));
    display_->setMinimumHeight(QFontMetrics(display_->font()).height() + m.tight);
    col->addStretch(1);
    col->addWidget(display_);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(m.gap, 0, m.gap, 0);
    grid->setHorizontalSpacing(m.gap);
    grid->setVerticalSpacing(m.gap);
    for (int d = 0; d <= 9; ++d) {
        auto* b = new KeypadButton(KeypadButton::Sign::Digit, QString::number(d), theme, this);
        b->setObjectName(QStringLiteral("digit%1").arg(d));
        connect(b, &QPushButton::clicked, this, [this, d] { pressDigit(d); });
        digits_[d] = b;
        // Digit 5 lands in row 1, column 1. Zero is left out because the same sum would give it
        // column -1; it goes between submit and delete further down.
        if (d > 0) grid->addWidget(b, (d - 1) / 3, (d - 1) % 3, Qt::AlignCenter);
    }
    submit_ = new KeypadButton(KeypadButton::Sign::Submit, QString(), theme, this);
    submit_->setObjectName(QStringLiteral("submit"));
    QSizePolicy keep = submit_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    submit_->setSizePolicy(keep);
    connect(submit_, &QPushButton::clicked, this, &Keypad::submit);
    delete_ = new KeypadButton(KeypadButton::Sign::Delete, QString(), theme, this);
    delete_->setObjectName(QStringLiteral("delete"));
    connect(delete_, &QPushButton::clicked, this, &Keypad::deleteLast);
    grid->addWidget(submit_, 3, 0, Qt::AlignCenter);
    grid->addWidget(digits_[0], 3, 1, Qt::AlignCenter);
    grid->addWidget(delete_, 3, 2, Qt::AlignCenter);
    col->addLayout(grid);
    col->addStretch(1);

    // Has to come after the widgets are made, since changed() uses both the display and the submit
    // button.
    reset();
}

Keypad::~Keypad() {
    // What was typed may be a password: nothing of it stays behind.
    text_.fill(QChar(0));
}

void Keypad::reset() {
    text_.fill(QChar(0));
    text_ = protected_.isEmpty() ? QStringLiteral(" ") : protected_;
    changed();
}

void Keypad::pressDigit(int digit) {
    if (digit < 0 || digit > 9) return;
    // The placeholder space does not count towards the length, so it never takes a digit's place.
    // A digit typed into a full text is dropped, yet changed() still runs and emits textChanged
    // with the same text.
    if (withoutSpaces(text_).size() < length_) {
        text_.remove(QLatin1Char(' '));
        text_.append(QChar(u'0' + digit));
    }
    changed();
}

void Keypad::deleteLast() {
    if (withoutSpaces(text_).isEmpty()) return;  // only the placeholder
    // With the prefix "09", two deletes take "0912" back to "09", and a third removes nothing.
    // Without a prefix, deleting the only digit leaves an empty text, at which the check above
    // then stops.
    if (text_.size() > protected_.size()) text_.chop(1);
    changed();
}

// Completeness is not checked here: the button is hidden until the text is complete, and the Enter
// key tests complete_ first. Another caller hands over the text as it stands, even the
// placeholder.
void Keypad::submit() {
    if (submitCallback_) submitCallback_(text_);
}

void Keypad::setMasked(bool masked) {
    masked_ = masked;
    // Only the display changes, so textChanged is not emitted.
    display_->setText(shownText());
}

QString Keypad::shownText() const {
    if (!masked_) return text_;
    QString shown = text_;
    // Spaces stay as they are, so the placeholder does not look like a typed digit; "0912" shows
    // as four dots.
    for (QChar& c : shown)
        if (c != QLatin1Char(' ')) c = QChar(0x25CF);
    return shown;
}

void Keypad::changed() {
    // The second test matters for a length of 0, where the placeholder's count of 0 matches and
    // only its space keeps the text incomplete.
    complete_ = withoutSpaces(text_).size() == length_ && !text_.contains(QLatin1Char(' '));
    display_->setText(shownText());
    submit_->setVisible(complete_);
    Q_EMIT textChanged(text_);
}

void Keypad::keyPressEvent(QKeyEvent* e) {
    try {
        switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            deleteLast();
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (complete_) {
                submit();
                e->accept();
                return;
            }
            // Leads to the ignore() at the end, which lets the parent widget have the key.
            break;
        default:
            if (const int d = digitOf(e->text()); d >= 0) {
                pressDigit(d);
                e->accept();
                return;
            }
        }
    } catch (const std::exception& ex) {
        // The submit callback and the slots of textChanged run inside this try, and an exception
        // must not travel through Qt's event handling. The key then counts as not handled.
        qCWarning(lcUiWidgets) << "keypad key not handled:" << ex.what();
    }
    e->ignore();
}

void Keypad::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Without this, typed digits would not reach the pad until the user gave it the focus.
    setFocus(Qt::OtherFocusReason);
}

}  // namespace mahal
