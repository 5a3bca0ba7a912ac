#pragma once
// The user editor: what one person may do in one building. It adds a user
// to the building (the new user's record holds the mobile number and, in
// its password, the code the server sent that number), sets the access of
// a user who already belongs to it (`existing`), or creates a guest profile
// (`addGuest`, on a blank record). It shows a name field (or the existing
// user's name), the access ticks and the region ticks, and sends them all in
// one request when the done button is pressed.
//
// The ticks of the offered features and of the regions live on the shared
// records (Feature::selected, Region::checked) and stay there after the
// editor closes. A record without a feature list starts with every feature
// unticked.
//
// The reply "ok" closes the editor, shows "User added successfully", runs
// onDone and closes the dialog beneath (the mobile pad of the add flow, or
// the guest list); "existing" does the same with a warning and without
// onDone; any other answer closes the editor alone; a failed request leaves
// it open with what was typed.
#include "core/json_fwd.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace mahal {

class Building;
class ExpandableSection;
class Region;
class Session;
class User;
struct Feature;

class CreateUserDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    struct Options {
        bool addGuest = false;  // a guest profile
        bool existing = false;  // the user already belongs to the building
        // "ok" and "existing" close the dialog beneath too (the add flow's
        // mobile pad, the guest list); an editor opened straight over a
        // screen leaves that screen open.
        bool closeBeneath = true;
    };

    // session: whose logged-in user grants the access; account: what the
    // request is sent with.
    CreateUserDialog(const AccountClient& account, const Session& session, Building& building,
                     std::function<void()> onDone, std::shared_ptr<User> user, Options options);

    // The request the done button sends now (its query parameters).
    Json parameters() const;
    // Sends it and handles the reply.
    void addUser();

    QLineEdit* nameField() const { return name_; }
    QPushButton* doneButton() const { return done_; }
    QCheckBox* sceneTick() const { return sceneTick_; }
    QCheckBox* smsTick() const { return smsTick_; }  // null without a GSM module
    QCheckBox* guestTick() const { return guestTick_; }
    const std::vector<QCheckBox*>& featureTicks() const { return featureTicks_; }
    const std::vector<QCheckBox*>& regionTicks() const { return regionTicks_; }
    ExpandableSection* accessSection() const { return accessSection_; }
    ExpandableSection* regionsSection() const { return regionsSection_; }

    bool sceneAccess() const { return scene_; }
    bool smsAccess() const { return sms_; }
    bool guestAccess() const { return guest_; }
    QString guestName() const { return guestName_; }

private:
    QWidget* sectionCard(const QString& title, const QString& name, bool& expanded, ExpandableSection*& section,
                         const std::function<void(bool)>& setAll, const std::function<void(QWidget*)>& rows);
    QCheckBox* tickRow(QWidget* parent, const QString& text, const QString& name, bool on,
                       std::function<void(bool)> set);
    void setAccessAll(bool on);
    void setRegionsAll(bool on);
    void redraw();

    AccountClient account_;
    std::int64_t buildingId_;
    std::function<void()> onDone_;
    std::shared_ptr<User> user_;
    Options options_;
    QString guestName_;
    bool scene_ = false, sms_ = false, guest_ = false;
    bool hasGsm_ = false;
    std::vector<std::shared_ptr<Feature>> features_;  // offered
    std::vector<std::shared_ptr<Region>> regions_;
    std::vector<std::int64_t> selectedRegions_;
    bool accessExpansion_ = true, regionsExpansion_ = true;

    QLineEdit* name_ = nullptr;
    QPushButton* done_ = nullptr;
    QCheckBox* sceneTick_ = nullptr;
    QCheckBox* smsTick_ = nullptr;
    QCheckBox* guestTick_ = nullptr;
    std::vector<QCheckBox*> featureTicks_;
    std::vector<QCheckBox*> regionTicks_;
    ExpandableSection* accessSection_ = nullptr;
    ExpandableSection* regionsSection_ = nullptr;
};

}  // namespace mahal
