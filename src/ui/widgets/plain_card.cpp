/*
 * Fills the widget's whole rectangle with a borderless rounded shape, looking the colour up at
 * each paint instead of storing it.
 */
#include "ui/widgets/plain_card.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>

namespace mahal {

void PlainCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(DialogOverlay::theme().dialogBackground);
    const int r = ThemeManager::metrics.compactRadius;
    p.drawRoundedRect(rect(), r, r);
}

}  // namespace mahal
