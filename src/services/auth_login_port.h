#pragma once
// The login service as the shell's pages see it: the engine's Auth.
#include "services/employee_access.h"
#include "services/login_port.h"

#include <memory>
#include <vector>

namespace mahal {

class Auth;
class Building;

class AuthLoginPort : public LoginPort {
public:
    explicit AuthLoginPort(Auth& auth) : auth_(auth) {}
    void auth(std::function<void()> done) override;
    void authGuest(const QString& code, std::function<void()> done) override;
    void checkPhone(const QString& mobile, std::function<void(std::optional<Json>)> done) override;
    void login(const QString& code, const std::optional<QString>& name, std::function<void(bool)> done) override;
    QString minifiedEmail() const override;

private:
    Auth& auth_;
};

// The logged-in user's buildings for the employee-access pass. A dropped
// building is kept alive until the next pass, so that pages still tearing
// down never hold a freed building.
class UserEmployeeAccess : public EmployeeAccessSubject {
public:
    explicit UserEmployeeAccess(Auth& auth);
    ~UserEmployeeAccess() override;
    bool hasUser() const override;
    int buildingCount() const override;
    int employeeMinutes(int index) const override;
    void setEmployeeMinutes(int index, int minutes) override;
    bool isActiveEmployee(int index) const override;
    bool isAmongUsers(int index) const override;
    void removeBuilding(int index) override;
    void saveUser() override;
    // Frees the buildings dropped by earlier passes.
    void releaseDropped();

private:
    Building& at(int index) const;
    Auth& auth_;
    std::vector<std::unique_ptr<Building>> dropped_;
};

}  // namespace mahal
