#pragma once
// The alarm panel's zones page: a header card and one row per zone (the
// board's list, else the zones of the options), each a button holding a
// switch, the name of the zone's motion sensor ("Unknown" when the zone's
// item is no motion sensor of the building) and, for a faulted zone, an
// error mark. Rows are live while the panel is not armed and its board is
// reachable (local or internet); a tap switches the zone, except that the
// last zone on in the board's list cannot be switched off.
#include "ui/items/security/security_page_parts.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mahal {

class FitLabel;
class ToggleSwitch;

class RegionsTab : public SecurityPage {
    Q_OBJECT
public:
    RegionsTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId, QWidget* parent = nullptr);

    void refresh() override;

    struct Row {
        std::int64_t zoneId = 0;
        QPushButton* button = nullptr;
        ToggleSwitch* toggle = nullptr;
        FitLabel* name = nullptr;
        QLabel* fault = nullptr;  // null unless faulted
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void tapped(std::int64_t zoneId);

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    QWidget* list_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
    std::vector<Row> rows_;
};

}  // namespace mahal
