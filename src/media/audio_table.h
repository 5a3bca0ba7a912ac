#pragma once
// The media module's audio (Qt Multimedia): the computer's default input
// and output for voice samples, and a player of one recorded file.
#include "media/voice_audio.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

namespace mahal::media {

struct AudioTable {
    static constexpr const char* kEntry = "mahal_media_audio";
    std::size_t size = sizeof(AudioTable);
    // Whether the computer has any audio input.
    bool (*hasInput)() = nullptr;
    // A player of raw voice samples on the default output.
    std::unique_ptr<PcmPlayer> (*pcmPlayer)() = nullptr;
    // The default input, recording voice samples (converted from the
    // input's own format where it cannot give them).
    std::unique_ptr<VoiceInput> (*voiceInput)() = nullptr;
    // A player of one audio file of any format the platform reads, on the
    // default output, a child of parent (which owns it). ended runs when a
    // file has played to its end, failed with the platform's text when it
    // cannot play it; neither once the player has gone.
    QObject* (*filePlayer)(QObject* parent, std::function<void()> ended,
                           std::function<void(const QString&)> failed) = nullptr;
    // On a player filePlayer made: the file it plays (empty: none, letting
    // go of the last), starting it from its start, and ending what it plays
    // (safe when nothing plays).
    void (*openFile)(QObject* player, const QString& path) = nullptr;
    void (*playFile)(QObject* player) = nullptr;
    void (*stopFile)(QObject* player) = nullptr;
};

}  // namespace mahal::media
