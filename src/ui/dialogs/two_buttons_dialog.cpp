/*
 * Shows a question above two answer buttons on a card centred in the overlay. The constructor
 * builds both buttons through one helper, so they differ only in label, object name and the value
 * they report. No layout holds the card itself; resizeEvent() places it anew whenever the overlay
 * changes size.
 */
#include "ui/dialogs/two_buttons_dialog.h"

#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;

class QuestionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only the fill is wanted; the painter's default pen would add an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(DialogOverlay::theme().questionCard);
        p.drawRoundedRect(rect(), m.compactRadius, m.compactRadius);
    }
};

}  // namespace

QString toString(TwoButtons value) {
    return value == TwoButtons::Button1 ? QStringLiteral("TwoButtons.Button1") : QStringLiteral("TwoButtons.Button2");
}

QSize TwoButtonsDialog::cardSize(QSize window) {
    // With a margin of 20 on each side, a window of 360 × 600 gives 320 × 150, and one 300 high
    // gives a height of 100. The lower bound stops a window narrower than its margins from giving
    // a negative width.
    return {qMax(0, window.width() - 2 * m.blockGap), qMin(window.height() / 3, 150)};
}

TwoButtonsDialog::TwoButtonsDialog(const QString& question, const QString& firstLabel, const QString& secondLabel,
                                   std::function<void(TwoButtons)> result)
    : DialogOverlay(m.questionBlur) {
    setObjectName(QStringLiteral("twoButtonsDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = theme();
    card_ = new QuestionCard(this);
    card_->setObjectName(QStringLiteral("questionCard"));
    auto* col = page::column(card_, 0, QMargins());
    question_ = page::plainLabel(
        question, card_,
        {.color = t.textColor, .align = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, .wrap = true});
    question_->setObjectName(QStringLiteral("question"));
    auto* questionBox = new QVBoxLayout();
    questionBox->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    questionBox->addWidget(question_);
    // The stretch gives the question the spare height, while the buttons below keep their own.
    col->addLayout(questionBox, 1);
    // The helper captures by reference, as it runs only inside the constructor. The click handlers
    // outlive it and therefore copy result and value.
    const auto answer = [&](const QString& label, const char* name, TwoButtons value) {
        auto* b = new QPushButton(label, card_);
        b->setObjectName(QString::fromLatin1(name));
        t.applyButton(b, t.simpleButtonStyle);
        auto* box = new QVBoxLayout();
        box->setContentsMargins(m.rowGap, m.rowGap, m.rowGap, m.rowGap);
        box->addWidget(b);
        col->addLayout(box);
        connect(b, &QPushButton::clicked, this, [this, result, value] {
            closeThen([result, value] {
                if (result) result(value);
            });
        });
        return b;
    };
    first_ = answer(firstLabel, "firstButton", TwoButtons::Button1);
    second_ = answer(secondLabel, "secondButton", TwoButtons::Button2);
}

void TwoButtonsDialog::resizeEvent(QResizeEvent* e) {
    DialogOverlay::resizeEvent(e);
    const QSize s = cardSize(size());
    card_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace mahal
