#pragma once
// One building's card on the dashboard: the main board's connection mark,
// the name, a ticket mark and an arrow that unfolds the building's id,
// manager and serial. A press anywhere else on the card opens the
// building, or warns when the user may not open it. The card paints its
// fixed look from the theme (its tile, its arrow), with no style sheet of
// its own or of the widget holding it.
#include <QPixmap>
#include <QPushButton>
#include <QVariantAnimation>

#include <cstdint>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mahal {

struct ShellContext;
class Building;

// A board's connection state as a coloured dot (local, Internet, none).
class ConnectionMark : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionMark(QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

class BuildingView : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kArrowMs = 200;

    BuildingView(ShellContext& ctx, Building* building, QWidget* parent = nullptr);

    std::int64_t buildingId() const { return id_; }
    bool isExpanded() const { return expanded_; }
    QPushButton* arrowButton() const { return arrow_; }
    QLabel* nameLabel() const { return name_; }
    ConnectionMark* connectionMark() const { return mark_; }
    // The ticket mark; none until the building first has a new ticket.
    QLabel* ticketMark() const { return ticket_; }
    // The unfolded rows; none until the card is first unfolded.
    QWidget* details() const { return details_; }
    // The values of the unfolded rows: id, manager, serial.
    QStringList detailValues() const;

    // The press on the card.
    void open();
    void toggle();
    // Reads the building again (name, marks, values).
    void refresh();

    // The card's size is its content's, not a button's.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The tile under the card's rows (none while unfolded).
    void paintEvent(QPaintEvent*) override;

private:
    void setArrowTurn(double turns);
    void makeDetails();
    void makeTicketMark();
    // Id, manager and serial as the building gives them now.
    QStringList currentValues() const;
    Building* building() const;

    ShellContext& ctx_;
    std::int64_t id_;
    bool expanded_ = false;
    ConnectionMark* mark_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* ticket_ = nullptr;
    QPushButton* arrow_ = nullptr;
    QWidget* details_ = nullptr;
    QVBoxLayout* col_ = nullptr;
    QHBoxLayout* titleRow_ = nullptr;
    QList<QLabel*> values_;
    QVariantAnimation turn_;
    QPixmap arrowPicture_;
    double arrowTurn_ = -1;
};

}  // namespace mahal
