/*
 * Hands one frame from a known board to the handlers registered for its command type, then to the
 * items of that board. route() wraps the frame in a BoardReply, so that its readers share one
 * parsed body, and calls runStage() up to twice before the item loop. Handlers may subscribe,
 * unsubscribe or route again while they run: new entries are appended, departed ones are only
 * marked dead, and compact() erases those once routing_ is back at zero.
 */
#include "model/reply_routes.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/drop_log.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "protocol/command.h"

#include <QVarLengthArray>

#include <algorithm>

namespace mahal {

// ---- the frame ----------------------------------------------------------------

struct BoardReply::Decoded {
    // The outer optional tells whether parsing was tried, the inner one whether it gave JSON, so a
    // text that failed to parse is not parsed again.
    std::optional<std::optional<Json>> strict;
    std::optional<std::optional<Json>> repaired;
};

BoardReply::BoardReply(KnxDevice& board, const ReceivedCommand& command, const QString& text)
    : board(board), command(command), text(text), decoded_(std::make_unique<Decoded>()) {}

// Defined here because destroying the unique_ptr needs the complete Decoded.
BoardReply::~BoardReply() = default;

CommandTypes BoardReply::type() const { return command.commandType(); }

// The pointer leads into decoded_ and is valid only as long as this BoardReply.
const Json* BoardReply::object() const {
    if (!decoded_->strict) decoded_->strict.emplace(parseJson(text));
    return *decoded_->strict && (*decoded_->strict)->is_object() ? &**decoded_->strict : nullptr;
}

const Json& BoardReply::requireObject() const {
    if (const Json* j = object()) return *j;
    throw JsonTypeError(std::string(commandTypeName(type())) + " reply is not a JSON object");
}

const Json* BoardReply::report() const {
    object();
    // A text that parsed is not repaired, even when it is no object: [1] gives null here.
    if (*decoded_->strict) return (*decoded_->strict)->is_object() ? &**decoded_->strict : nullptr;
    if (!decoded_->repaired) {
        QString repaired;
        repaired.reserve(text.size() + 16);
        // For example, a string holding A, line feed, B, tab, C comes out as A\nBC, which parses.
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == 0x0A)
                repaired += QStringLiteral("\\n");
            else if (u < 0x20 || u == 0x7F)
                continue;
            else
                repaired += ch;
        }
        decoded_->repaired.emplace(parseJson(repaired));
    }
    return *decoded_->repaired && (*decoded_->repaired)->is_object() ? &**decoded_->repaired : nullptr;
}

// ---- subscriptions ------------------------------------------------------------

