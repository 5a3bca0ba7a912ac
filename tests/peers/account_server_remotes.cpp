// The account-server peer's IR brand database ("/api/remotes/..."): the
// device kinds, the brands of a kind, a brand's frames with their test
// buttons, a frame's buttons, and the upkeep: brands and frames added and
// renamed, editing access granted and ended, a frame's buttons saved from
// the three lists of a JSON body. Ids in paths must be digits; anything
// else is answered 404. Called with the server's lock held, after the
// token was checked.
#include "peers/account_server.h"

#include <httplib.h>

#include <ctime>

namespace mahal::test {

namespace {
using RJson = nlohmann::ordered_json;

// Serves an in-memory database of remote-control codes and lets clients edit it. serveIRDatabase
// splits the path into an operation and numeric ids, then runs the first branch that matches both
// the name and the number of ids. Three stores are linked by id: irBrands, irFrames by brand id,
// and irFrameButtons by frame id; the fixture functions build data in these shapes. Buttons can be
// saved only while the frame's editing access is active, so activeEditingAccess must come before
// setButtons.
std::optional<std::int64_t> irNumber(const std::string& text) {
    // Eighteen digits always fit in 64 bits, so stoll below cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(text);
}

RJson irButton(std::int64_t id, const char* name, const std::string& data) {
    return RJson{{"id", id}, {"name", name}, {"data", data}, {"frequency", 38000}};
}

// "YYYY-MM-DD HH:MM:SS" minutes after from (empty: now), local time.
std::string irAccessEnd(const std::string& from, int minutes) {
    std::tm t{};
    std::time_t start = std::time(nullptr);
    // Text that does not parse leaves the current time as the start. A start of 23:50:00 and 15
    // minutes give 00:05:00 on the next day.
    if (!from.empty() && strptime(from.c_str(), "%Y-%m-%d %H:%M:%S", &t)) {
        // Lets mktime work out whether daylight saving applies; a plain 0 would shift summer times
        // by an hour where it is used.
        t.tm_isdst = -1;
        start = std::mktime(&t);
    }
    const std::time_t end = start + std::time_t(minutes) * 60;
    std::tm local{};
    localtime_r(&end, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// With 0 minutes irAccessEnd gives the present moment in the stored format. That format is
// zero-padded with the largest unit first, so comparing texts compares times. Access ends at the
// exact end time, as the comparison is strict. With a fixed from, the clock stands still: access
// granted at 12:00:00 for 10 minutes stays active until from is moved to 12:10:00 or later.
bool irAccessActive(const RJson& frame, const std::string& from) {
    if (!frame.contains("edit_access_exp_at") || !frame["edit_access_exp_at"].is_string()) return false;
    return irAccessEnd(from, 0) < frame["edit_access_exp_at"].get<std::string>();
}
}  // namespace

std::map<std::int64_t, RJson> AccountServer::fixtureFrames() {
    std::int64_t id = 3010;
    // Takes ids from the shared counter. Elements of a braced list are evaluated left to right, so
    // the first frame's nine buttons get 3010 to 3018 in the order written.
    auto b = [&id](const char* name, const char* data) { return irButton(id++, name, data); };
    std::map<std::int64_t, RJson> frames;
    // The codes differ in form on purpose of the data: some have blanks after the commas, one
    // stands in brackets and one is a single number. A reader of this frame has to cope with each
    // form.
    frames[301] = RJson::array({b("Power", "9000,4500,560,1690"), b("Volume_Up", "9000, 4500, 560, 560"),
                                b("Volume_Down", "9000,4500,1690,560"), b("Mute", "[1,2]"), b("CH+", "8000,4000,560"),
                                b("Page_Down", "8000,4000,1690"), b("Up", "100,200"), b("Navigate_Up", "999"),
                                b("OK", "300,400")});
    // Each frame restarts the counter at its own base, and the ranges do not overlap: 3050 to 3060
    // here, 3030 for frame 303 and 4010 to 4027 for frame 401. Button ids are thus unique over all
    // frames.
    id = 3050;
    frames[305] = RJson::array({b("Power", "9100,4400,560,1690,560"), b("Volume_Up", "9100,4400,560,560"),
                                b("Volume_Down", "9100,4400,1690,560"), b("Mute", "9100,4400,1690,1690"),
                                b("CH+", "9100,4400,560,560,560"), b("CH-", "9100,4400,1690,1690,1690"),
                                b("Up", "9100,4400,1,1"), b("Down", "9100,4400,2,2"), b("Left", "9100,4400,3,3"),
                                b("Right", "9100,4400,4,4"), b("OK", "9100,4400,5,5")});
    id = 3030;
    frames[303] = RJson::array({b("Volume_Up", "7000,3500,560")});
    // The air conditioner's frame: the off code and cool, fan speed auto.
    id = 4010;
    RJson ac = RJson::array({b("Power", "4400,4300,550,1600,550")});
    // One button for each degree from 16 to 32, with the temperature in both name and code:
    // "f_c_a_16" has id 4011 and a code ending in 16.
    for (int t = 16; t <= 32; ++t)
        ac.push_back(irButton(id++, ("f_c_a_" + std::to_string(t)).c_str(), "4400,4300,550," + std::to_string(t)));
    frames[401] = ac;
    return frames;
}

// Ids have gaps, so a device's position in the list does not give its id.
RJson AccountServer::fixtureIRDevices() {
    return RJson::array({{{"id", 1}, {"name", "تلویزیون"}},
                         {{"id", 2}, {"name", "گیرنده"}},
                         {{"id", 3}, {"name", "پروژکتور"}},
                         {{"id", 8}, {"name", "ساندبار"}},
                         {{"id", 9}, {"name", "کولر گازی"}}});
}

// "device_id" refers to the ids in fixtureIRDevices. Devices 2, 3 and 8 have no brand, so
// getBrands answers them with an empty list.
RJson AccountServer::fixtureIRBrands() {
    return RJson::array({{{"id", 11}, {"name", "Acme"}, {"device_id", 1}},
                         {{"id", 12}, {"name", "Zenith"}, {"device_id", 1}},
                         {{"id", 13}, {"name", "Orion"}, {"device_id", 1}},
                         {{"id", 21}, {"name", "Polar"}, {"device_id", 9}}});
}

std::map<std::int64_t, RJson> AccountServer::fixtureIRFrames() {
    // A null end time means that no editing access has been granted.
    auto frame = [](std::int64_t id, const char* name) {
        return RJson{{"id", id}, {"name", name}, {"edit_access_exp_at", nullptr}};
    };
    // Not in id order: the next frame is the next greater id.
    return {{11, RJson::array({frame(301, "Acme 1"), frame(305, "Acme 2"), frame(303, "Acme 3")})},
            {12, RJson::array()},
            {21, RJson::array({frame(401, "Polar A")})}};
}

// Returns false when the path is outside this API or no operation matches, leaving the response
// unset; true means that the response is filled in, errors included.
bool AccountServer::serveIRDatabase(const std::string& path, const RJson& params, const RecordedRequest& rec,
                                    httplib::Response& res) {
    const std::string prefix = "/api/remotes/";
    if (path.rfind(prefix, 0) != 0) return false;
    std::string op = path.substr(prefix.size());
    std::vector<std::int64_t> ids;  // the path's id segments
    const auto slash = op.find('/');
    // "setFrame/11/301" becomes the operation setFrame with ids 11 and 301; without a slash the
    // whole rest is the operation and ids stays empty.
    if (slash != std::string::npos) {
        std::string rest = op.substr(slash + 1);
        op = op.substr(0, slash);
        std::size_t at = 0;
        // The <= lets a trailing slash produce one last empty segment, which irNumber rejects, so
        // "setFrame/11/" is answered 404.
        while (at <= rest.size()) {
            const auto next = rest.find('/', at);
            const auto id = irNumber(rest.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (!id) {
                res.status = 404;
                res.set_content(R"({"message":"Not Found"})", "application/json");
                return true;
            }
            ids.push_back(*id);
            if (next == std::string::npos) break;
            at = next + 1;
        }
    }
    // Returns true so that a branch can answer and leave in a single statement.
    auto json = [&res](int status, const RJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
        return true;
    };
    auto text = [&params](const char* key) -> std::optional<std::string> {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return std::nullopt;
    };
    // Searches the frames of all brands, as some paths name a frame without its brand. The pointer
    // goes into the brand's JSON array, so it must not be kept across an insertion there.
    auto findFrame = [this](std::int64_t id) -> RJson* {
        for (auto& [brand, list] : irFrames)
            for (RJson& f : list)
                if (f.value("id", std::int64_t(0)) == id) return &f;
        return nullptr;
    };
    const RJson notFound = {{"message", "Not Found"}};

    if (op == "getDevices" && ids.empty()) return json(200, {{"msg", "ok"}, {"devices", irDevices}});
    if (op == "getBrands" && ids.empty()) {
        // A missing parameter becomes an empty text, which irNumber rejects just like a malformed
        // one.
        const auto device = irNumber(text("device_id").value_or(""));
        if (!device) return json(422, {{"errors", {{"device_id", {"نوع دستگاه نامعتبر است"}}}}});
        // Remembered because a new brand is sent without its device: setBrand files it under the
        // device asked for last, so getBrands has to come first.
        lastIRDeviceAsked = *device;
        RJson brands = RJson::array();
        for (const RJson& b : irBrands)
            if (b.value("device_id", std::int64_t(0)) == *device) brands.push_back(b);
        return json(200, {{"msg", "ok"}, {"brands", brands}});
    }
    if (op == "setBrand" && ids.size() <= 1) {
        const auto name = text("name");
        if (!name) return json(422, {{"errors", {{"name", {"نام الزامی است"}}}}});
        if (ids.empty()) {
            irBrands.push_back({{"id", nextIRBrandId++}, {"name", *name}, {"device_id", lastIRDeviceAsked}});
            // The empty list makes the new brand known to getFrames and setFrame, which look it up
            // in irFrames.
            irFrames[irBrands.back()["id"].get<std::int64_t>()] = RJson::array();
            return json(200, {{"msg", "ok"}, {"brand", irBrands.back()}});
        }
        for (RJson& b : irBrands)
            if (b.value("id", std::int64_t(0)) == ids[0]) {
                b["name"] = *name;
                return json(200, {{"msg", "ok"}, {"brand", b}});
            }
        return json(404, notFound);
    }
    if (op == "getFrames" && ids.empty()) {
        const auto brand = irNumber(text("brand_id").value_or(""));
        if (!brand) return json(422, {{"errors", {{"brand_id", {"برند نامعتبر است"}}}}});
        const auto found = irFrames.find(*brand);
        // An unknown brand is answered with status 200 and the message "not found". In the
        // fixtures brand 13 takes this path, while brand 12 has an empty list and answers ok.
        if (found == irFrames.end()) return json(200, {{"msg", "not found"}});
        std::vector<std::string> names;
        // The caller names the buttons it wants to test. With power_off "Power", brand 11 yields
        // the Power buttons of frames 301 and 305 and nothing for 303, which has none. With
        // neither parameter the test list is empty.
        for (const char* key : {"power_off", "power_on"})
            if (const auto n = text(key)) names.push_back(*n);
        RJson tests = RJson::array();
        for (const RJson& f : found->second) {
            const std::int64_t id = f.value("id", std::int64_t(0));
            const auto buttons = irFrameButtons.find(id);
            if (buttons == irFrameButtons.end()) continue;
            for (const RJson& b : buttons->second)
                if (std::find(names.begin(), names.end(), b.value("name", std::string())) != names.end()) {
                    RJson t = {{"frame_id", id}, {"name", b.value("name", std::string())}};
                    // An inserted button holds the fields the client sent, so data may be absent
                    // and becomes null, and a missing frequency becomes 38000.
                    t["data"] = b.value("data", RJson());
                    t["frequency"] = b.value("frequency", RJson(38000));
                    tests.push_back(std::move(t));
                }
        }
        return json(200, {{"msg", "ok"}, {"frames", found->second}, {"testButtons", tests}});
    }
    // One id creates a frame in that brand; two ids rename the second, a frame, within the first,
    // its brand.
    if (op == "setFrame" && (ids.size() == 1 || ids.size() == 2)) {
        const auto name = text("name");
        if (!name) return json(422, {{"errors", {{"name", {"نام الزامی است"}}}}});
        const auto brand = irFrames.find(ids[0]);
        if (brand == irFrames.end()) return json(404, notFound);
        if (ids.size() == 1) {
            const std::int64_t id = nextIRFrameId++;
            brand->second.push_back({{"id", id}, {"name", *name}, {"edit_access_exp_at", nullptr}});
            // Gives the new frame an empty button list, so that getButtons answers ok for it
            // instead of "not found".
            irFrameButtons[id] = RJson::array();
            return json(200, {{"msg", "ok"}, {"frame", brand->second.back()}});
        }
        // Looks in the named brand alone, so the id of another brand's frame ends in 404.
        for (RJson& f : brand->second)
            if (f.value("id", std::int64_t(0)) == ids[1]) {
                f["name"] = *name;
                return json(200, {{"msg", "ok"}, {"frame", f}});
            }
        return json(404, notFound);
    }
    if (op == "getButtons" && ids.empty()) {
        const auto frame = irNumber(text("frame_id").value_or(""));
        if (!frame) return json(422, {{"errors", {{"frame_id", {"شناسه فریم نامعتبر است"}}}}});
        const auto it = irFrameButtons.find(*frame);
        if (it == irFrameButtons.end()) return json(200, {{"msg", "not found"}});
        return json(200, {{"msg", "ok"}, {"buttons", it->second}});
    }
    if ((op == "activeEditingAccess" || op == "inactiveEditingAccess") && ids.size() == 1) {
        RJson* f = findFrame(ids[0]);
        if (!f) return json(404, notFound);
        // A repeated grant counts from the start time again and replaces the old end; it does not
        // add to it.
        if (op == "activeEditingAccess") (*f)["edit_access_exp_at"] = irAccessEnd(irAccessFrom, irAccessMinutes);
        else (*f)["edit_access_exp_at"] = nullptr;
        return json(200, {{"msg", "ok"}});
    }
    if (op == "setButtons" && ids.size() == 1) {
        RJson* f = findFrame(ids[0]);
        if (!f) return json(404, notFound);
        // Access is tested before the body is read, so without it even a malformed body gets 403.
        if (!irAccessActive(*f, irAccessFrom))
            return json(403, {{"errors", {{"frame", {"دسترسی ویرایش فعال نیست"}}}}});
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
        // is answered 422 below.
        const RJson body = RJson::parse(rec.body, nullptr, false);
        if (!body.is_object()) return json(422, {{"errors", {{"body", {"بدنه نامعتبر است"}}}}});
        RJson& buttons = irFrameButtons[ids[0]];
        // The lists are applied in a fixed order: delete, update, insert. Buttons inserted by a
        // request are therefore not touched by its other two lists.
        if (body.contains("delete_list") && body["delete_list"].is_array())
            for (const RJson& d : body["delete_list"]) {
                // The fallbacks differ, -1 here and 0 for the stored button, so two entries
                // without an id do not match each other.
                const std::int64_t id = d.value("id", std::int64_t(-1));
                for (std::size_t i = 0; i < buttons.size(); ++i)
                    if (buttons[i].value("id", std::int64_t(0)) == id) {
                        // Erasing shifts the later buttons, so the loop stops after the first
                        // match.
                        buttons.erase(buttons.begin() + std::ptrdiff_t(i));
                        break;
                    }
            }
        // An update replaces only the code; name and frequency stay, and an id that matches no
        // button is passed over.
        if (body.contains("update_list") && body["update_list"].is_array())
            for (const RJson& u : body["update_list"])
                for (RJson& b : buttons)
                    if (b.value("id", std::int64_t(0)) == u.value("id", std::int64_t(-1))) b["data"] = u.value("data", RJson());
        if (body.contains("insert_list") && body["insert_list"].is_array())
            for (const RJson& n : body["insert_list"]) {
                // The fresh id is set first and the sent fields are copied over it, so an "id" in
                // the sent entry takes its place.
                RJson b = {{"id", nextIRButtonId++}};
                for (auto it = n.begin(); it != n.end(); ++it) b[it.key()] = it.value();
                buttons.push_back(std::move(b));
            }
        return json(200, {{"msg", "ok"}});
    }
    // Reached by an unknown operation and also by a known one with the wrong number of ids, such
    // as "getDevices/5".
    return false;
}

}  // namespace mahal::test
