#pragma once
// The alarm panel's learned remotes and their learning.
//
// The page lists the remotes of the panel's last report, each with a delete
// button (after a question; the card stays until the board's next list).
// The refresh icon turns once and asks the board for its list; the add
// button opens the learning dialog. While the building records a scene
// these controls are not offered: their telegrams would become the scene's
// steps instead of reaching the board.
//
// The learning dialog puts the panel's board into learning and takes the
// key presses the board captures, from that board only: the arming key,
// then the disarming key of the same remote, then a test in which each of
// the two keys rocks its indicator for a second. Ok names the remote and
// stores it (which also ends learning); Cancel, the frame's close button
// and a press outside all end learning by the main board's system frame.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/security/security_page_parts.h"
#include "model/items/security/security.h"
#include "ui/images/images_list.h"

#include <QPushButton>
#include <QTimer>

class QVBoxLayout;
class QVariantAnimation;

namespace mahal {

class FitLabel;
class KnxDevice;

class RemotesTab : public SecurityPage {
    Q_OBJECT
public:
    RemotesTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId, QWidget* parent = nullptr);

    void refresh() override;

    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return add_; }
    struct Card {
        QWidget* card = nullptr;
        QPushButton* remove = nullptr;
        FitLabel* name = nullptr;
    };
    const std::vector<Card>& cards() const { return cards_; }
    // The refresh icon's turn, in degrees (0 at rest).
    int turn() const { return turn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Every card five times as wide as high, at the list's width now.
    void fitCardHeights();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    QPushButton* refresh_ = nullptr;
    QPushButton* add_ = nullptr;
    QVariantAnimation* turning_ = nullptr;
    int turn_ = 0;
    QVBoxLayout* list_ = nullptr;
    QWidget* listBody_ = nullptr;
    std::vector<Card> cards_;
};

// An indicator of the learning's test: a picture and a text that rock by 2
// degrees every 100 ms while it is set.
class RockingIndicator : public QPushButton {
    Q_OBJECT
public:
    RockingIndicator(const QString& name, ImagesList picture, const QString& text, QWidget* parent);
    void setRocking(bool rocking);
    bool rocking() const { return rocking_; }
    qreal angle() const { return angle_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ImagesList picture_;
    bool rocking_ = false;
    qreal angle_ = 0;
    QTimer swing_;
};

class RemoteAddDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    enum class Step { Enable, Disable, Finish };

    // Learns through ctx's boards' captured presses.
    RemoteAddDialog(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId);

    // min(window width, 250) × min(window height, 350).
    static QSize dialogSize(QSize window);

    Step step() const { return step_; }
    const SecurityRemote& remote() const { return remote_; }
    bool enableTest() const { return enableTestUntil_ > 0; }
    bool disableTest() const { return disableTestUntil_ > 0; }
    QLabel* instruction() const { return instruction_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    RockingIndicator* activationIndicator() const { return activation_; }
    RockingIndicator* deactivationIndicator() const { return deactivation_; }

    // One captured press, from the board that captured it.
    void captured(const KnxDevice& board, const Json& press);
    // Clears the test flags whose second has passed (by the program's clock).
    void tick();

private:
    void showStep();
    void store();
    void endLearning();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    Step step_ = Step::Enable;
    SecurityRemote remote_;
    qint64 enableTestUntil_ = 0;
    qint64 disableTestUntil_ = 0;
    bool ended_ = false;
    QTimer testTimer_;
    QLabel* instruction_ = nullptr;
    RockingIndicator* activation_ = nullptr;
    RockingIndicator* deactivation_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace mahal
