#pragma once
// The guest list of one building: a tile per guest profile, in the server's
// order, and an add button that opens the user editor on a blank record for
// a new profile. A tap on a tile opens the profile's QR code dialog, its
// settings button the guest settings, its delete button asks before the
// profile is removed. The list loads when it opens and after every change;
// a failed load changes nothing.
//
// The records are held shared: the settings dialog edits the one it was
// opened on in place, and a reload gives the list new ones.
#include "core/json.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPushButton>

class QGridLayout;

namespace mahal {

class Building;
class GuestCodes;
class Session;
struct ShellContext;
class UsersService;

// One guest profile's tile: the user picture, then a row with the delete
// button, the name and the settings button.
class GuestView : public QPushButton {
    Q_OBJECT
public:
    GuestView(const AccountClient& account, UsersService& users, GuestCodes& codes, std::shared_ptr<Json> guest,
              std::function<void()> reload, std::int64_t buildingId, QWidget* parent);

    const std::shared_ptr<Json>& guest() const { return guest_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* settingsButton() const { return settings_; }
    QLabel* picture() const { return picture_; }

    void showDeleteUserDialog();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    AccountClient account_;
    UsersService& users_;
    GuestCodes& codes_;
    std::shared_ptr<Json> guest_;
    std::function<void()> reload_;
    std::int64_t buildingId_;
    QLabel* picture_;
    QPushButton* delete_;
    QPushButton* settings_;
};

class GuestManagerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    GuestManagerDialog(ShellContext& ctx, Building& building);

    // At most 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    // Loads the guest records again and redraws.
    void getGuests();

    std::int64_t buildingId() const { return buildingId_; }
    const std::vector<std::shared_ptr<Json>>& guests() const { return guests_; }
    QList<GuestView*> tiles() const { return tiles_; }
    QPushButton* addButton() const { return add_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void usersView();
    void layOut();

    AccountClient account_;
    const Session& session_;
    UsersService& users_;
    GuestCodes& codes_;
    std::int64_t buildingId_;
    std::vector<std::shared_ptr<Json>> guests_;
    QList<GuestView*> tiles_;
    QPushButton* add_;
    QWidget* body_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

}  // namespace mahal
