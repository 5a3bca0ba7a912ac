#pragma once
// The dimmer's control: its title, its brightness and a switch. It follows
// the board's reports (the item refreshes it) and sends on/off through the
// item; it holds the item weakly, so a view outliving its item is inert.

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QSlider;

namespace mahal {

class Dimmer;

class DimmerView : public QWidget {
    Q_OBJECT
public:
    DimmerView(const std::shared_ptr<Dimmer>& dimmer, QWidget* parent = nullptr);

    // Shows the item's current state.
    void refresh();

private:
    std::weak_ptr<Dimmer> dimmer_;
    QLabel* title_ = nullptr;
    QSlider* brightness_ = nullptr;
    QCheckBox* power_ = nullptr;
};

}  // namespace mahal
