#pragma once
// A transfer against a scripted board in this process: the board side of
// the test peer (its own codec) joined to the application's transfer by
// queues, so that a test decides when frames move and when time passes.

#include "protocol/command_types.h"
#include "protocol/communication.h"
#include "comm/ftp/ftp.h"
#include "model/knx_device.h"
#include "peers/board_peer_ftp.h"
#include "support/state_guards.h"
#include "support/world.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace mahal::test {

// A road whose frames land in a queue the test pumps to the board.
class ScriptedRoad : public FtpRoad {
public:
    explicit ScriptedRoad(bool broker = false) : broker_(broker) {}
    void sendDirectly(const QByteArray& frame, KnxDevice&) override {
        if (failSends) throw std::runtime_error("link down");
        frames.push_back(frame);
        toBoard.push_back(frame);
    }
    void send(const Command& command, KnxDevice& board) override {
        commands.push_back(command.toJson());
        toBoard.push_back(Communication::prepareMessage(command, board.generateEncryptionKey(), !broker_));
    }
    bool isBroker() const override { return broker_; }

    std::vector<QByteArray> frames;  // binary frames, as sent
    std::vector<Json> commands;      // commands framed by this road
    std::deque<QByteArray> toBoard;
    bool failSends = false;

private:
    bool broker_;
};

// One board: its record, the scripted board logic and the road it answers on.
struct ScriptedBoard {
    ScriptedBoard(std::int64_t id, const QString& uid, const QString& pk, bool broker = false)
        : device(4000 + id, id, uid), road(broker),
          board(board_frame::keyBytes(pk), FtpBoardConfig{}) {
        device.pk = pk;
        board.sendFrame = [this](const QByteArray& f) { toApp.push_back({true, 0, f}); };
        board.sendCommand = [this](std::uint8_t cmd, const nlohmann::ordered_json& body) {
            toApp.push_back({false, cmd, QByteArray::fromStdString(body.dump())});
        };
    }
    struct Out {
        bool binary;
        std::uint8_t command;
        QByteArray bytes;
    };
    KnxDevice device;
    ScriptedRoad road;
    FtpBoard board;
    std::deque<Out> toApp;
    std::vector<nlohmann::ordered_json> commandsSeen;  // START/CANCEL bodies sent by the application
};

class ScriptedFtp : public ::testing::Test {
protected:
    static constexpr const char* kPkA = "0123456789abcdef";
    static constexpr const char* kPkB = "fedcba9876543210";

    void SetUp() override {
        settings.reset();
        transfers.clear();
        a = std::make_unique<ScriptedBoard>(31, QStringLiteral("uid-a"), QString::fromLatin1(kPkA));
        b = std::make_unique<ScriptedBoard>(32, QStringLiteral("uid-b"), QString::fromLatin1(kPkB));
        transfers.setCommandSink([this](KnxDevice& d, const Command& c) {
            ScriptedBoard& s = boardOf(d);
            s.commandsSeen.push_back(c.toJson());
            s.road.toBoard.push_back(Communication::prepareMessage(c, d.generateEncryptionKey(), true));
        });
    }
    void TearDown() override {
        transfers.clear();
        transfers.setCommandSink({});
        QCoreApplication::processEvents();
    }

    ScriptedBoard& boardOf(const KnxDevice& d) { return &d == &a->device ? *a : *b; }

    // Moves every queued frame and sends every pending window chunk until
    // nothing moves. Returns whether anything moved.
    bool pump() {
        bool any = false;
        for (bool moved = true; moved;) {
            moved = false;
            for (ScriptedBoard* s : {a.get(), b.get()}) {
                while (!s->road.toBoard.empty()) {
                    const QByteArray f = s->road.toBoard.front();
                    s->road.toBoard.pop_front();
                    s->board.receive(f);
                    moved = true;
                }
                while (!s->toApp.empty()) {
                    const auto o = s->toApp.front();
                    s->toApp.pop_front();
                    deliver(*s, o);
                    moved = true;
                }
            }
            const auto records = transfers.items();
            for (const auto& r : records)
                if (r->windowsPending()) {
                    r->sendWindowStep();
                    moved = true;
                }
            any = any || moved;
        }
        return any;
    }

    void deliver(ScriptedBoard& s, const ScriptedBoard::Out& o) {
        if (o.binary) {
            transfers.readFtpData(o.bytes, s.device, s.road);
        } else if (o.command == 1) {
            try {
                transfers.startFtp(QString::fromUtf8(o.bytes), s.device.uid, s.road);
            } catch (const std::exception&) {
            }
        } else {
            transfers.dispatch(commandTypeFromPair(3, o.command), QString::fromUtf8(o.bytes));
        }
    }

    // One second on the clock: every transfer's ticks and the boards' own.
    void second() {
        clock.advance(1000);
        const auto records = transfers.items();
        for (const auto& r : records) {
            r->retryTick();
            r->timerTick();
        }
        a->board.tick();
        b->board.tick();
    }

    // Pumps and lets seconds pass until no transfer runs (at most limit s).
    void runToEnd(int limit = 120) {
        for (int s = 0; s < limit && (pump(), !transfers.items().empty()); ++s) second();
        pump();
    }

    // First, so that they go last.
    ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    SettingsGuard settings;
    FtpDataList& transfers = test::engine().transfers();
    std::unique_ptr<ScriptedBoard> a, b;
};

}  // namespace mahal::test
