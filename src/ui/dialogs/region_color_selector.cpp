/*
 * Lays out a grid of palette buttons plus a reset button and turns a press into a stored colour.
 * The buttons all lead to choose(), which looks the building up again by its id, passes the change
 * to storeRegionColor() and closes the dialog before the opener is told. The Building reference
 * handed to the constructor is used only for its id, so a building that disappears while the
 * dialog is open is noticed rather than touched. The session is held by reference and has to
 * outlive the dialog.
 */
#include "ui/dialogs/region_color_selector.h"

#include "core/l10n/texts_regions.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/user.h"
#include "model/session.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/region_colors.h"
#include "ui/theme/theme_manager.h"

#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kColorRadius = 15;

// Keeps its buttons square as the dialog's width gives them.
class SquareGrid : public QWidget {
public:
    explicit SquareGrid(QWidget* parent) : QWidget(parent) {}
    QList<QPushButton*> cells;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const int cols = RegionColorSelector::kColumns;
        // The gaps come off the width before it is shared out: with 4 columns, a width of 400 and
        // a gap of 10, (400 - 30) / 4 gives 92. Rounding down keeps the row within the grid (4 ×
        // 92 + 30 = 398), and the lower bound of 1 keeps the size positive while the grid is still
        // very narrow.
        const int side = std::max(1, (width() - (cols - 1) * m.gap) / cols);
        for (QPushButton* b : cells) b->setFixedSize(side, side);
    }
};
}  // namespace

void storeRegionColor(Building& building, std::int64_t regionId, std::optional<std::uint32_t> colour) {
    // A building without settings is left as it is; the caller gets no sign that nothing was
    // stored.
    if (!building.setting) return;
    if (colour)
        building.setting->addRegionColor(regionId, *colour);
    else
        building.setting->removeRegionColor(regionId);
}

QSize RegionColorSelector::dialogSize(QSize) { return {400, 500}; }

RegionColorSelector::RegionColorSelector(const Session& session, const std::shared_ptr<Region>& region,
                                         Building& building, std::function<void()> onChanged)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::selectRegionColor),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      session_(session), region_(region), regionId_(region ? region->id : 0), buildingId_(building.id),
      onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("regionColorSelector"));
    const ThemeManager& t = theme();
    reset_ = page::textButton(t, AppLocalizations::current().text(texts::resetChoice), surface());
    reset_->setObjectName(QStringLiteral("resetButton"));
    connect(reset_, &QPushButton::clicked, this, [this] { choose(std::nullopt); });
    leftBar()->addWidget(reset_, 0, Qt::AlignVCenter);

    auto* col = page::column(content(), 0, QMargins(m.blockGap, m.gap, m.blockGap, m.blockGap));
    auto* grid = new SquareGrid(content());
    grid->setObjectName(QStringLiteral("regionColors"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m.gap);
    for (std::size_t i = 0; i < kRegionColors.size(); ++i) {
        // A copy for this round of the loop, so that each click handler below keeps its own
        // colour.
        const std::uint32_t argb = kRegionColors[i];
        auto* b = new QPushButton(grid);
        b->setObjectName(QStringLiteral("regionColor%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border:none;border-radius:%2px;}")
                             .arg(ThemeManager::css(QColor::fromRgba(argb)))
                             .arg(kColorRadius));
        connect(b, &QPushButton::clicked, this, [this, argb] { choose(argb); });
        // Fills row by row: with 4 columns, button 6 lands in row 1, column 2.
        layout->addWidget(b, int(i) / kColumns, int(i) % kColumns);
        // The grid needs the buttons for resizing and the dialog for colorButtons(); both lists
        // only point to them, as the grid widget is their parent and owns them.
        grid->cells << b;
        colors_ << b;
    }
    col->addWidget(grid);
    col->addStretch(1);
}

void RegionColorSelector::choose(std::optional<std::uint32_t> colour) {
    const User* u = session_.user();
    Building* b = u ? u->findBuilding(buildingId_) : nullptr;
    // Reached when no user is present as well as when the user no longer has the building. Nothing
    // is stored, and onChanged is not called.
    if (!b) {
        qCInfo(lcUiDialogs) << "region colour: building" << buildingId_ << "has gone";
        dismiss();
        return;
    }
    storeRegionColor(*b, regionId_, colour);
    // Closed first; the opener, while it is there, then redraws.
    closeThen([changed = onChanged_] {
        if (changed) changed();
    });
}

}  // namespace mahal
