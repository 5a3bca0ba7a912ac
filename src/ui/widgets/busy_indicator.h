#pragma once
// A circular progress indicator: a rotating arc, animated only while shown.
#include "ui/theme/theme_manager.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace mahal {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    // size: one of the theme's (ThemeMetrics::busyInline, busyBlock, busyPage).
    BusyIndicator(ThemeMetrics::Busy size, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer timer_;
    int angle_ = 0;
    int stroke_;
    QColor color_;
};

}  // namespace mahal
