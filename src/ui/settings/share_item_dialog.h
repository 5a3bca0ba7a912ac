#pragma once
// Offering items of a source building.
//
// ShareItemItemSelectorDialog: the building's items ticked region by region
// (a region without items is not listed); Confirm makes the building's offer
// of the ticked items under a new share code, replacing an offer it had;
// Cancel changes nothing. Every opening draws a new code
// (ItemShareController::newShareCode).
//
// ShareItemDialog: the offer's code as a QR code and as a button that copies
// it. It follows the offer and closes when the offer is withdrawn.
#include "ui/dialogs/auto_height_dialog.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;

namespace mahal {

class Item;
class ItemShareController;
class QrCodeView;
class Session;
class UserMessages;

class ShareItemItemSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static QSize dialogSize(QSize window);  // 400 x 800, cut to the window

    // The building is the session's user's.
    ShareItemItemSelectorDialog(const Session& session, ItemShareController& controller, std::int64_t buildingId);

    const QString& shareCode() const { return code_; }
    const std::vector<std::shared_ptr<Item>>& selection() const { return selection_; }
    // The region headers (each opens its list) and every item's check box.
    const QList<QPushButton*>& regionHeaders() const { return headers_; }
    const QList<QCheckBox*>& checks() const { return checks_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPointer<ItemShareController> controller_;
    std::int64_t buildingId_;
    QString code_;
    std::vector<std::shared_ptr<Item>> selection_;
    QList<QPushButton*> headers_;
    QList<QCheckBox*> checks_;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class ShareItemDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    // The copied code is told through messages.
    ShareItemDialog(UserMessages& messages, ItemShareController& controller, std::int64_t buildingId);

    QrCodeView* qrCode() const { return qr_; }
    QPushButton* copyButton() const { return copy_; }
    void refresh();

private:
    UserMessages& messages_;
    QPointer<ItemShareController> controller_;
    std::int64_t buildingId_;
    QrCodeView* qr_ = nullptr;
    QPushButton* copy_ = nullptr;
};

}  // namespace mahal