ReplyRoutes::Subscription& ReplyRoutes::Subscription::operator=(Subscription&& other) noexcept {
    // Without this check, assigning a subscription to itself would cancel it in reset().
    if (this != &other) {
        reset();
        routes_ = std::move(other.routes_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ReplyRoutes::Subscription::reset() {
    if (id_ != 0)
        if (const auto routes = routes_.lock()) (*routes)->unsubscribe(id_);
    id_ = 0;
    routes_.reset();
}

ReplyRoutes::Subscription ReplyRoutes::subscribe(std::vector<CommandTypes> types, QString who, Handler handler,
                                                 From from) {
    const std::uint64_t id = nextId_++;
    // One handler object serves all the listed types, so state kept inside it is common to them.
    auto shared = std::make_shared<Handler>(std::move(handler));
    // A type listed twice would get two entries and run the handler twice per frame; {B, A, B}
    // becomes {A, B}.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (CommandTypes t : types) entries_[t].push_back(Entry{id, who, from, shared});
    return Subscription(self_, id);
}

// One id can stand in the lists of several types, so the search does not stop at the first match.
void ReplyRoutes::unsubscribe(std::uint64_t id) {
    for (auto& [type, list] : entries_)
        for (Entry& e : list)
            if (e.id == id) {
                e.live = false;
                // Gives up only the table's share; a handler that is running now is kept alive by
                // the copy in runStage().
                e.handler.reset();
                dead_ = true;
            }
    if (routing_ == 0) compact();
}

// Call only with routing_ at zero: runStage() keeps an iterator into entries_ and counts by
// position, and erasing would upset both.
void ReplyRoutes::compact() {
    if (!dead_) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        std::erase_if(it->second, [](const Entry& e) { return !e.live; });
        it = it->second.empty() ? entries_.erase(it) : std::next(it);
    }
    dead_ = false;
}

std::vector<QString> ReplyRoutes::subscribers(CommandTypes type, From from) const {
    std::vector<QString> out;
    if (const auto it = entries_.find(type); it != entries_.end())
        for (const Entry& e : it->second)
            if (e.live && e.from == from) out.push_back(e.who);
    return out;
}

// ---- routing ------------------------------------------------------------------

// One line per command type and minute at the most: a board that keeps
// sending something nobody takes does not fill the log.
void ReplyRoutes::noteUnrouted(CommandTypes type, const KnxDevice& board) {
    // Frames at 0, 30 and 60 seconds give lines at 0 and 60, as a silenced frame leaves the stored
    // time alone. The time is kept per type, so two boards sending the same type share it.
    const qint64 now = Clock::nowMs();
    auto [it, fresh] = lastUnrouted_.try_emplace(type, now);
    if (!fresh) {
        if (now - it->second < 60'000) return;
        it->second = now;
    }
    qCInfo(lcModel) << commandTypeName(type) << "from board" << board.id << "taken by no subscriber";
}

std::size_t ReplyRoutes::runStage(CommandTypes type, From from, const BoardReply& reply, bool contain) {
    const auto it = entries_.find(type);
    if (it == entries_.end()) return 0;
    std::size_t count = 0;
    // By index, up to the size the stage began with: a subscriber added
    // meanwhile waits for the next frame, one that left is skipped.
    const std::size_t n = it->second.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Looked up anew on each turn, because a handler that subscribes to this type can make the
        // vector reallocate.
        const Entry& e = entries_[type][i];
        if (!e.live || e.from != from) continue;
        // Counted before the call, so a subscriber whose failure is contained still counts as
        // having taken the frame.
        ++count;
        const std::shared_ptr<Handler> handler = e.handler;
        if (!contain) {
            (*handler)(reply);
            continue;
        }
        try {
            (*handler)(reply);
        } catch (const std::exception& ex) {
            // The name is fetched by index again, since the handler may have moved the entries;
            // position i still holds this one, as nothing is erased while a frame is routed.
            drop_log::line(lcModel(), QtInfoMsg,
                           QStringLiteral("%1 of the main board %2 not taken by %3: %4")
                               .arg(QString::fromLatin1(commandTypeName(type)))
                               .arg(reply.board.id)
                               .arg(entries_[type][i].who, QString::fromUtf8(ex.what())));
        }
    }
    return count;
}

void ReplyRoutes::route(KnxDevice& board, const ReceivedCommand& command, const QString& text) {
    const BoardReply reply(board, command, text);
    const CommandTypes type = command.commandType();

    // The destructor also runs when a first-stage handler throws, so routing_ cannot stay raised
    // and hold back compact(). With nested frames only the outermost one compacts.
    struct Depth {
        ReplyRoutes& r;
        explicit Depth(ReplyRoutes& r) : r(r) { ++r.routing_; }
        ~Depth() {
            if (--r.routing_ == 0) r.compact();
        }
    } depth(*this);

    std::size_t taken = runStage(type, From::AnyBoard, reply, false);  // a failure here ends the frame
    Building* building = board.building;
    if (building && building->device_id == board.id) taken += runStage(type, From::MainBoard, reply, true);
    if (taken == 0) noteUnrouted(type, board);

    // Every item of the board sees every frame, with the command; handlers
    // take the body read-only, so each still sees it as received.
    // The board's items as they are now (a handler may change the list);
    // held without a heap block for the usual few.
    QVarLengthArray<Item*, 32> own;
    if (building)
        for (const auto& item : building->items)
            if (item && item->device_id == board.id) own.push_back(item.get());
    if (own.empty()) return;
    // Items get the strictly parsed body only; a text that needs the repair in report() does not
    // reach them.
    const Json* body = reply.object();
    if (!body) return;
    for (Item* item : own) {
        // Caught inside the loop, so that one item's failure does not keep the frame from the
        // next.
        try {
            item->onUpdateItem(*body, &command);
        } catch (const std::exception& ex) {
            drop_log::line(lcModel(), QtInfoMsg,
                           QStringLiteral("%1 not taken by item %2: %3")
                               .arg(QString::fromLatin1(commandTypeName(type)))
                               .arg(item->id)
                               .arg(QString::fromUtf8(ex.what())));
        }
    }
}

}  // namespace mahal
