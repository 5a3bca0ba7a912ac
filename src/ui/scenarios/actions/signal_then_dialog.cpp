/*
 * Shows a fixed, centred message in a small dialog for an action that has nothing to choose from.
 */
#include "ui/scenarios/actions/signal_then_dialog.h"

#include "core/l10n/texts_actions.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

// Only the width follows the window: 400 gives 360 × 200, and 1000 gives 400 × 200.
QSize ThenSignalDialog::dialogSize(QSize window) { return {capped(window.width(), 0.9, 400), 200}; }

// The action and the save callback are left unnamed and are not stored, so nothing here can change
// or save the action.
ThenSignalDialog::ThenSignalDialog(ShellContext& ctx, std::shared_ptr<ThenSignal>, const Building& building,
                                   ActionSaved)
    : ActionDialog(ctx,
                   {.title = say(texts::actions::signalTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                   &building) {
    setObjectName(QStringLiteral("signalThenDialog"));
    auto* col = page::column(content(), m.gap, QMargins(m.blockGap, m.gap, m.blockGap, m.gap));
    message_ = page::plainLabel(say(texts::actions::noSignalItems), content(),
                                {.points = m.bodyPt, .color = theme().textColor, .align = Qt::AlignCenter, .wrap = true});
    message_->setObjectName(QStringLiteral("signalThenMessage"));
    // The stretch factor gives the label the spare height.
    col->addWidget(message_, 1);
}

}  // namespace mahal
