/*
 * Shows a list of kinds as a grid of picture buttons and turns a press into a new record for the
 * caller. The base dialog builds the buttons and moves them between two and three columns as the
 * width changes; the two derived dialogs supply the title, the tiles and a pick function that
 * makes the record. The vectors tiles_ and buttons_ run in step, index for index, which the lookup
 * of a tile's button depends on.
 */
#include "ui/scenarios/program_selectors.h"

#include "core/l10n/texts_program_editor.h"
#include "model/building.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/picture_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mahal {

namespace kind_selector_ui {
using theme_metrics::m;
constexpr int kKindTileHeight = 120;
constexpr int kKindLabelPt = 10;
}  // namespace kind_selector_ui

using namespace kind_selector_ui;

// A window of 1000 × 700 gives 400 × 630: the width meets its cap, the height is nine tenths of
// the window's.
QSize KindSelectorDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 800)};
}

KindSelectorDialog::KindSelectorDialog(const QString& title, std::vector<ProgramKindTile> tiles,
                                       std::function<void(std::int64_t)> pick)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      tiles_(std::move(tiles)) {
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins());
    QWidget* body = page::scrollBody(col, QStringLiteral("kindTiles"));
    grid_ = new QGridLayout(body);
    grid_->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid_->setSpacing(m.gap);
    const auto& loc = AppLocalizations::current();
    for (const ProgramKindTile& tile : tiles_) {
        auto* b = new QPushButton(body);
        b->setObjectName(QStringLiteral("kindTile%1").arg(tile.type));
        b->setAccessibleName(loc.text(tile.label));
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(kKindTileHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        t.applyButton(b, t.simpleButtonStyle);
        auto* inside = new QVBoxLayout(b);
        inside->setContentsMargins(0, m.gap, 0, m.gap);
        inside->setSpacing(m.gap);
        auto* picture = new PictureBox(tile.image, b);
        // The picture lies over the button, so mouse events have to pass through it to the button
        // beneath; the label gets the same flag.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(picture, 1);
        auto* label = page::plainLabel(loc.text(tile.label), b,
                                       {.points = kKindLabelPt, .color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(label);
        const std::int64_t type = tile.type;
        // The inner closure holds copies of pick and the number and uses no member of the dialog,
        // so it can run once the dialog has closed.
        connect(b, &QPushButton::clicked, this, [this, pick, type] { closeThen([pick, type] { pick(type); }); });
        buttons_.push_back(b);
    }
    // A first layout before the width is known; resizeEvent corrects it. As columns_ starts at 0,
    // this call is not taken for an unchanged count.
    layTiles(3);
}

QPushButton* KindSelectorDialog::tile(std::int64_t type) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].type == type) return buttons_[i];
    return nullptr;
}

void KindSelectorDialog::layTiles(int columns) {
    if (columns == columns_) return;
    columns_ = columns;
    // Leaving the layout does not delete a button: it stays a child of the grid's body and is
    // placed again below.
    for (QPushButton* b : buttons_) grid_->removeWidget(b);
    // With two columns the third gets stretch 0, or it would keep a share of the width while
    // empty.
    for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    // Button 4 lands in row 1, column 1 with three columns, and in row 2, column 0 with two.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        grid_->addWidget(buttons_[i], int(i) / columns, int(i) % columns);
    grid_->setRowStretch(grid_->rowCount(), 1);
}

void KindSelectorDialog::resizeEvent(QResizeEvent* e) {
    // The overlay covers the window: its width is the window's.
    layTiles(columnsFor(e->size().width()));
    BaseDialogStructure::resizeEvent(e);
}

// A kind for which newCondition returns null ends with the picker closed and chosen not called; an
// empty chosen is allowed too.
ConditionSelectorDialog::ConditionSelectorDialog(Building& building, bool trigger,
                                                 std::function<void(std::shared_ptr<SmartScenarioCondition>)> chosen)
    : KindSelectorDialog(title(trigger), conditionTiles(building, trigger), [chosen](std::int64_t type) {
          if (auto record = newCondition(type); record && chosen) chosen(std::move(record));
      }) {
    setObjectName(QStringLiteral("conditionSelector"));
}

// Static because the constructor needs the title for its base, before the dialog itself exists.
QString ConditionSelectorDialog::title(bool trigger) {
    namespace t = texts::program_editor;
    const auto& loc = AppLocalizations::current();
    return loc.text(trigger ? t::selectorIf : t::selectorAnd) + u' ' + loc.text(t::selectorConditionsPhrase);
}

ThenSelectorDialog::ThenSelectorDialog(Building& building, std::function<void(std::shared_ptr<Then>)> chosen)
    : KindSelectorDialog(title(), actionTiles(building), [chosen](std::int64_t type) {
          if (auto record = newAction(type); record && chosen) chosen(std::move(record));
      }) {
    setObjectName(QStringLiteral("thenSelector"));
}

QString ThenSelectorDialog::title() { return AppLocalizations::current().text(texts::program_editor::selectorActionsTitle); }

}  // namespace mahal
