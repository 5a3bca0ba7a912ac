/*
 * Passes the item to the base view and sets the object name; picture() supplies the image.
 */
#include "ui/items/climate/ats/ats_view.h"

#include "model/items/climate/ats/ats.h"

namespace mahal {

ATSView::ATSView(const std::shared_ptr<ATS>& ats, QWidget* parent) : ItemViewChild(ats, parent) {
    setObjectName(QStringLiteral("atsView"));
}

}  // namespace mahal
