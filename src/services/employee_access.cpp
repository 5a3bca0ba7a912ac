/*
 * Runs one countdown step over the user's buildings and ends at the first one it removes, leaving
 * those after it untouched until the next pass.
 */
#include "services/employee_access.h"

#include "core/log/categories.h"

#include <exception>

namespace mahal {

bool runEmployeeAccessPass(EmployeeAccessSubject& s, const std::function<void()>& goToDashboard) {
    try {
        if (!s.hasUser()) return false;
        const int n = s.buildingCount();
        for (int i = 0; i < n; ++i) {
            const int minutes = s.employeeMinutes(i);
            // 3 becomes 2 and 2 becomes 1; at 1 or less the value stays and the access check runs
            // on every pass.
            if (minutes >= 2) {
                s.setEmployeeMinutes(i, minutes - 1);
                continue;
            }
            if (s.isActiveEmployee(i) && !s.isAmongUsers(i)) {
                if (goToDashboard) goToDashboard();
                s.removeBuilding(i);
                s.saveUser();
                // Removal makes n and the later indexes stale, so the loop must not go on.
                return true;
            }
        }
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "employee access pass ended:" << e.what();
    }
    return false;
}

}  // namespace mahal
