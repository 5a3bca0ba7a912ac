#include "model/items/climate/ats/ats.h"
#include "ui/items/climate/ats/ats_dialog.h"
#include "ui/items/climate/ats/ats_view.h"
#include "ui/items/item_view_registry.h"

// A tap (and a long press) asks for the switch's state; the tap then opens
// its dialog.
MAHAL_ITEM_VIEWS(ats) {
    registry.add({.family = QStringLiteral("transfer switch"),
                  .kinds = {ItemTypes::ATS},
                  .view = childOf<ATSView, ATS>(),
                  .dialog = dialogOf<ATS, openATSDialog>(),
                  .dialogOnTap = true});
}
