/*
 * Joins the shell's pages and the employee-access pass to Auth. The login calls are passed on with
 * fixed choices for the arguments the pages do not give. The building calls address the current
 * user's list by position and look the user up anew each time, so an index holds only until the
 * list changes.
 */
#include "services/auth_login_port.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"

#include <stdexcept>

namespace mahal {

void AuthLoginPort::auth(std::function<void()> done) { auth_.auth(std::move(done)); }

void AuthLoginPort::authGuest(const QString& code, std::function<void()> done) {
    auth_.authGuest(code, std::move(done));
}

// The two flags ask the server to add an unknown number and hand the page the whole reply instead
// of its "content".
void AuthLoginPort::checkPhone(const QString& mobile, std::function<void(std::optional<Json>)> done) {
    auth_.checkPhone(mobile, true, true, std::move(done));
}

// A missing name becomes an empty string, which Auth::login() leaves out of the request.
void AuthLoginPort::login(const QString& code, const std::optional<QString>& name, std::function<void(bool)> done) {
    auth_.login(code, name.value_or(QString()), std::move(done));
}

QString AuthLoginPort::minifiedEmail() const { return auth_.minifiedEmail(); }

UserEmployeeAccess::UserEmployeeAccess(Auth& auth) : auth_(auth) {}
UserEmployeeAccess::~UserEmployeeAccess() = default;
void UserEmployeeAccess::releaseDropped() { dropped_.clear(); }

bool UserEmployeeAccess::hasUser() const { return auth_.user() != nullptr; }

int UserEmployeeAccess::buildingCount() const {
    const User* u = auth_.user();
    return u ? int(u->buildings.size()) : 0;
}

// The negative test has to come before the cast to size_t, which would turn -1 into a huge index.
// An empty slot throws like an index out of range.
Building& UserEmployeeAccess::at(int index) const {
    User* u = auth_.user();
    if (!u || index < 0 || size_t(index) >= u->buildings.size() || !u->buildings[size_t(index)])
        throw std::out_of_range("no building at this place");
    return *u->buildings[size_t(index)];
}

int UserEmployeeAccess::employeeMinutes(int index) const { return int(at(index).employeeAccessMinutes); }
void UserEmployeeAccess::setEmployeeMinutes(int index, int minutes) { at(index).employeeAccessMinutes = minutes; }
bool UserEmployeeAccess::isActiveEmployee(int index) const { return at(index).isEmployee(); }

bool UserEmployeeAccess::isAmongUsers(int index) const {
    const User* me = auth_.user();
    for (const auto& u : at(index).users)
        if (u && me && u->id == me->id) return true;
    return false;
}

// The building moves to dropped_ before its empty slot is erased, so it is not freed here. Later
// buildings move down by one: after removing index 1 of three, the former index 2 is at 1.
void UserEmployeeAccess::removeBuilding(int index) {
    User* u = auth_.user();
    at(index);  // throws when there is none
    dropped_.push_back(std::move(u->buildings[size_t(index)]));
    u->buildings.erase(u->buildings.begin() + index);
}

void UserEmployeeAccess::saveUser() { auth_.save(); }

}  // namespace mahal
