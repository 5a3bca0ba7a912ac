#pragma once
// The page of "/building" in its least form: the selected building's name
// and the way back to the dashboard. The building's floors and regions come
// with the full page, which replaces this one under the same route.
#include <QWidget>

#include <cstdint>

class QLabel;

namespace mahal {

struct ShellContext;
class Building;

class BuildingPage : public QWidget {
    Q_OBJECT
public:
    explicit BuildingPage(ShellContext& ctx, QWidget* parent = nullptr);

    // The building the page shows: the selected one, else the first.
    static Building* selectedBuilding();
    std::int64_t buildingId() const { return id_; }
    QLabel* title() const { return title_; }

    // Back to the dashboard (also when the page is the only one open).
    void back();

private:
    ShellContext& ctx_;
    std::int64_t id_ = 0;
    QLabel* title_ = nullptr;
};

}  // namespace mahal
