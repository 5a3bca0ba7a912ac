#pragma once
// The alarm panel's users: one card per panel user (the call switch, the
// building user's name and mobile, "Unknown" for a user the building no
// longer has, and a delete button except on the admin's card); the add
// button, offered while some building user who is no guest is not yet a
// panel user (a picker, then the new user's 4-digit security password);
// and "Change Admin" over the panel's users. Every change is a request to
// the account server (see SecurityServerPage).
#include "ui/items/security/security_pages.h"

namespace mahal {

class User;

class UsersTab : public SecurityServerPage {
    Q_OBJECT
public:
    UsersTab(ShellContext& ctx, const SecurityPageArgs& args, QWidget* parent = nullptr);

    void refresh() override;

    QPushButton* addButton() const { return add_; }
    QPushButton* changeAdminButton() const { return changeAdmin_; }
    const std::vector<SecurityEntryCard>& cards() const { return cards_; }

    // Building users who are no guests and not yet panel users.
    std::vector<const User*> addableUsers() const;
    // Building users who are panel users.
    std::vector<const User*> adminCandidates() const;

    void addUser(const User& user, const QString& code);
    void deleteUser(std::int64_t userId);
    void setCallReceive(std::int64_t userId, bool on);
    void setAdmin(const User& user);

private:
    void pickNewUser();
    void pickAdmin();

    QPushButton* add_ = nullptr;
    QPushButton* changeAdmin_ = nullptr;
    std::vector<SecurityEntryCard> cards_;
};

}  // namespace mahal
