#pragma once
// A guest profile's settings: its status (guests enter, do not, or wait for
// the manager's approval), the kind of its code (static or dynamic) and the
// longest time a guest stays active, in minutes. The choices change the
// record at once (the guest list holds it); the done button saves the whole
// record again. The reply "ok" closes the dialog, says so and runs onSaved;
// "ok" and "existing" also close the guest list beneath; any other answer
// closes this dialog alone; a failed request keeps it open.
#include "core/json.h"
#include "services/account_client.h"
#include "ui/dialogs/auto_height_dialog.h"

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;

namespace mahal {

class GuestSettingsDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;

    // The settings are saved with account.
    GuestSettingsDialog(const AccountClient& account, std::shared_ptr<Json> guest, std::int64_t buildingId,
                        std::function<void()> onSaved);

    void saveGuest();

    const std::shared_ptr<Json>& guest() const { return guest_; }
    QPushButton* doneButton() const { return done_; }
    // The options, left to right: active, deactive, admin approval; static,
    // dynamic.
    QList<QAbstractButton*> statusButtons() const;
    QList<QAbstractButton*> kindButtons() const;
    QPushButton* timeoutButton() const { return timeout_; }

private:
    QButtonGroup* toggle(QBoxLayout* into, const QStringList& options, int chosen, const QString& name);
    void showTimeout();
    void pickTimeout();

    AccountClient account_;
    std::shared_ptr<Json> guest_;
    std::int64_t buildingId_;
    std::function<void()> onSaved_;
    QPushButton* done_;
    QButtonGroup* status_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QPushButton* timeout_ = nullptr;
};

}  // namespace mahal
