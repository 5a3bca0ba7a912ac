#pragma once
// The dots under a row of pages (an item's dialog, a guest's codes).
#include <QWidget>

namespace mahal {

// The dots under the pages: outlined, the current one filled and sliding to
// the next. A press on a dot shows its page.
class PageIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PageIndicator(int count, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return current_; }
    int count() const { return count_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void pageChosen(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int count_;
    int current_ = 0;
    double shown_ = 0;  // the filled dot's place, between two dots while it slides
};

}  // namespace mahal
