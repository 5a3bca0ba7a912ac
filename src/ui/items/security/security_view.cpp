/*
 * Maps the alarm panel's status to a shield picture: a status of 1 gives green, any other value
 * red, and a panel already gone gives none.
 */
#include "ui/items/security/security_view.h"

#include "model/items/security/security.h"

namespace mahal {

SecurityView::SecurityView(const std::shared_ptr<Security>& panel, QWidget* parent)
    : ItemViewChild(panel, parent), panel_(panel) {
    setObjectName(QStringLiteral("securityView"));
}

std::optional<ImagesList> SecurityView::picture() const {
    const auto p = panel_.lock();
    if (!p) return std::nullopt;
    return p->status == 1 ? ImagesList::GreenShield : ImagesList::RedShield;
}

}  // namespace mahal
