#pragma once
// The fixture user with two buildings to share between: the source "خانه"
// (11: a touch panel and two lights in two regions, one item shared out) and
// the destination "دفتر" (12: two regions and one item shared in), logged in
// for the sharing screens.
#include "core/json.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/test_paths.h"

#include <QFile>

#include <memory>

namespace mahal::test {

inline Json sharingUserJson() {
    QFile f(testDataPath(QStringLiteral("account/user.json")));
    if (!f.open(QIODevice::ReadOnly)) return Json();
    Json user = Json::parse(f.readAll().toStdString());
    user["itemTypes"].push_back({{"id", 1}, {"name", "light"}, {"persian_name", "چراغ"}, {"dt", 0}, {"ot", 1}, {"log", 0}});
    for (auto& b : user["buildings"]) {
        if (b["id"] == 11) {
            b["regions"].push_back({{"id", 42}, {"floor_id", 31}, {"name", "آشپزخانه"}, {"x", 0.5}, {"y", 0.5}});
            b["items"].push_back({{"id", 52}, {"building_id", 11}, {"region_id", 41}, {"item_type_id", 1},
                                  {"device_id", 21}, {"on", 1}, {"name", "چراغ سقف"}});
            b["items"].push_back({{"id", 53}, {"building_id", 11}, {"region_id", 42}, {"item_type_id", 1},
                                  {"device_id", 21}, {"on", 0}, {"name", "چراغ کابینت"}});
            b["sharedOutItems"] = {{{"id", 9001}, {"item_id", 52}, {"building_id", 11}, {"dest_region_id", 61},
                                    {"item_type_id", 1}, {"device_id", 21}, {"src_building_name", "خانه"},
                                    {"name", "چراغ سقف"}}};
        }
        if (b["id"] == 12) {
            b["floors"] = {{{"id", 32}, {"name", "اول"}, {"image", ""}}};
            b["regions"] = {{{"id", 61}, {"floor_id", 32}, {"name", "اتاق کار"}, {"x", 0.2}, {"y", 0.2}},
                            {{"id", 62}, {"floor_id", 32}, {"name", "سالن"}, {"x", 0.6}, {"y", 0.6}}};
            b["sharedItems"] = {{{"id", 9002}, {"item_id", 77}, {"building_id", 14}, {"dest_region_id", 61},
                                 {"item_type_id", 1}, {"device_id", 0}, {"src_building_name", "ویلا"},
                                 {"name", "چراغ حیاط"}}};
        }
    }
    return user;
}

// Logs the sharing user in (no token: nothing is sent for it).
inline void logInSharingUser() {
    std::shared_ptr<User> u = User::fromJson(sharingUserJson(), mahal::test::engine().families());
    mahal::test::engine().auth().setUser(u);
}

}  // namespace mahal::test
