/*
 * Registers the radio and infrared transmitters as two separate entries, so that each item kind is
 * built as its own subclass of the shared transmitter.
 */
#include "model/items/family_registry.h"
#include "model/items/universal_remote/universal_remote.h"

MAHAL_FAMILY(universal_remote) {
    registry.add({.name = QStringLiteral("RF remote"),
                  .kinds = {ItemTypes::UniversalRFRemote},
                  .make = makeItem<UniversalRFRemote>});
    registry.add({.name = QStringLiteral("IR remote"),
                  .kinds = {ItemTypes::UniversalIRRemote},
                  .make = makeItem<UniversalIRRemote>});
}
