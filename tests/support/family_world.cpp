/*
 * Runs one logged-in user's building for model and screen tests. logIn() builds the user from
 * JSON, picks a board and counts view redraws; report() and frame() then feed text to the model as
 * that board's input, and sent() reads back the telegrams the recorder caught. The building and
 * board pointers belong to the session, so they are valid only between logIn() and logOut().
 */
#include "support/family_world.h"

#include "protocol/command.h"
#include "model/knx_device_replies.h"
#include "model/reply_routes.h"
#include "protocol/command_types.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

namespace mahal::test {

Json familyUser(const Json& itemTypes, const Json& items) {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}],
        "items": []}]})");
    j["itemTypes"] = itemTypes;
    // Each item is copied, so filling in the defaults leaves the caller's JSON as it was.
    for (Json item : items) {
        if (!item.contains("building_id")) item["building_id"] = 5;
        if (!item.contains("device_id")) item["device_id"] = 7;
        j["buildings"][0]["items"].push_back(std::move(item));
    }
    return j;
}

// The redraw callbacks' owner goes first, then the session. The two raw pointers lead into the
// user of that session, so they are cleared with it.
void FamilyWorld::logOut() {
    views_.reset();
    login_.reset();
    building = nullptr;
    board = nullptr;
}

void FamilyWorld::logIn(const Json& record, std::int64_t boardId) {
    logOut();  // the session before ends first
    // Cleared after the logout, so redraws caused by the old session's end don't count for the new
    // one.
    redraws.clear();
    login_ = std::make_unique<LoggedIn>(std::shared_ptr<User>(User::fromJson(record, families()).release()));
    building = login_->user().buildings.at(0).get();
    board = building->findDevice(boardId);
    views_ = std::make_unique<QObject>();
    // The id is captured by value because the loop variable is gone when the callback runs.
    for (const auto& i : building->items)
        if (i) i->addViewCallback(views_.get(), [this, id = i->id] { ++redraws[id]; });
}

void FamilyWorld::nameItems(const std::vector<QString>& names) {
    // Stops at the shorter list: spare names are ignored, and items beyond the names keep theirs.
    for (std::size_t i = 0; i < names.size() && i < building->items.size(); ++i)
        building->items[i]->storedName = names[i];
}

void FamilyWorld::report(const std::string& packets) {
    ASSERT_NE(board, nullptr) << "no board to report from";
    report(board->id, packets);
}

// A failed ASSERT returns from this function only, so the test itself goes on without the report.
void FamilyWorld::report(std::int64_t boardId, const std::string& packets) {
    KnxDevice* from = building ? building->findDevice(boardId) : nullptr;
    ASSERT_NE(from, nullptr) << "no board " << boardId;
    // Wraps the array in a report body: [{"id":51,"st":1}] becomes
    // {"packets":[{"id":51,"st":1}],"r":0}.
    knx_device::updateItems(*from, QString::fromStdString(R"({"packets":)" + packets + R"(,"r":0})"));
    if (settleAfterReport) {
        QCoreApplication::processEvents();
        // The second pass gives a turn to events that the first one posted.
        QCoreApplication::processEvents();
    }
}

void FamilyWorld::frame(CommandTypes type, const std::string& body) {
    ASSERT_NE(board, nullptr) << "no board to send a frame";
    frame(board->id, type, body);
}

void FamilyWorld::frame(std::int64_t boardId, CommandTypes type, const std::string& body) {
    KnxDevice* from = building ? building->findDevice(boardId) : nullptr;
    ASSERT_NE(from, nullptr) << "no board " << boardId;
    const auto pair = groupIDcommandID(type);
    QByteArray bytes;
    // The header is three bytes: a zero, then the two ids of the command type.
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    routes().route(*from, ReceivedCommand(bytes), QString::fromStdString(body));
    if (settleAfterReport) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

std::vector<FamilyWorld::Telegram> FamilyWorld::sent() const {
    std::vector<Telegram> out;
    for (const auto& s : sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM)) {
        // EXPECT, since ASSERT can't be used in a function that returns a value. Only the first
        // packet is taken, so the check reports a command that carries more.
        EXPECT_EQ(s.json["packets"].size(), 1u) << "one telegram per bridge command";
        out.push_back({s.board ? s.board->id : 0, s.json["packets"][0]});
    }
    return out;
}

std::vector<std::string> FamilyWorld::packets() const {
    std::vector<std::string> out;
    for (const Telegram& t : sent()) out.push_back(dumpCompact(t.packet));
    return out;
}

// Gives an empty text when nothing was sent. Every call goes through all recorded commands again,
// including the check in sent().
std::string FamilyWorld::lastSent() const {
    const auto all = packets();
    return all.empty() ? std::string() : all.back();
}

}  // namespace mahal::test
