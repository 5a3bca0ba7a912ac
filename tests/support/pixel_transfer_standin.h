#pragma once

// The strips' program-file transfer replaced for a test: every write and
// read is kept, and the test ends each write with the result it chooses.
// The transfer the program had is put back when the stand-in goes.
#include "model/items/pixel/pixel_files.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace mahal::test {

struct PixelTransferStandIn {
    struct Write {
        QString path;
        QByteArray bytes;
        std::function<void(int)> done;  // ends the write with its result
    };
    struct Read {
        QString path;
        std::function<void(QByteArray)> received;
    };
    std::vector<Write> writes;
    std::vector<Read> reads;
    std::vector<QString> messages;  // the texts shown to the user
    std::set<QString> running;      // paths of writes not yet ended
    // The messages are plain snackbars, with no title.
    bool expectUntitledMessages = false;

    // On the transfer of session (default: the engine's).
    explicit PixelTransferStandIn(Session& session = engine().session())
        : session_(session), saved_(pixelFileTransfer(session)) {
        PixelFileTransfer& t = pixelFileTransfer(session_);
        t.busy = [this](const KnxDevice&, const QString& path) { return running.count(path) > 0; };
        t.send = [this](KnxDevice&, const QString& path, const QByteArray& bytes, std::function<void(int)> done) {
            running.insert(path);
            writes.push_back({path, bytes, [this, path, done](int r) {
                                  running.erase(path);
                                  done(r);
                              }});
            return true;
        };
        t.receive = [this](KnxDevice&, const QString& path, std::function<void(QByteArray)> received,
                           std::function<void(int)>) {
            reads.push_back({path, std::move(received)});
            return true;
        };
        t.message = [this](const QString& title, const QString& text) {
            if (expectUntitledMessages) { EXPECT_TRUE(title.isEmpty()); }
            messages.push_back(text);
        };
    }
    ~PixelTransferStandIn() { pixelFileTransfer(session_) = saved_; }
    PixelTransferStandIn(const PixelTransferStandIn&) = delete;
    PixelTransferStandIn& operator=(const PixelTransferStandIn&) = delete;

private:
    Session& session_;
    PixelFileTransfer saved_;
};

}  // namespace mahal::test
