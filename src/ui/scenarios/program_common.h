#pragma once
// What the programs list (smart_scenario_dialog.h) and the program editor
// (smart_scenario_view_dialog.h) both use: a program's run-state line and
// adding an entry to one of a program's lists once.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

// The run state's line of a program (the switch shows on for any value but 0).
QString programStatusLine(std::int64_t active);
// Appends entry unless list holds it already (a dialog may report its
// record twice); true when it was appended.
template <class T>
bool appendOnce(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry) {
    for (const auto& held : list)
        if (held == entry) return false;
    list.push_back(entry);
    return true;
}

}  // namespace mahal
