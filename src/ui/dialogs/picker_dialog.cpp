/*
 * Builds a scrolling column of buttons from plain labels and reports a press by its index. It
 * knows nothing of the elements themselves: the template in the header makes the labels and turns
 * the index back into an element.
 */
#include "ui/dialogs/picker_dialog.h"

#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
}

QSize PickerDialogBase::dialogSize(QSize window) {
    // A window of 500 × 1000 gives 250 × 500.
    return {capped(window.width(), 0.5, 300), capped(window.height(), 0.8, 500)};
}

PickerDialogBase::PickerDialogBase(const QString& title, const QStringList& labels,
                                   std::function<void(int index)> chosen)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("pickerDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("pickerChoices"));
    auto* list = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new FitButton(labels[i], m.choicePx, body);
        b->setObjectName(QStringLiteral("choice"));
        b->setAspect(m.choiceAspect);
        b->setPadding(t.simpleButtonStyle.padding);
        t.applyButton(b, t.simpleButtonStyle);
        list->addWidget(b);
        // Each button captures its own index, so two equal labels still report different elements.
        connect(b, &QPushButton::clicked, this, [this, chosen, i] {
            closeThen([chosen, i] {
                if (chosen) chosen(i);
            });
        });
        choices_ << b;
    }
    // Takes up the spare height, so a short list stays at the top.
    list->addStretch(1);
}

}  // namespace mahal
