#pragma once
// The one table that routes what a known board sends: subscribers register
// for command types, and each frame goes to every subscriber of its type.
// Board records, device families and the reply managers subscribe here; no
// switch over command types stands anywhere else.
//
// A frame passes three stages, in this order:
//   1. the subscribers of its type (FromAnyBoard); a failure here ends the
//      frame's handling and reaches the transport, which logs and drops it;
//   2. when the sender is its building's main board, the subscribers of its
//      type that want main-board frames only (FromMainBoard); a failure is
//      logged and the next stage follows;
//   3. every item of the sending board, through Item::onUpdateItem with the
//      received command (a failure is logged).
// A frame that no subscriber of the first two stages takes is logged
// (rate-capped).

#include "core/json_fwd.h"
#include "protocol/command_types.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class KnxDevice;
class ReceivedCommand;

// One frame of a known board, as subscribers see it. Its body is decoded
// once, on the first look, however many subscribers read it.
class BoardReply {
public:
    BoardReply(KnxDevice& board, const ReceivedCommand& command, const QString& text);
    ~BoardReply();
    BoardReply(const BoardReply&) = delete;
    BoardReply& operator=(const BoardReply&) = delete;

    KnxDevice& board;
    const ReceivedCommand& command;
    const QString& text;  // deciphered and trimmed

    CommandTypes type() const;
    // The body when it is a JSON object, else null.
    const Json* object() const;
    // The body; throws JsonTypeError when it is no JSON object.
    const Json& requireObject() const;
    // The body read as an item report: strictly first; only a text that is
    // no JSON gets its raw line feeds escaped and its other control
    // characters removed, as boards are known to send them inside strings.
    const Json* report() const;

private:
    struct Decoded;  // the body parsed strictly and repaired, each on its first need
    std::unique_ptr<Decoded> decoded_;
};

class ReplyRoutes {
public:
    using Handler = std::function<void(const BoardReply&)>;
    enum class From { AnyBoard, MainBoard };

    // Holds one registration; the subscriber leaves the table when it goes.
    // One that outlives its table does nothing as it goes.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept : routes_(std::move(other.routes_)), id_(other.id_) {
            other.id_ = 0;
        }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();
        bool active() const { return id_ != 0; }

    private:
        friend class ReplyRoutes;
        Subscription(std::weak_ptr<ReplyRoutes*> routes, std::uint64_t id) : routes_(std::move(routes)), id_(id) {}
        std::weak_ptr<ReplyRoutes*> routes_;
        std::uint64_t id_ = 0;
    };

    // An empty table.
    ReplyRoutes() = default;
    ReplyRoutes(const ReplyRoutes&) = delete;
    ReplyRoutes& operator=(const ReplyRoutes&) = delete;

    // who names the subscriber in log lines.
    [[nodiscard]] Subscription subscribe(std::vector<CommandTypes> types, QString who, Handler handler,
                                         From from = From::AnyBoard);

    // Runs the three stages for one frame of board (see above).
    void route(KnxDevice& board, const ReceivedCommand& command, const QString& text);

    // The subscribers of type (tests, log lines).
    std::vector<QString> subscribers(CommandTypes type, From from = From::AnyBoard) const;

private:
    struct Entry {
        std::uint64_t id;
        QString who;
        From from;
        // Shared, so that a handler that unsubscribes or subscribes while it
        // runs is not moved or freed under itself.
        std::shared_ptr<Handler> handler;
        bool live = true;
    };
    void unsubscribe(std::uint64_t id);
    // Runs the live subscribers of type from "from" that were there when the
    // stage began; returns how many there were.
    std::size_t runStage(CommandTypes type, From from, const BoardReply& reply, bool contain);
    void compact();

    // What no subscriber took: one log line per type and minute at the most.
    void noteUnrouted(CommandTypes type, const KnxDevice& board);

    std::map<CommandTypes, std::vector<Entry>> entries_;
    std::map<CommandTypes, std::int64_t> lastUnrouted_;  // Clock ms of the type's last line
    std::uint64_t nextId_ = 1;
    int routing_ = 0;    // frames being routed (handlers may route again)
    bool dead_ = false;  // entries wait to be erased until no frame is routed
    // Expires with the table, so that subscriptions outliving it let it be.
    std::shared_ptr<ReplyRoutes*> self_ = std::make_shared<ReplyRoutes*>(this);
};

}  // namespace mahal
