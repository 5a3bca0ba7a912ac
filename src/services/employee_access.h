#pragma once
// The periodic pass (every 60 s) that counts down each building's employee
// access time and drops a building whose time has run out for a user who
// reaches it only as an employee.

#include "core/settings.h"

#include <functional>

namespace mahal {

inline const Setting<int> kEmployeeAccessPassMs{"shell.employeeAccessPassMs", 60000, 1000, kDayMs};

// What the pass needs of the logged-in user and its buildings.
class EmployeeAccessSubject {
public:
    virtual ~EmployeeAccessSubject() = default;
    virtual bool hasUser() const = 0;
    virtual int buildingCount() const = 0;
    virtual int employeeMinutes(int index) const = 0;
    virtual void setEmployeeMinutes(int index, int minutes) = 0;
    // The user is an active employee of this building.
    virtual bool isActiveEmployee(int index) const = 0;
    // The building's list of users holds the logged-in user's id.
    virtual bool isAmongUsers(int index) const = 0;
    virtual void removeBuilding(int index) = 0;
    virtual void saveUser() = 0;
};

// One pass. Returns true when it dropped a building (at most one per pass).
// Errors end the pass quietly; what was done before stays done.
bool runEmployeeAccessPass(EmployeeAccessSubject& subject, const std::function<void()>& goToDashboard);

}  // namespace mahal
