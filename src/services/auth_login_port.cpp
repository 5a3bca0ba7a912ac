#include "services/auth_login_port.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"

#include <stdexcept>

namespace mahal {

void AuthLoginPort::auth(std::function<void()> done) { Auth::instance().auth(std::move(done)); }

void AuthLoginPort::authGuest(const QString& code, std::function<void()> done) {
    Auth::instance().authGuest(code, std::move(done));
}

void AuthLoginPort::checkPhone(const QString& mobile, std::function<void(std::optional<Json>)> done) {
    Auth::instance().checkPhone(mobile, true, true, std::move(done));
}

void AuthLoginPort::login(const QString& code, const std::optional<QString>& name, std::function<void(bool)> done) {
    Auth::instance().login(code, name.value_or(QString()), std::move(done));
}

QString AuthLoginPort::minifiedEmail() const { return Auth::instance().minifiedEmail(); }

UserEmployeeAccess::UserEmployeeAccess() = default;
UserEmployeeAccess::~UserEmployeeAccess() = default;
void UserEmployeeAccess::releaseDropped() { dropped_.clear(); }

bool UserEmployeeAccess::hasUser() const { return Auth::instance().user() != nullptr; }

int UserEmployeeAccess::buildingCount() const {
    const User* u = Auth::instance().user();
    return u ? int(u->buildings.size()) : 0;
}

Building& UserEmployeeAccess::at(int index) const {
    User* u = Auth::instance().user();
    if (!u || index < 0 || size_t(index) >= u->buildings.size() || !u->buildings[size_t(index)])
        throw std::out_of_range("no building at this place");
    return *u->buildings[size_t(index)];
}

int UserEmployeeAccess::employeeMinutes(int index) const { return int(at(index).employeeAccessMinutes); }
void UserEmployeeAccess::setEmployeeMinutes(int index, int minutes) { at(index).employeeAccessMinutes = minutes; }
bool UserEmployeeAccess::isActiveEmployee(int index) const { return at(index).isEmployee(); }

bool UserEmployeeAccess::isAmongUsers(int index) const {
    const User* me = Auth::instance().user();
    for (const auto& u : at(index).users)
        if (u && me && u->id == me->id) return true;
    return false;
}

void UserEmployeeAccess::removeBuilding(int index) {
    User* u = Auth::instance().user();
    at(index);  // throws when there is none
    dropped_.push_back(std::move(u->buildings[size_t(index)]));
    u->buildings.erase(u->buildings.begin() + index);
}

void UserEmployeeAccess::saveUser() { Auth::instance().save(); }

}  // namespace mahal
