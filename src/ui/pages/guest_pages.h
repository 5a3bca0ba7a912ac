#pragma once
// The two pages a guest lands on when the building page is not open to them:
// "/guestWaiting" while the building's manager has not approved the guest,
// and "/guestExpired" once the guest's access is over. Static, Persian only,
// nothing to press and no way back: only the guest login leads away.
#include <QWidget>

class QLabel;

namespace mahal {

struct ShellContext;

class GuestWaitingPage : public QWidget {
    Q_OBJECT
public:
    explicit GuestWaitingPage(ShellContext& ctx, QWidget* parent = nullptr);
};

class GuestExpirePage : public QWidget {
    Q_OBJECT
public:
    explicit GuestExpirePage(ShellContext& ctx, QWidget* parent = nullptr);
    // The blocked picture: half the page each way, at most 400.
    static QSize pictureSize(const QSize& page);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* picture_ = nullptr;
};

}  // namespace mahal
