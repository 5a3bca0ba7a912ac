#pragma once
// The library's carousel: pages side by side, each pageWidth wide (350 by
// default) in a strip 200 high, the current page in the middle and its
// neighbours showing at the sides, endless (after the last page comes the
// first). Every 4 s it steps to the next page with an 800 ms slide, from
// the end edge towards the start edge of the reading direction.
//
//     auto* c = new MusicCarousel(parent);
//     c->setPages({cardA, cardB, cardC});   // takes them
//
// Its time is mahal::Clock's: the timer only asks tick() to look, and tests
// move the clock and call tick(). A carousel of one page (the placeholder)
// does not move.
#include <QList>
#include <QTimer>
#include <QWidget>

namespace mahal {

class MusicCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    static constexpr int kPageWidth = 350;
    static constexpr qint64 kStepMs = 4000;
    static constexpr qint64 kSlideMs = 800;

    explicit MusicCarousel(QWidget* parent = nullptr);

    // The pages, in order; the carousel takes them and starts at the first.
    void setPages(const QList<QWidget*>& pages);
    const QList<QWidget*>& pages() const { return pages_; }
    int currentPage() const { return current_; }
    // 0 while resting, up to 1 during a slide to the next page.
    double slideFraction() const { return slide_; }
    bool sliding() const { return sliding_; }
    // Where page i is now, in the carousel's coordinates.
    QRect pageRect(int i) const;
    // Looks at the clock: starts a slide 4 s after the last one ended, moves
    // it along, and ends it 800 ms on.
    void tick();
    const QTimer& timer() const { return timer_; }

    QSize sizeHint() const override { return {kPageWidth, kHeight}; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void place();
    void schedule();

    QList<QWidget*> pages_;
    int current_ = 0;
    double slide_ = 0;
    bool sliding_ = false;
    qint64 restSince_ = 0;   // when the last slide ended (or the pages came)
    qint64 slideSince_ = 0;  // when the running slide began
    QTimer timer_;
};

}  // namespace mahal
