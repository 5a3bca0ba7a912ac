#pragma once
// The transfer switch's view: its fixed picture; it shows nothing of the
// state.
#include "ui/items/item_view_child.h"

namespace mahal {

class ATS;

class ATSView : public ItemViewChild {
    Q_OBJECT
public:
    explicit ATSView(const std::shared_ptr<ATS>& ats, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override { return ImagesList::ATS; }
};

}  // namespace mahal
