/*
 * Builds the strip of buttons that lead to a building's areas and opens the one pressed.
 * flowMenuButtons picks candidates by access rights, content and the strip's length; the
 * constructor drops those featureReachable refuses and makes one push button for each that
 * remains. Only the building's id is kept, so press looks the building up again through the
 * current user at each click. The choice of buttons is made once, so a change of rights or items
 * shows only in a newly built strip.
 */
#include "ui/pages/flow_menu.h"

#include "core/l10n/texts_building.h"
#include "model/building.h"
#include "model/item.h"
#include "model/user.h"
#include "services/auth.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kMargin = 2;

// Null items are skipped, and the first player found ends the search.
bool holdsPlayer(const Building& b) {
    for (const auto& item : b.items)
        if (item && item->kind() == ItemTypes::MUSIC_PLAYER) return true;
    return false;
}

BuildingFeature featureOf(FlowButton which) {
    switch (which) {
    case FlowButton::Scenarios: return BuildingFeature::Scenarios;
    case FlowButton::Programs: return BuildingFeature::Programs;
    case FlowButton::Security: return BuildingFeature::Security;
    case FlowButton::Music: return BuildingFeature::Music;
    case FlowButton::Apps:
    // Apps has no feature of its own and shares the Settings result by falling out of the switch.
    // The constructor tests for Apps before it calls this, so that result never decides whether
    // Apps is shown.
    case FlowButton::Settings: break;
    }
    return BuildingFeature::Settings;
}
}  // namespace

// The order of the pushes is the order on the strip. The length tests are strict: a strip exactly
// kScenariosFrom long has no Scenarios button, one longer by 1 has it. Apps, Security and Settings
// do not depend on the length.
std::vector<FlowButton> flowMenuButtons(const Building& b, int length) {
    // Scenario mode leaves out even Apps, so the strip is then an empty bar.
    if (b.scenarioMode) return {};
    std::vector<FlowButton> out{FlowButton::Apps};
    if (b.checkAccess(AccessTypes::Scenario) && length > FlowMenu::kScenariosFrom) out.push_back(FlowButton::Scenarios);
    if (b.checkAccess(AccessTypes::SmartScenario) && length > FlowMenu::kProgramsFrom)
        out.push_back(FlowButton::Programs);
    if (b.checkAccess(AccessTypes::Security)) out.push_back(FlowButton::Security);
    // Music depends on what the building holds, not on an access right.
    if (holdsPlayer(b) && length > FlowMenu::kMusicFrom) out.push_back(FlowButton::Music);
    if (b.checkAccess(AccessTypes::Settings)) out.push_back(FlowButton::Settings);
    return out;
}

