/*
 * Registers the voice recorder kind, with VoiceRecorder as the class built for it.
 */
#include "model/items/family_registry.h"
#include "model/items/security/voice_recorder.h"

MAHAL_FAMILY(voice_recorder) {
    registry.add({.name = QStringLiteral("voice recorder"),
                  .kinds = {ItemTypes::VoiceRecorder},
                  .make = makeItem<VoiceRecorder>});
}
