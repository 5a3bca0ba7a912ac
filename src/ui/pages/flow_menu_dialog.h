#pragma once
// The building's feature menu: a grid of picture buttons, one per feature
// area of the building now open, each opening that area's dialog or page
// over the menu. Which entries show follows the user's rights in the
// building, the user's role and the kinds of items the building holds; the
// menu is built again when the building controller notifies and when the
// window turns (4 columns in landscape, 3 in portrait).
//
// An area opens through its opener in the shell's table
// (ShellContext::openers.features), else through the program's own screen
// for it; an area with neither is not offered.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/images/images_list.h"
#include "ui/context/openers.h"

#include <functional>
#include <vector>

class QGridLayout;
class QScrollArea;

namespace mahal {

struct ShellContext;
class Building;
class User;
struct Tr;

// The entries for building and the logged-in user, in the menu's order.
std::vector<BuildingFeature> featureMenuEntries(const Building& building, const User* user);
const Tr& featureLabel(BuildingFeature feature);
ImagesList featurePicture(BuildingFeature feature);

// Whether ctx has a screen for the area: its opener, or the program's own.
bool featureReachable(const ShellContext& ctx, BuildingFeature feature);
// Opens the area: its opener, else the program's own screen for it (the
// logs, the first power unit's or thermostat's dialog); with neither,
// nothing opens.
void openFeature(ShellContext& ctx, BuildingFeature feature, Building& building, QWidget* owner);

class FlowMenuDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit FlowMenuDialog(ShellContext& ctx);

    // Landscape: min(0.9 × width, 450) × min(0.8 × height, 600); portrait:
    // min(0.9 × width, 450) × min(0.8 × height, 800).
    static QSize landscapeSize(QSize window);
    static QSize portraitSize(QSize window);

    // The building the menu was last built for (none: no building).
    std::int64_t buildingId() const { return buildingId_; }
    QList<QPushButton*> sections() const { return sections_; }
    std::vector<BuildingFeature> entries() const { return entries_; }
    int columns() const { return columns_; }

    // Builds the entries again for the selected building.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPushButton* section(BuildingFeature feature);
    void layOut();

    ShellContext& ctx_;
    std::int64_t buildingId_ = 0;
    QScrollArea* scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QPushButton*> sections_;
    std::vector<BuildingFeature> entries_;
    int columns_ = 0;
};

}  // namespace mahal
