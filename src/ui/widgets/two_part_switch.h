#pragma once
// A switch of two parts side by side, in reading order: the first shows a
// caption, the second a cross; the chosen part is filled with its own
// colour, the other grey, both with white text, and the two outer ends are
// curved. A press on a part chooses it.
//
//     auto* sw = new TwoPartSwitch(say(texts::general), t.logToggleOn, t.logToggleOff, parent);
//     sw->setFirstChosen(isPublic);
//     connect(sw, &TwoPartSwitch::changed, this, [](bool first) { ... });
#include <QColor>
#include <QWidget>

class QPushButton;

namespace mahal {

class TwoPartSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstWidth = 70, kSecondWidth = 50, kRadius = 20;

    TwoPartSwitch(const QString& caption, const QColor& firstColor, const QColor& secondColor, QWidget* parent);

    QPushButton* first() const { return first_; }
    QPushButton* second() const { return second_; }
    bool firstChosen() const { return firstChosen_; }
    // Shows the choice; nothing is signalled.
    void setFirstChosen(bool on);

Q_SIGNALS:
    // A press chose a part.
    void changed(bool firstChosen);

protected:
    void changeEvent(QEvent* e) override;

private:
    void restyle();

    QColor firstColor_, secondColor_;
    QPushButton* first_;
    QPushButton* second_;
    bool firstChosen_ = true;
};

}  // namespace mahal
