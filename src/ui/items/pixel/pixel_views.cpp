#include "model/items/pixel/pixel.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/pixel/pixel_dialog.h"
#include "ui/items/pixel/pixel_view.h"

// A tap switches the strip; a long press asks for its program list and
// its whole state, then opens its dialog.
MAHAL_ITEM_VIEWS(pixel) {
    registry.add({.family = QStringLiteral("pixel strip"),
                  .kinds = {ItemTypes::Pixel},
                  .view = childOf<PixelView, Pixel>(),
                  .dialog = dialogOf<Pixel, openPixelDialog>()});
}
