/*
 * Builds the JSON user record for tests of program conditions by extending the one securityUser()
 * returns for two alarm panels. Item types and items are appended to what that record holds, its
 * own items are renamed, and its regions are replaced. Every name passes through one helper, which
 * picks the render's language or falls back to English. Nothing is kept between calls, so a test
 * may edit its record freely.
 */
#include "support/conditions_world.h"

#include "support/security_world.h"

namespace mahal::test {

Json conditionsUser(const std::function<QString(const char*, const char*, const char*)>& names) {
    Json j = securityUser({.panels = 2});
    Json types = Json::parse(R"([{"id": 1, "name": "Switch", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
        {"id": 7, "name": "Key", "persian_name": "k", "dt": 7, "ot": 7, "log": 0},
        {"id": 16, "name": "Fire", "persian_name": "f", "dt": 16, "ot": 16, "log": 0},
        {"id": 22, "name": "RF", "persian_name": "r", "dt": 22, "ot": 22, "log": 0},
        {"id": 24, "name": "IR", "persian_name": "i", "dt": 24, "ot": 24, "log": 0},
        {"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 28, "ot": 28, "log": 0},
        {"id": 32, "name": "Lux", "persian_name": "l", "dt": 32, "ot": 32, "log": 0},
        {"id": 35, "name": "Multi", "persian_name": "m", "dt": 35, "ot": 35, "log": 0},
        {"id": 44, "name": "Level", "persian_name": "v", "dt": 44, "ot": 44, "log": 0}])");
    // Added to the types the record already has, not put in their place: item 73 below uses type
    // 6, which is not among the new ones.
    for (const Json& t : types) j["itemTypes"].push_back(t);
    auto name = [&](const char* fa, const char* en, const char* ar) {
        // An empty function counts as false, so a call without an argument gives "Hall lamp" and
        // its like.
        return names ? names(fa, en, ar).toStdString() : std::string(en);
    };
    // Serves both tables: the regions below use only the id and the names, and leave type, region
    // and extra unused.
    struct Entry {
        int id, type, region;
        const char *fa, *en, *ar;
        const char* extra;
    };
    const Entry entries[] = {
        {1, 1, 1, "چراغ هال", "Hall lamp", "مصباح الصالة", "{}"},
        {2, 1, 2, "چراغ آشپزخانه", "Kitchen lamp", "مصباح المطبخ", R"({"shared": true})"},
        {3, 1, 4, "چراغ پارکینگ", "Garage lamp", "مصباح المرآب", "{}"},
        {10, 7, 2, "زنگ در", "Door bell", "جرس الباب", "{}"},
        {11, 7, 4, "کلید درب", "Gate key", "مفتاح البوابة", "{}"},
        {73, 6, 4, "پنجره", "Window", "النافذة", "{}"},
        {80, 16, 2, "دود", "Smoke", "الدخان", "{}"},
        {81, 44, 1, "مخزن", "Tank", "الخزان", R"({"options": {"first_input": 5, "sensors": [{"percent": 30}, {"percent": 80}]}})"},
        {82, 44, 1, "آب انبار", "Cistern", "الصهريج", "{}"},
        {83, 32, 3, "نور حیاط", "Yard lux", "ضوء الفناء", "{}"},
        {84, 32, 3, "نور بام", "Roof lux", "ضوء السطح", "{}"},
        {85, 35, 1, "برق شهر", "Mains", "الشبكة", "{}"},
        {86, 35, 1, "پمپ", "Pump", "المضخة", "{}"},
        {90, 28, 1, "پذیرایی", "Living", "المعيشة", R"({"options": {"has_temp": 1, "has_humidity": 1}})"},
        {91, 28, 4, "زیرزمین", "Cellar", "القبو", R"({"options": {"has_humidity": 1}})"},
        {95, 24, 1, "ریموت تلویزیون", "TV remote", "جهاز التلفاز", "{}"},
        {96, 22, 4, "ریموت درب", "Gate remote", "جهاز البوابة", "{}"},
    };
    Json& b = j["buildings"][0];
    for (const Entry& e : entries) {
        // Starts from the extra fields and writes the common ones over them, so extra must be a
        // JSON object and can't change an id or name. Item 2 keeps "shared": true this way, and
        // item 81 its options.
        Json item = Json::parse(e.extra);
        item["id"] = e.id;
        item["item_type_id"] = e.type;
        item["region_id"] = e.region;
        item["name"] = name(e.fa, e.en, e.ar);
        item["building_id"] = 5;
        item["device_id"] = 7;
        b["items"].push_back(item);
    }
    // The panel's world names its own items in English.
    for (Json& item : b["items"]) {
        // Matches only the ids 60, 61 and 70 to 72. The items appended above have other ids, so
        // they pass through unchanged.
        const int id = item["id"].get<int>();
        if (id == 60) item["name"] = name("دزدگیر", "Alarm", "الإنذار");
        if (id == 61) item["name"] = name("دزدگیر ویلا", "Villa alarm", "إنذار الفيلا");
        if (id == 70) item["name"] = name("حرکت هال", "Hall", "الصالة");
        if (id == 71) item["name"] = name("حرکت آشپزخانه", "Kitchen", "المطبخ");
        if (id == 72) item["name"] = name("در ورودی", "Door key", "باب المدخل");
    }
    // Emptied first, unlike the items, so exactly the four regions below remain. Their ids must
    // cover the region numbers used in the item table, 1 to 4.
    b["regions"] = Json::array();
    const Entry regions[] = {{1, 0, 0, "هال", "Hall", "الصالة", ""},
                             {2, 0, 0, "آشپزخانه", "Kitchen", "المطبخ", ""},
                             {3, 0, 0, "حیاط", "Yard", "الفناء", ""},
                             {4, 0, 0, "پارکینگ", "Garage", "المرآب", ""}};
    for (const Entry& r : regions)
        b["regions"].push_back({{"id", r.id}, {"name", name(r.fa, r.en, r.ar)}, {"floor_id", 1}, {"x", 0}, {"y", 0}});
    return j;
}

}  // namespace mahal::test
