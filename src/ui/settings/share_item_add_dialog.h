#pragma once
// Receiving shared items into a destination building, in the three steps of
// ItemShareController: the share code typed or pasted and checked, a region
// (and a name) for every received item through ShareItemEditItemDialog, then
// the verification code the source building's manager was sent. Every state
// lives in the controller; the dialog shows it and calls it. Its close button
// resets the flow; a save that went through closes it.
//
// The action button is disabled while a step runs and released after 5 s
// whether or not an answer came (the timer lives on the controller, so it
// runs out harmlessly after the dialog has closed).
#include "ui/dialogs/auto_height_dialog.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace mahal {

class BusyIndicator;
class ExpandableSection;
class Item;
class ItemShareController;
class OtpField;
class Region;
class Session;

class ShareItemAddDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kReleaseMs = 5000;
    static constexpr int kButtonWidth = 80;

    // The destination building is the session's user's.
    ShareItemAddDialog(const Session& session, ItemShareController& controller, std::int64_t destinationBuildingId);

    QLineEdit* codeField() const { return code_; }
    QPushButton* pasteButton() const { return paste_; }
    ExpandableSection* listSection() const { return listSection_; }
    ExpandableSection* verifySection() const { return verifySection_; }
    OtpField* verifyField() const { return verify_; }
    QPushButton* actionButton() const { return action_; }
    // One edit button per received entry, in order.
    const QList<QPushButton*>& editButtons() const { return edits_; }

    void refresh();

protected:
    QWidget* initialFocus() const override;

private:
    void press();
    void fillList();

    const Session& session_;
    QPointer<ItemShareController> controller_;
    std::int64_t buildingId_;
    QLineEdit* code_ = nullptr;
    QPushButton* paste_ = nullptr;
    ExpandableSection* listSection_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<QPushButton*> edits_;
    ExpandableSection* verifySection_ = nullptr;
    OtpField* verify_ = nullptr;
    QPushButton* action_ = nullptr;
    BusyIndicator* busy_ = nullptr;
};

class ShareItemEditItemDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;

    // The entry of the item's id in the controller's received list.
    ShareItemEditItemDialog(const Session& session, ItemShareController& controller, std::shared_ptr<Item> item,
                            std::int64_t destinationBuildingId);

    QLineEdit* nameField() const { return name_; }
    QPushButton* regionButton() const { return region_; }
    QCheckBox* applyToAll() const { return all_; }
    QPushButton* confirmButton() const { return confirm_; }
    std::shared_ptr<Region> chosenRegion() const { return chosen_; }

    void chooseRegion(std::shared_ptr<Region> region);

private:
    void showRegion();

    const Session& session_;
    QPointer<ItemShareController> controller_;
    std::shared_ptr<Item> item_;
    std::int64_t buildingId_;
    std::shared_ptr<Region> chosen_;
    QLineEdit* name_ = nullptr;
    QPushButton* region_ = nullptr;
    QCheckBox* all_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace mahal
