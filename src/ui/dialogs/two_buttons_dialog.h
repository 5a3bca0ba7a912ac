#pragma once
// A question with two labelled answers on a dark card over the whole
// window, laid out right to left in every language. Either answer closes
// the dialog, then reports which; a tap anywhere else (the question too)
// closes it without an answer.
#include "ui/widgets/dialog_stack.h"

#include <functional>

class QLabel;
class QPushButton;

namespace mahal {

enum class TwoButtons { Button1, Button2 };
// "TwoButtons.Button1", "TwoButtons.Button2".
QString toString(TwoButtons value);

class TwoButtonsDialog : public DialogOverlay {
    Q_OBJECT
public:
    TwoButtonsDialog(const QString& question, const QString& firstLabel, const QString& secondLabel,
                     std::function<void(TwoButtons)> result);

    // (window width − 40) × min(window height ÷ 3, 150).
    static QSize cardSize(QSize window);

    QWidget* card() const { return card_; }
    QLabel* question() const { return question_; }
    QPushButton* firstButton() const { return first_; }
    QPushButton* secondButton() const { return second_; }

protected:
    QRect dialogArea() const override { return {}; }
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* card_;
    QLabel* question_;
    QPushButton* first_;
    QPushButton* second_;
};

}  // namespace mahal