// The length is taken as the caller gives it and not measured, since the widget has no final size
// yet. The building is used only while the constructor runs.
FlowMenu::FlowMenu(ShellContext& ctx, Building& building, Qt::Orientation orientation, int length, QWidget* parent)
    : QWidget(parent), ctx_(ctx), buildingId_(building.id), orientation_(orientation) {
    setObjectName(QStringLiteral("flowMenu"));
    const ThemeManager& t = page::theme(ctx_);
    const bool across = orientation == Qt::Horizontal;
    auto* outer = new QBoxLayout(QBoxLayout::TopToBottom, this);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("flowMenuBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#flowMenuBar{background-color:%1;}").arg(ThemeManager::css(t.flowMenuColor)));
    // Only the thickness is fixed; along its orientation the bar takes the room the layout gives
    // it.
    if (across)
        bar->setFixedHeight(m.flowMenuBar);
    else
        bar->setFixedWidth(m.flowMenuBar);
    outer->addWidget(bar);
    auto* row = new QBoxLayout(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, bar);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(0);
    // Together with the stretch after the loop, this keeps the buttons centred, however many there
    // are.
    row->addStretch(1);

    // A button whose area the shell has no screen for is not offered.
    for (FlowButton which : flowMenuButtons(building, length))
        if (which == FlowButton::Apps || featureReachable(ctx_, featureOf(which))) shown_.push_back(which);
    const QSize box(m.flowMenuBox, m.flowMenuBox);
    for (FlowButton which : shown_) {
        auto* b = new QPushButton(bar);
        b->setFlat(true);
        b->setFixedSize(box);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        b->setCursor(Qt::PointingHandCursor);
        QIcon icon;
        // Used both to draw the picture and as the icon size, so the two agree; Apps alone raises
        // it to the full box.
        int side = m.flowMenuPicture;
        switch (which) {
        case FlowButton::Apps:
            icon = lineIcon(LineIcon::tiles, t.textColor, m.flowMenuBox);
            side = m.flowMenuBox;
            b->setObjectName(QStringLiteral("appsButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featuresTooltip));
            break;
        case FlowButton::Scenarios:
            icon = QIcon(imagePixmap(ImagesList::Scenario, QSize(side, side)));
            b->setObjectName(QStringLiteral("scenariosButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featureScenarios));
            break;
        case FlowButton::Programs:
            icon = QIcon(imagePixmap(ImagesList::SmartScenario, QSize(side, side)));
            b->setObjectName(QStringLiteral("programsButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featurePrograms));
            break;
        case FlowButton::Security:
            icon = QIcon(imagePixmap(ImagesList::RedShield, QSize(side, side)));
            b->setObjectName(QStringLiteral("securityButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featureSecurity));
            break;
        case FlowButton::Music:
            icon = QIcon(imagePixmap(ImagesList::Music, QSize(side, side)));
            b->setObjectName(QStringLiteral("musicButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featureMusic));
            break;
        case FlowButton::Settings:
            icon = QIcon(imagePixmap(ImagesList::Settings, QSize(side, side)));
            b->setObjectName(QStringLiteral("settingsButton"));
            b->setToolTip(AppLocalizations::current().text(texts::featureSettings));
            break;
        }
        b->setIcon(icon);
        // Without this the button would use the style's default icon size, whatever size the
        // picture was drawn at.
        b->setIconSize(QSize(side, side));
        // The loop variable is captured by value, so each button keeps its own target after the
        // loop has moved on.
        connect(b, &QPushButton::clicked, this, [this, which] { press(which); });
        row->addWidget(b, 0, Qt::AlignCenter);
        // One entry for each entry of shown_, in the same order; button() depends on the two lists
        // having matching indexes.
        buttons_ << b;
    }
    row->addStretch(1);
}

// Finds the position in shown_ and takes the push button at the same index. A button left out for
// rights, length or reachability gives null, so callers must test the result.
QPushButton* FlowMenu::button(FlowButton which) const {
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == which) return buttons_[int(i)];
    return nullptr;
}

void FlowMenu::press(FlowButton which) {
    const User* u = ctx_.engine.auth->user();
    Building* b = u ? u->findBuilding(buildingId_) : nullptr;
    // The user may have signed out, or the building may have gone, since the strip was built; the
    // click then does nothing.
    if (!b) return;
    // The strip is built again with the page at every report of the
    // building: what it opens belongs to the page.
    QWidget* owner = DialogStack::lastingOwner(this);
    switch (which) {
    case FlowButton::Apps:
        // Apps opens a dialog of its own and needs no building, while the other cases pass the one
        // just looked up to openFeature. The result is tested because openDialog can return null.
        if (auto* d = openDialog<FlowMenuDialog>(owner, ctx_)) d->setDismissible(false);
        return;
    case FlowButton::Scenarios: openFeature(ctx_, BuildingFeature::Scenarios, *b, owner); return;
    case FlowButton::Programs: openFeature(ctx_, BuildingFeature::Programs, *b, owner); return;
    case FlowButton::Security: openFeature(ctx_, BuildingFeature::Security, *b, owner); return;
    case FlowButton::Music: openFeature(ctx_, BuildingFeature::Music, *b, owner); return;
    case FlowButton::Settings: openFeature(ctx_, BuildingFeature::Settings, *b, owner); return;
    }
}

}  // namespace mahal
