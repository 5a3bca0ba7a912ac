#pragma once
// The card lists of the online library (its tabs, home sections, dialogs and
// search), laid as fixed-size cards wrapping into rows in reading order:
//
// - MusicFlowLayout: the rows, centred (or from the start edge).
// - MusicCardFlow: one list's cards in that flow, or its placeholders while
//   the list is empty. A list can be thousands of records long, so a card is
//   a slot first: its widget is made only while the slot is near the part of
//   the flow its scroll area shows (half a screen above and below it), and
//   dropped again once it is well out of it (a screen and a half), unless it
//   holds the keyboard or a press. A card made again is made by the same
//   maker, from the same record, so it shows what it showed before. A flow
//   in no scroll area makes every card.
//
//     flow->addCard([song, width] { return new MusicFirstCardWidget({.id = song.id, ...,
//                                                                    .windowWidth = width}); });
//     flow->count();          // the list's cards, made or not
//     flow->cards();          // the ones made now, in the list's order
//     flow->showCard(40);     // scrolls card 40 into sight and makes it
//
// Every slot takes the size of the first card made of its kind (a list of
// one kind of card: kind 0), the first card of a kind being made as it is
// added; a card that comes out another size takes its own.
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractScrollArea;

namespace mahal {

class MusicFlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit MusicFlowLayout(QWidget* parent = nullptr, int spacing = 10);
    ~MusicFlowLayout() override;

    // Rows centred in the width (true) or laid from the start edge.
    void setCentred(bool centred);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

Q_SIGNALS:
    // The items took their places (setGeometry).
    void arranged();

private:
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    bool centred_ = true;
    mutable int cachedWidth_ = -1, cachedHeight_ = 0;
};

class MusicCardFlow : public QWidget {
    Q_OBJECT
public:
    // Makes a card of the list (without a parent: the flow takes it).
    using Maker = std::function<QWidget*()>;

    explicit MusicCardFlow(QWidget* parent = nullptr, int spacing = 10);
    ~MusicCardFlow() override;

    // Adds a card of the list, made by make while near the view; the first
    // one takes the placeholders away.
    void addCard(Maker make, int kind = 0);
    // Adds a card made already; the flow holds it as long as the list.
    void addCard(QWidget* card);
    // Shows count placeholders (made by make) in place of the cards.
    void showPlaceholders(int count, const std::function<QWidget*(QWidget* parent)>& make);
    // Takes every card and placeholder away.
    void clear();

    // The list's cards, made or not.
    int count() const { return int(slots_.size()); }
    // The cards made now, in the list's order.
    QList<QWidget*> cards() const;
    // Card index when made now, else null.
    QWidget* card(int index) const;
    // Scrolls card index into the view (when in a scroll area) and makes it.
    QWidget* showCard(int index);
    // Where card index lies in the flow (an empty rectangle before the
    // flow is laid out).
    QRect cardRect(int index) const;

    QList<QWidget*> placeholders() const { return placeholders_; }
    bool showsPlaceholders() const { return !placeholders_.isEmpty(); }
    MusicFlowLayout* flow() const { return flow_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Slot;
    class SlotItem;
    void appendSlot(std::unique_ptr<Slot> slot);
    void make(Slot& slot);
    void drop(Slot& slot);
    void dropWidgets(QList<QWidget*>& widgets);
    // Makes the slots near the view, drops the ones far out of it.
    void updateMade();
    void watchScrollArea();
    QRect viewRect() const;

    MusicFlowLayout* flow_;
    std::vector<std::unique_ptr<Slot>> slots_;
    QList<QWidget*> placeholders_;
    std::map<int, QSize> kindSizes_;
    QPointer<QAbstractScrollArea> area_;
    QList<QPointer<QWidget>> watched_;
    bool updating_ = false;
};

}  // namespace mahal
