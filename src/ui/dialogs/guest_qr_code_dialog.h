#pragma once
// A guest profile's way in: a link to the web application carrying the
// profile's current guest code, shown as a QR code and copied on request,
// and on a second page the profile's active sessions, ended one by one or
// all at once. The pages are swiped (or chosen on their dots).
//
// A static profile's code changes only when the manager renews it (after a
// question); a dynamic one is renewed when the dialog opens, then every
// 170 s on the clock while it is open, and takes a code the server pushes
// over the broker for its own building user. Closing the dialog stops the
// renewal and leaves the broker's pushes to nobody.
#include "core/json.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QStackedWidget;
class QVariantAnimation;

namespace mahal {

class GuestCodes;
class PageIndicator;
class QrCodeView;

class GuestQrCodeDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr qint64 kRenewalMs = 170000;
    static constexpr int kRotationMs = 1500;

    // The profile's code and sessions are asked for with account; the codes
    // the broker pushes come through codes.
    GuestQrCodeDialog(const AccountClient& account, GuestCodes& codes, std::shared_ptr<Json> guest);
    ~GuestQrCodeDialog() override;

    bool isDynamic() const { return dynamic_; }
    QString link() const { return link_; }
    int page() const { return page_; }
    void showPage(int index);
    const std::vector<Json>& sessions() const { return sessions_; }

    void getCode(bool renew);
    void getActiveSessions();
    void removeSession(const Json& id);
    void clearSessions();
    // The renewal's tick: renews once the period has passed on the clock
    // since the dialog opened or last renewed. The dialog ticks every second.
    void renewalTick();
    bool renews() const { return renewal_.isActive(); }

    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* shareButton() const { return share_; }
    QrCodeView* code() const { return qr_; }
    QLabel* waitLabel() const { return wait_; }
    QPushButton* deleteAllButton() const { return deleteAll_; }
    QList<QPushButton*> sessionDeleteButtons() const;
    PageIndicator* indicator() const { return indicator_; }
    QStackedWidget* pages() const { return pages_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onRefresh();
    void setLink(const QString& link);
    void sessionsView();
    void turnRefresh(qreal degrees);

    AccountClient account_;
    GuestCodes& codes_;
    std::shared_ptr<Json> guest_;
    std::int64_t buildingUserId_ = 0;
    bool dynamic_ = false;
    QString link_;
    int page_ = 0;
    std::vector<Json> sessions_;
    QTimer renewal_;
    qint64 lastRenewalMs_ = 0;
    // Renewals this dialog asked for whose reply is still out: a code the
    // broker pushes is taken only meanwhile (anyone on the broker can push).
    int renewalsOut_ = 0;
    QVariantAnimation* rotation_ = nullptr;
    QPoint pressAt_;

    QPushButton* refresh_ = nullptr;
    QPushButton* share_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    PageIndicator* indicator_ = nullptr;
    QLabel* wait_ = nullptr;
    QrCodeView* qr_ = nullptr;
    QWidget* sessionList_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
};

}  // namespace mahal
