#pragma once
// A building's users on the account server: refreshing the building's list
// and removing a user from the building. Holds nothing of its own: the
// buildings are the login state's, the notices go to the user messages.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class Building;

class Auth;
class UserMessages;

class UsersService {
public:
    UsersService(Auth& auth, UserMessages& messages);
    ~UsersService();
    UsersService(const UsersService&) = delete;
    UsersService& operator=(const UsersService&) = delete;

    // Replaces the building's users by the server's list, the building's
    // admin first, and stores the user's tree: done("ok"). The new list is
    // built aside and takes the old one's place only when the reply holds a
    // "users" list; on any failure done(nullopt) and the building keeps the
    // users it had.
    void refreshUsers(std::int64_t buildingId, std::function<void(std::optional<QString>)> done);
    // done("ok") when the server confirmed the removal, else nullopt. The
    // building's list is left as it is: the caller refreshes it.
    void removeUser(std::int64_t buildingId, std::int64_t userId, std::function<void(std::optional<QString>)> done);

private:
    void showDownloading();
    Building* buildingOf(std::int64_t id) const;

    Auth& auth_;
    UserMessages& messages_;
};

}  // namespace mahal
