#pragma once
// The building management page: a building's admin edits the names of its
// floors, the names, plan positions and existence of its regions, and the
// names, regions and log flags of its items. Three tabs (floors, regions,
// items) under an app bar with the back arrow, the title ("ویرایش " + the
// tab's label + " ها") and the refresh button, and a bar of the tabs along
// the bottom. The page is Persian and laid out right to left in every
// language.
//
// The tabs are built anew from the current building at every build. The
// page follows its building by id: refresh synchronises the user and shows
// the refreshed building of the same id. Back selects the building and
// replaces the whole stack by its building page.
#include <QVariantAnimation>
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace mahal {

struct ShellContext;
class Building;

class BuildingManagerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshTurnMs = 1500;
    static constexpr int kTabs = 3;
    // The name the page has on the router's stack.
    static QString routeName();

    BuildingManagerPage(ShellContext& ctx, std::int64_t buildingId, QWidget* parent = nullptr);

    std::int64_t buildingId() const { return id_; }
    int selectedTab() const { return tab_; }
    QLabel* title() const { return title_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* refreshButton() const { return refresh_; }
    QToolButton* tabButton(int index) const;
    // The page of the selected tab (a management FloorPage, RegionPage or
    // ItemPage).
    QWidget* tabPage() const { return tabPage_; }
    double refreshTurn() const { return turn_.currentValue().toDouble(); }
    bool turning() const { return turn_.state() == QAbstractAnimation::Running; }
    int builds() const { return builds_; }

    void selectTab(int index);
    void back();
    void refresh();
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* makeTab(Building& building, QWidget* parent);
    void retitle();

    ShellContext& ctx_;
    std::int64_t id_;
    int tab_ = 0;
    int builtWidth_ = 0;
    int builds_ = 0;
    QVBoxLayout* bodyColumn_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* tabPage_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QList<QToolButton*> tabs_;
    QVariantAnimation turn_;
};

// Pushes the management page of the building over what is open.
void openBuildingManager(ShellContext& ctx, const Building& building);

}  // namespace mahal
