/*
 * Shows one settings tab at a time inside a fixed frame of tab bar and page area. A table row per
 * tab decides whether its button appears and how its object is made. The constructor lays out the
 * frame, fills the bar, turns it to fit the window and loads the first page; after that each
 * button press goes through loadPage(), which replaces tab and page and ends in rebuild(). The
 * tabs reach the user, the account and the building through the dialog as their host, and look the
 * building up by its id each time.
 */
#include "ui/settings/building_settings_dialog.h"

#include "core/l10n/texts_settings.h"
#include "model/building.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/images/images_list.h"
#include "ui/settings/camera_tab.h"
#include "ui/settings/clock_tab.h"
#include "ui/settings/general_tab.h"
#include "ui/settings/location_tab.h"
#include "ui/settings/settings_parts.h"
#include "ui/settings/users_tab.h"
#include "ui/settings/wifi_tab.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/turning_icon.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVariantAnimation>

namespace mahal {

namespace {
using l10n_short::say;

// In pixels. A button is the picture plus 8, so 48; with the bar's margins of 4 on both sides that
// makes 56, which fits the thickness of 60.
constexpr int kSettingsBarThickness = 60;
constexpr int kSettingsTabPicture = 40;
constexpr int kSettingsHelpIcon = 30;

// Gives the constructors of the tab classes one common signature, so that the table can hold them
// as plain function pointers. A tab class needs a constructor that takes these two arguments.
template <class T>
std::unique_ptr<SettingsTab> makeSettingsTab(std::int64_t building, SettingsTabHost& dialog) {
    return std::make_unique<T>(building, dialog);
}

// The conditions share one signature for the table's sake; each reads just the argument it needs.
bool tabAlways(const Building&, bool, const Settings&) { return true; }
bool tabOffPanel(const Building&, bool panel, const Settings&) { return !panel; }
bool tabForAdmins(const Building& b, bool, const Settings&) { return b.isAdmin; }
// The camera tab has a button only where the setting gives it one.
bool tabByCameraSetting(const Building&, bool, const Settings& settings) { return kCameraTabButton.get(settings); }

// The tab buttons, in their order. A tab of a later screen is one more row
// here.
struct SettingsTabRow {
    // One row per page: settingsTabRow() returns the first match, so a second row for the same
    // page could not be loaded.
    SettingPages page;
    ImagesList picture;
    bool (*shown)(const Building&, bool touchPanel, const Settings& settings);
    std::unique_ptr<SettingsTab> (*make)(std::int64_t building, SettingsTabHost& dialog);
};
// The order of the rows is the order of the buttons and is independent of the enum's values.
const SettingsTabRow kSettingsTabs[] = {
    {SettingPages::General, ImagesList::Settings, tabAlways, makeSettingsTab<GeneralTab>},
    {SettingPages::Users, ImagesList::User, tabOffPanel, makeSettingsTab<UserTab>},
    {SettingPages::Wifi, ImagesList::Wifi, tabForAdmins, makeSettingsTab<WifiTab>},
    {SettingPages::Clock, ImagesList::Clock, tabForAdmins, makeSettingsTab<ClockTab>},
    {SettingPages::Location, ImagesList::Location, tabForAdmins, makeSettingsTab<LocationTab>},
    {SettingPages::Camera, ImagesList::Cctv, tabByCameraSetting, makeSettingsTab<CameraTab>},
};

// Null for a page without a row. The row itself is static, so the pointer stays valid.
const SettingsTabRow* settingsTabRow(SettingPages page) {
    for (const SettingsTabRow& r : kSettingsTabs)
        if (r.page == page) return &r;
    return nullptr;
}
}  // namespace

// The page's value is the index, so the names must follow the enum's order, not the table's:
// Camera is fourth here but last in the table. buildBar() relies on the prefix being 13 characters
// long.
QString toString(SettingPages page) {
    static const char* names[] = {"General", "Users", "Wifi", "Camera", "Clock", "Location"};
    return QStringLiteral("SettingPages.") + QLatin1String(names[int(page)]);
}

SettingsTab::SettingsTab(std::int64_t buildingId, SettingsTabHost& dialog)
    : buildingId_(buildingId), dialog_(dialog) {}

ShellContext& SettingsTab::context() const { return dialog_.context(); }

Auth& SettingsTab::auth() const { return *dialog_.context().engine.auth; }

AccountClient SettingsTab::account() const { return dialog_.context().account(); }

// Looked up at each call instead of kept, as the user may be gone by then. Callers must expect
// null.
Building* SettingsTab::building() const {
    User* u = auth().user();
    return u ? u->findBuilding(buildingId_) : nullptr;
}

QSize BuildingSettingsDialog::dialogSize(QSize) { return {450, 900}; }

// Filters the table and keeps its order. Without the camera setting, a user who is no admin gets
// General and Users, and on a wall panel just General.
std::vector<SettingPages> BuildingSettingsDialog::tabPages(const Building& building, bool touchPanel,
                                                           const Settings& settings) {
    std::vector<SettingPages> out;
    for (const SettingsTabRow& r : kSettingsTabs)
        if (r.shown(building, touchPanel, settings)) out.push_back(r.page);
    return out;
}

BuildingSettingsDialog::BuildingSettingsDialog(ShellContext& ctx, Building& building)
    : BaseDialogStructure({.title = say(texts::settingsGeneralTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      ctx_(ctx),
      buildingId_(building.id),
      rotation_(turningAnimation(this)) {
    setObjectName(QStringLiteral("buildingSettingsDialog"));

    frame_ = new QBoxLayout(QBoxLayout::TopToBottom, content());
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(theme_metrics::m.tight);
    bar_ = new QFrame(content());
    bar_->setObjectName(QStringLiteral("settingsTabBar"));
    bar_->setStyleSheet(QStringLiteral("#settingsTabBar{background:%1;border-radius:10px;}")
                            .arg(ThemeManager::css(theme().flowMenuColor)));
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barScroll_ = new QScrollArea(bar_);
    barScroll_->setFrameShape(QFrame::NoFrame);
    barScroll_->setWidgetResizable(true);
    barScroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    barBody_ = new QWidget(barScroll_);
    barBody_->setObjectName(QStringLiteral("settingsTabButtons"));
    barBody_->setStyleSheet(QStringLiteral("#settingsTabButtons{background:transparent;}"));
    barRow_ = new QBoxLayout(QBoxLayout::LeftToRight, barBody_);
    barRow_->setContentsMargins(4, 4, 4, 4);
    barRow_->setSpacing(4);
    barScroll_->setWidget(barBody_);
    // Together with the transparent style sheets this lets the colour of bar_ show behind the
    // buttons.
    barScroll_->viewport()->setAutoFillBackground(false);
    barLayout->addWidget(barScroll_);
    frame_->addWidget(bar_);
    pageHost_ = new QWidget(content());
    pageHost_->setObjectName(QStringLiteral("settingsPageArea"));
    auto* hostLayout = new QVBoxLayout(pageHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    frame_->addWidget(pageHost_, 1);
    // The turning icon's animation is stopped on closing, so it does not run on in a dialog that
    // is no longer shown.
    connect(this, &DialogOverlay::closed, this, [this] { rotation_->stop(); });

    buildBar();
    // portrait_ starts at -1, which equals neither orientation, so this first call always sets the
    // directions and sizes.
    orient();
    loadPage(SettingPages::General);
}

// Left to Qt, the page would be deleted as a child widget by the base class, which happens after
// the members, tab_ among them, are destroyed.
BuildingSettingsDialog::~BuildingSettingsDialog() {
    // The page may hold pointers into the tab: it goes first.
    delete page_;
    page_ = nullptr;
}

// Runs once, from the constructor; rebuild() does not touch the tab buttons. Without a user or the
// building the bar stays empty.
void BuildingSettingsDialog::buildBar() {
    const Auth& auth = *ctx_.engine.auth;
    const User* u = auth.user();
    const Building* b = u ? u->findBuilding(buildingId_) : nullptr;
    if (!b) return;
    for (SettingPages p : tabPages(*b, auth.isTouchPanel(), *ctx_.engine.settings)) {
        // Not null, because tabPages() takes its pages from the same table.
        const SettingsTabRow* row = settingsTabRow(p);
        auto* button = new QPushButton(barBody_);
        // mid(13) cuts off "SettingPages.", so the Wifi button is named settingsTab_Wifi.
        button->setObjectName(QStringLiteral("settingsTab_") + toString(p).mid(13));
        button->setProperty("page", int(p));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(kSettingsTabPicture, kSettingsTabPicture));
        button->setIcon(QIcon(imagePixmap(row->picture, QSize(kSettingsTabPicture, kSettingsTabPicture))));
        button->setFixedSize(kSettingsTabPicture + 8, kSettingsTabPicture + 8);
        button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        connect(button, &QPushButton::clicked, this, [this, p] { loadPage(p); });
        barRow_->addWidget(button);
        buttons_ << button;
    }
    barRow_->addStretch(1);
}

// Turns the bar to suit the window; a square window counts as portrait. As long as the orientation
// stays the same it returns early, so calling it on each resize costs little.
void BuildingSettingsDialog::orient() {
    const QSize w = size();
    const bool portrait = w.height() >= w.width();
    if (int(portrait) == portrait_) return;
    portrait_ = portrait;
    frame_->setDirection(portrait ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    barRow_->setDirection(portrait ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // A fixed height or width sets both the minimum and the maximum. Without lifting them first,
    // the 60 of the old orientation would remain, and the bar would end up 60 × 60 after a turn.
    bar_->setMinimumSize(0, 0);
    bar_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (portrait) bar_->setFixedHeight(kSettingsBarThickness);
    else bar_->setFixedWidth(kSettingsBarThickness);
    // The bar scrolls along its length only, when the buttons do not fit.
    barScroll_->setHorizontalScrollBarPolicy(portrait ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    barScroll_->setVerticalScrollBarPolicy(portrait ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void BuildingSettingsDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    orient();
}

void BuildingSettingsDialog::loadPage(SettingPages page) {
    const SettingsTabRow* row = settingsTabRow(page);
    if (!row) return;
    // The old page and tab go; their connections and callbacks with them.
    if (page_) {
        page_->hide();
        // Deleted later, since the call may come from a signal of the page itself. Taking away its
        // parent removes it from the page area and its layout at once.
        page_->deleteLater();
        page_->setParent(nullptr);
        page_ = nullptr;
    }
    // The old tab is destroyed before the new one is made; the assignment alone would make the new
    // one first and have both alive for a moment.
    tab_.reset();
    tab_ = row->make(buildingId_, *this);
    // A tab may return no page, and the area then stays empty.
    page_ = tab_->mainPage(pageHost_);
    if (page_) pageHost_->layout()->addWidget(page_);
    rebuild();
}

// Renews the title and the controls in the frame but keeps the tab and its page, which is only
// asked to refresh. Before the first tab is loaded it does nothing.
void BuildingSettingsDialog::rebuild() {
    if (!tab_) return;
    titleLabel()->setText(tab_->title());
    // The old controls leave the frame at once; the one pressed may still be
    // in its signal, so they are deleted later.
    for (QWidget* w : barControls_) {
        w->hide();
        leftBar()->removeWidget(w);
        w->setParent(nullptr);
        w->deleteLater();
    }
    barControls_.clear();
    const ThemeManager& t = theme();
    auto* help = settingsIconButton(Icon::help_outline, t.textColor, kSettingsHelpIcon, QStringLiteral("settingsHelp"),
                                    say(texts::settingsHelpTip), surface());
    // Copied into the slot, so the help button keeps the tag that the tab gave at this rebuild.
    const QString tag = tab_->helpTag();
    connect(help, &QPushButton::clicked, this, [this, tag] { showHelp(ctx_, this, tag); });
    barControls_ << help;
    // The tab's controls stand after the help button. The dialog deletes them at the next rebuild,
    // so a tab has to make new ones for each call.
    barControls_ << tab_->barControls(surface());
    for (QWidget* w : barControls_) leftBar()->addWidget(w, 0, Qt::AlignVCenter);
    tab_->refreshPage();
}

}  // namespace mahal
