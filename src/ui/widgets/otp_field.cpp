/*
 * Gathers a numeric code of up to kLength digits and paints it as a row of cells. Key presses and
 * input method commits both go through insert(), which filters the text and appends to code_, the
 * one state that painting and the signals share. There is no cursor: digits go in at the end and
 * Backspace takes the last one off. A change of code_ asks for a repaint and emits codeChanged.
 */
#include "ui/widgets/otp_field.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "services/mobile_input.h"
#include "ui/theme/theme_manager.h"

namespace mahal {

namespace {
constexpr int kCell = 56;
constexpr int kWidth = 400;
}  // namespace

OtpField::OtpField(const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), cell_(theme.codeCell), border_(theme.codeBorder), activeBorder_(theme.accent),
      digit_(theme.codeDigit), disabledDigit_(theme.codeDigitDisabled), radius_(theme.metrics.fieldRadius),
      digitPt_(theme.metrics.codePt) {
    setObjectName(QStringLiteral("codeField"));
    // Five cells of 56 take 280 of the 400, which leaves 120 for four gaps of 30. The 4 extra
    // pixels of height give the 2-pixel outline of the active cell room above and below.
    setFixedSize(kWidth, kCell + 4);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setLayoutDirection(Qt::LeftToRight);
    setInputMethodHints(Qt::ImhDigitsOnly);
}

void OtpField::clear() {
    if (code_.isEmpty()) return;
    code_.clear();
    update();
    Q_EMIT codeChanged(code_);
}

// Takes a text of any length: characters other than 0 to 9 and digits past the fifth are dropped,
// and the signals go out once for the whole text, not once for each digit.
void OtpField::insert(const QString& text) {
    bool changed = false;
    for (QChar c : asciiDigits(text)) {
        if (c < u'0' || c > u'9' || code_.size() >= kLength) continue;
        code_.push_back(c);
        changed = true;
    }
    if (!changed) return;
    update();
    Q_EMIT codeChanged(code_);
    // Comes after codeChanged. A digit typed into a full field changes nothing, so completed is
    // not repeated until a digit has been removed and typed again.
    if (code_.size() == kLength) Q_EMIT completed(code_);
}

void OtpField::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) {
        if (!code_.isEmpty()) {
            code_.chop(1);
            update();
            Q_EMIT codeChanged(code_);
        }
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        return;
    }
    if (!e->text().isEmpty()) {
        insert(e->text());
        return;
    }
    // Keys without text, such as the arrows, are left to the base class, so a parent widget can
    // still act on them.
    QWidget::keyPressEvent(e);
}

void OtpField::inputMethodEvent(QInputMethodEvent* e) { insert(e->commitString()); }

QVariant OtpField::inputMethodQuery(Qt::InputMethodQuery q) const {
    if (q == Qt::ImHints) return int(Qt::ImhDigitsOnly);
    return QWidget::inputMethodQuery(q);
}

void OtpField::mousePressEvent(QMouseEvent*) { setFocus(Qt::MouseFocusReason); }

void OtpField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The cells spread over the width (a field made narrower keeps them whole).
    const int gap = qMax(2, (width() - kLength * kCell) / (kLength - 1));
    QFont f = font();
    f.setPointSize(digitPt_);
    p.setFont(f);
    for (int i = 0; i < kLength; ++i) {
        // The half pixel puts a one-pixel outline on pixel centres, so it stays sharp under
        // antialiasing. With a gap of 30 the second cell starts at 86.5.
        const QRectF r(i * (kCell + gap) + 0.5, 2.5, kCell - 1, kCell - 1);
        QPainterPath path;
        path.addRoundedRect(r, radius_, radius_);
        p.fillPath(path, isEnabled() ? cell_ : cell_.darker(150));
        // The active cell is the next one to fill: with three digits in, it is index 3. When the
        // code is full, the minimum keeps it on the last cell, index 4.
        const bool active = hasFocus() && i == qMin(int(code_.size()), kLength - 1);
        p.setPen(QPen(active ? activeBorder_ : border_, active ? 2 : 1));
        p.drawPath(path);
        if (i < code_.size()) {
            p.setPen(isEnabled() ? digit_ : disabledDigit_);
            p.drawText(r, Qt::AlignCenter, QString(code_.at(i)));
        }
    }
}

}  // namespace mahal
