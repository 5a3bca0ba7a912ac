#pragma once
// The least of the scenario records the building model carries: a recorded
// scene (read from the building JSON or a board's scene page, written back as
// its short form) and the smart-scenario element type. The scenario family
// extends these.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

class Item;
class KnxDevice;

class Scenario {
public:
    // An empty scene named in the current localisation ("سناریو جدید" /
    // "New Scenario"); needs no screen.
    Scenario();
    static std::shared_ptr<Scenario> fromJson(const Json& j);  // throws JsonTypeError
    // {"id", "name", "title"}
    Json toDbJson() const;

    // Records one telegram sent while the board's building records this
    // scene: unless it holds "remoteId", earlier packets with the same "id"
    // and "com" are replaced; the telegram is applied to the building's item
    // with its "id" (a failure is logged). Nothing is sent.
    void handlePackets(const Json& telegram, KnxDevice& board);

    // Whether the scene holds a command of item: for a music player a music
    // step on its output ("port" equal to its output number), for any other
    // item a packet with its "id".
    bool holds(const Item& item) const;
    // Takes the item's commands out: a music player's step with its id and
    // port, any other item's packets.
    void removeItem(const Item& item);

    Json id;  // as the server or board gives it (text or number); null when new
    QString name;
    QString title;
    std::int64_t size = 0;
    std::int64_t index = 0;
    std::vector<std::int64_t> hasMusic;
    std::vector<Json> packets;
    std::vector<Json> music;
};

class SmartScenario {
public:
    static std::shared_ptr<SmartScenario> fromJson(const Json& j);
    QString id;
    std::int64_t active = 1;
    Json record = Json::object();
};

}  // namespace mahal
