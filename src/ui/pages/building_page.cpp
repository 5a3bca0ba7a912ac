#include "ui/pages/building_page.h"

#include "core/l10n/texts_dashboard.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "ui/shell/router.h"
#include "ui/shell/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace mahal {

Building* BuildingPage::selectedBuilding() {
    const User* u = Auth::instance().user();
    if (!u) return nullptr;
    if (const auto id = Auth::instance().selectedBuildingId)
        if (Building* b = u->findBuilding(*id)) return b;
    for (const auto& b : u->buildings)
        if (b) return b.get();
    return nullptr;
}

BuildingPage::BuildingPage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const ThemeManager& theme = page::theme(ctx_);
    const ThemeMetrics& m = theme.metrics;
    page::setUp(this, QStringLiteral("buildingPage"), theme);
    const Building* b = selectedBuilding();
    id_ = b ? b->id : 0;
    auto* root = page::column(this, 0, QMargins());
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#appBar{background-color:%1;}").arg(ThemeManager::css(theme.appBarColor)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack, nullptr, this), QString(), bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(AppLocalizations::current().text(texts::backToDashboard));
    theme.applyButton(back, theme.simpleButtonStyle);
    connect(back, &QPushButton::clicked, this, &BuildingPage::back);
    row->addWidget(back);
    title_ = page::plainLabel(b ? b->name : QString(), bar, {.points = m.titlePt, .bold = true});
    title_->setObjectName(QStringLiteral("buildingTitle"));
    row->addWidget(title_, 1);
    root->addWidget(bar);
    root->addStretch(1);
}

void BuildingPage::back() {
    if (!ctx_.router) return;
    if (ctx_.router->depth() > 1)
        ctx_.router->back();
    else
        ctx_.router->offAllNamed(routes::dashboard);
}

}  // namespace mahal
