#pragma once
// The building settings dialog: a bar of tab buttons and the page of the
// chosen tab, under the frame's title and bar controls, which the tab
// supplies. 450 × 900 (cut to the window) in both orientations; in a
// portrait window the tab bar stands over the page, in a landscape one
// beside it at the start edge. Each press of a tab button makes a new tab
// object (so pressing the shown tab starts its work again); the dialog sends
// nothing itself.
//
// Which buttons show follows the user's role: every tab's row in the table
// of building_settings_dialog.cpp names its picture and its condition, and a
// tab is added there with one row.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/settings/settings_tab.h"

#include <QFrame>

#include <memory>
#include <vector>

class QBoxLayout;
class QFrame;
class QScrollArea;
class QVariantAnimation;

namespace mahal {

class Settings;
struct ShellContext;

class BuildingSettingsDialog : public BaseDialogStructure, public SettingsTabHost {
    Q_OBJECT
public:
    BuildingSettingsDialog(ShellContext& ctx, Building& building);
    ~BuildingSettingsDialog() override;

    // 450 × 900.
    static QSize dialogSize(QSize window);
    // The tab buttons for the building in their order; touchPanel: the
    // program runs as a wall panel; settings: where the camera tab's button
    // is asked for.
    static std::vector<SettingPages> tabPages(const Building& building, bool touchPanel, const Settings& settings);

    // Makes a new tab for page, shows it and rebuilds.
    void loadPage(SettingPages page);
    // Asks the shown tab for the title, bar controls and page again.
    void rebuild() override;

    SettingsTab* selectedTab() const { return tab_.get(); }
    // The shared turn of the Clock and Users tabs' refresh icons.
    QVariantAnimation* rotationController() const override { return rotation_; }
    ShellContext& context() const override { return ctx_; }
    DialogOverlay* overlay() override { return this; }
    std::int64_t buildingId() const { return buildingId_; }
    QList<QPushButton*> tabButtons() const { return buttons_; }
    QWidget* tabBar() const { return bar_; }
    QWidget* pageArea() const { return pageHost_; }
    QWidget* currentPage() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildBar();
    void orient();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::unique_ptr<SettingsTab> tab_;
    QVariantAnimation* rotation_;
    QBoxLayout* frame_ = nullptr;
    QFrame* bar_ = nullptr;
    QScrollArea* barScroll_ = nullptr;
    QWidget* barBody_ = nullptr;
    QBoxLayout* barRow_ = nullptr;
    QWidget* pageHost_ = nullptr;
    QWidget* page_ = nullptr;
    QList<QPushButton*> buttons_;
    QList<QWidget*> barControls_;
    int portrait_ = -1;
};

}  // namespace mahal
