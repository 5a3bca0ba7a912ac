#pragma once
// One user's building for the tests of the device families' models and
// screens: the user logged in, its first building, the board its items are
// on, a sender that records every command instead of sending it, and the
// board's reports handed to the model as if they had arrived.
//
// Take it as a second base of a test fixture:
//
//   class Fans : public ::testing::Test, public test::FamilyWorld {
//   protected:
//       void SetUp() override {
//           logIn(test::familyUser(
//               Json::parse(R"([{"id": 15, "name": "Fan", "persian_name": "f", "dt": 1, "ot": 15, "log": 0}])"),
//               Json::parse(R"([{"id": 51, "item_type_id": 15}])")));
//       }
//   };
//   auto fan = item<Fan>(51);                  // null when absent or of another class
//   fan->onClick(nullptr);                     // recorded in `sender`, sent nowhere
//   EXPECT_EQ(lastSent(), R"({"id":51,"com":2,"st":1})");  // the last telegram, compact
//   report(R"([{"id":51,"st":1}])");           // the packets of a report from board 7
//   EXPECT_EQ(redraws[51], 1);                 // view redraws, by item id
//
// What it gives:
//   familyUser(types, items)  the usual user record: user 12, a gateway
//                             version 1 on "ip", building 5 with main board 7
//                             ("M7", address 4353), and these item types and
//                             items (building 5 and board 7 unless an item
//                             says); edit the result for more
//   logIn(record)             logs the record in (the session before ends
//                             first), takes its first building and board 7
//                             (or the board id given); every item's redraws
//                             are counted from here
//   logOut()                  ends the session now (a screen test's TearDown,
//                             after its windows have gone); else it ends
//                             with the world
//   item<T>(id)               the building's item with that id as T;
//                             itemAt<T>(i) the i-th of the building's items
//   nameItems(names)          the items' names, in the building's order
//   report(packets)           a report of board 7 (or report(board, packets)):
//                             `packets` is the JSON array text of its packets;
//                             set `settleAfterReport` for screens, to let
//                             their redraws run before the next line
//   frame(type, body)         a whole frame of board 7 (or frame(board,
//                             type, body)) of that command type with that
//                             JSON body text, through the reply routing
//   sent()                    every telegram sent, one per bridge command (a
//                             failed expectation if a command carries more),
//                             with the id of the board it went to
//   packets(), lastSent()     the same telegrams as compact text
//   building, board, sender, redraws, user()
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/command_types.h"
#include "support/model_support.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mahal::test {

Json familyUser(const Json& itemTypes, const Json& items);

class FamilyWorld {
public:
    struct Telegram {
        std::int64_t board;
        Json packet;
    };

    void logIn(const Json& record, std::int64_t boardId = 7);
    void logOut();
    User& user() const { return login_->user(); }

    template <typename T>
    std::shared_ptr<T> item(std::int64_t id) const {
        for (const auto& i : building->items)
            if (i && i->id == id) return std::dynamic_pointer_cast<T>(i);
        return nullptr;
    }

    template <typename T>
    std::shared_ptr<T> itemAt(std::size_t index) const {
        return std::dynamic_pointer_cast<T>(building->items.at(index));
    }
    void nameItems(const std::vector<QString>& names);

    void report(const std::string& packets);
    void report(std::int64_t boardId, const std::string& packets);
    void frame(CommandTypes type, const std::string& body);
    void frame(std::int64_t boardId, CommandTypes type, const std::string& body);

    std::vector<Telegram> sent() const;
    std::vector<std::string> packets() const;
    std::string lastSent() const;

    Building* building = nullptr;
    KnxDevice* board = nullptr;
    std::map<std::int64_t, int> redraws;
    bool settleAfterReport = false;

private:
    std::unique_ptr<LoggedIn> login_;
    std::unique_ptr<QObject> views_;

public:
    // After the login, so that nothing the session sends as it ends is
    // recorded after the recorder has gone.
    RecordingSender sender;
};

}  // namespace mahal::test
