#pragma once
// The file transfer as the pixel strips use it for their program files.
// The application installs the real transfer at start; until then (and in
// tests that install nothing) a program cannot be saved or opened.

#include <QByteArray>
#include <QString>

#include <functional>

namespace mahal {

class KnxDevice;

struct PixelFileTransfer {
    // True while a transfer of path to that board is running.
    std::function<bool(const KnxDevice& board, const QString& path)> busy;
    // Writes bytes (the transfer appends the zero byte) with replace, CRC and
    // chunk encryption; done gets 0 when the board has the whole file. False
    // when nothing was started (done then never runs).
    std::function<bool(KnxDevice& board, const QString& path, const QByteArray& bytes, std::function<void(int)> done)>
        send;
    // Reads the file; received gets its bytes up to the first zero byte.
    std::function<bool(KnxDevice& board, const QString& path, std::function<void(QByteArray)> received,
                       std::function<void(int)> failed)>
        receive;
    // A short message to the user (title, text).
    std::function<void(const QString& title, const QString& text)> message;
};

PixelFileTransfer& pixelFileTransfer();

}  // namespace mahal
