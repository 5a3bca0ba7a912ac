#pragma once
// A swipe-to-confirm control, laid out left to right in every language: a
// round thumb dragged along a track to its end. Reaching the end calls
// onWaiting and shows a turning progress mark; setFinished(true) plays the
// completion (a tick on the thumb for a moment), then calls onFinish. Let
// go before the end, the thumb slides back.
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace mahal {

class SwipeConfirm : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Ready, Waiting, Completing };

    SwipeConfirm(const QString& text, QWidget* parent = nullptr);
    std::function<void()> onWaiting;
    std::function<void()> onFinish;

    void setFinished(bool finished);
    Phase phase() const { return phase_; }
    double position() const { return position_; }  // 0 at the start, 1 at the end
    QRect thumbRect() const;
    QSize sizeHint() const override { return {300, 60}; }
    QSize minimumSizeHint() const override { return {160, 60}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int travel() const;
    void slideBack();

    QString text_;
    Phase phase_ = Phase::Ready;
    double position_ = 0;
    bool dragging_ = false;
    int grabOffset_ = 0;
    double spin_ = 0;
    QVariantAnimation* slide_;
    QVariantAnimation* spinner_;
    QVariantAnimation* completion_;
};

}  // namespace mahal
