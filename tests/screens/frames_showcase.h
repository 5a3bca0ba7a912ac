#pragma once
// A card over the page with each item's tile and, where it has one, its main
// view, the item's name under each: the item families' render suites show
// their frames on it.
#include "model/item.h"
#include "support/world.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QGridLayout>
#include <QLabel>

#include <memory>
#include <vector>

namespace mahal::test {

class FramesShowcase : public BaseDialogStructure {
public:
    FramesShowcase(const QString& title, const std::vector<std::shared_ptr<Item>>& items)
        : BaseDialogStructure({.title = title,
                               .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 900), 0); },
                               .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 900), 0); }}) {
        const ThemeManager& t = theme();
        auto* grid = new QGridLayout(content());
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(10);
        // Three items a row, so that the phone window shows them whole.
        int index = 0;
        for (const auto& item : items) {
            const int column = index % 3, row = 3 * (index / 3);
            QWidget* tile = mahal::test::shell().itemViews->makeThumbnail(item, content());
            QWidget* main = mahal::test::shell().itemViews->makeView(item, content());
            for (QWidget* w : {tile, main})
                if (w) w->setFixedSize(80, 80);
            grid->addWidget(tile, row, column, Qt::AlignCenter);
            if (main) grid->addWidget(main, row + 1, column, Qt::AlignCenter);
            grid->addWidget(page::plainLabel(item->name(), content(), {.color = t.textColor, .align = Qt::AlignCenter}),
                            row + 2, column, Qt::AlignCenter);
            ++index;
        }
        grid->setRowStretch(grid->rowCount(), 1);
    }
};

}  // namespace mahal::test
