#pragma once
// The file transfer as the model uses it for files on boards (pixel strips'
// programs, scenes). The application installs the real transfer at start
// (installBoardFiles in the wiring); until then, and in tests that install
// nothing, no file is written or read.

#include <QByteArray>
#include <QString>

#include <functional>

namespace mahal {

class KnxDevice;

struct BoardFileTransfer {
    // True while a transfer of path to that board is running.
    std::function<bool(const KnxDevice& board, const QString& path)> busy;
    // Writes bytes (the transfer appends the zero byte) with replace, CRC and
    // chunk encryption; done gets 0 when the board has the whole file. False
    // when nothing was started (done then never runs).
    std::function<bool(KnxDevice& board, const QString& path, const QByteArray& bytes, std::function<void(int)> done)>
        send;
    // Reads the file; received gets its bytes up to the first zero byte.
    // False when nothing was started (a read of path from that board is
    // running; neither callback then runs).
    std::function<bool(KnxDevice& board, const QString& path, std::function<void(QByteArray)> received,
                       std::function<void(int)> failed)>
        receive;
};

}  // namespace mahal
