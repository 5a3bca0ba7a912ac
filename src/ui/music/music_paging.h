#pragma once
// The paging of the library's lists, shared by its tabs and dialogs (their
// cards sit in a MusicCardFlow, music_card_flow.h):
//
// - MusicPaging: asks a list's pages one at a time, as its scroll area
//   needs them: the next page while the content does not fill the area
//   (so a first page that fits a large window is followed by the next),
//   and when the area is scrolled to its very end (the wheel, the bar, the
//   End key); nothing once the list has ended; the spinner while a further
//   page loads. Each new list (a new order) is a new generation: a request
//   of an older one finishes into nothing.
//
//     auto records = std::make_shared<PaginateModel<Song>>();  // one per generation
//     paging = new MusicPaging(scroll, {
//         .ended = [this] { return records->isEnded; },
//         .loadNext = [this](std::uint64_t g) {
//             auto held = records;  // the request keeps its own list alive
//             MusicManager::getSongs(sort, {.searchModel = held.get(), .owner = this},
//                                    [this, g, held](std::vector<Song> page) {
//                                        if (paging->isCurrent(g)) addCards(page);
//                                        paging->finished(g);
//                                    });
//         }}, this);
//     paging->setSpinner(spinner);
//     paging->restart();                     // the first page
//     ...  // a new order: records = new list, flow->clear(), paging->restart()
#include "ui/music/music_card_flow.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QScrollArea;

namespace mahal {

class MusicPaging : public QObject {
    Q_OBJECT
public:
    struct Source {
        // The list's end mark (an empty page came).
        std::function<bool()> ended{};
        // Asks the next page of the list of that generation; finished(g)
        // must follow when the request has ended, whatever its outcome.
        std::function<void(std::uint64_t generation)> loadNext{};
    };

    MusicPaging(QScrollArea* area, Source source, QObject* parent = nullptr);

    // Shown while a further page (not the first) loads.
    void setSpinner(QWidget* spinner);
    // A new list: the next generation, nothing loading; asks its first page.
    void restart();
    // Stops asking (the screen is going); a running request finishes into nothing.
    void stop();

    std::uint64_t generation() const { return generation_; }
    bool isCurrent(std::uint64_t generation) const { return generation == generation_ && !stopped_; }
    bool isLoading() const { return loading_; }
    // Pages asked in this generation.
    int pagesAsked() const { return asked_; }
    // Whether the area shows its content's very end (or the content does not
    // fill it).
    bool atEnd() const;

    // The request of that generation has ended; then, while the end is in
    // sight, the next page.
    void finished(std::uint64_t generation);
    // Asks the next page when the end is in sight, nothing loads and the
    // list has not ended.
    void check();

Q_SIGNALS:
    void loadingChanged(bool loading);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void setLoading(bool on);
    void checkSoon();

    QPointer<QScrollArea> area_;
    Source source_;
    QPointer<QWidget> spinner_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    bool stopped_ = false;
    bool checkQueued_ = false;
    int asked_ = 0;
};

}  // namespace mahal
