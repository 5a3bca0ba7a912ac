/*
 * Answers telegrams for remote transmitters, choosing the case by the com number together with the
 * keys present. Codes arrive inline or through a stored file and land in one map, where a later
 * send by key finds them. Learning puts an item in a set and may schedule captures, which appear
 * only when dueReports is polled. saved and restore carry the codes, remote lists and
 * air-conditioner states, but not learning, pending captures or counters.
 */
#include "peers/board_remote.h"

namespace mahal::test {
namespace {

using Json = BoardRemote::Json;

// A missing key and a value of another type, such as a string or a fraction, both give the
// fallback.
std::int64_t intOf(const Json& p, const char* key, std::int64_t fallback = 0) {
    return p.contains(key) && p[key].is_number_integer() ? p[key].get<std::int64_t>() : fallback;
}

bool isCodeTelegram(const Json& p) { return p.contains("isRaw") && p.contains("duration") && p.contains("type"); }

}  // namespace

// Storing and looking up both go through this key, so a changed field or order would make held
// codes unreachable. keyId 7 with v 2 gives "7:2"; without a keyId, remoteId 5, fan 1, mode 2, st
// 1 and temp 24 give "ac:5:1:2:1:24". Missing fields count as 0.
std::string BoardRemote::keyOf(const Json& code) {
    if (intOf(code, "keyId") != 0) return std::to_string(intOf(code, "keyId")) + ":" + std::to_string(intOf(code, "v"));
    return "ac:" + std::to_string(intOf(code, "remoteId")) + ":" + std::to_string(intOf(code, "fan")) + ":" +
           std::to_string(intOf(code, "mode")) + ":" + std::to_string(intOf(code, "st")) + ":" +
           std::to_string(intOf(code, "temp"));
}

std::optional<std::vector<Json>> BoardRemote::answer(std::int64_t id, std::int64_t com, const Json& p) {
    std::vector<Json> out;
    // A test code has isRaw and data but lacks duration or type. It is recorded in testCodes_ and
    // not put in held_, so it cannot be sent by key later.
    if (com == 3 && !isCodeTelegram(p) && p.contains("isRaw") && p.contains("data") && p["data"].is_array()) {
        std::vector<std::int64_t> data;
        for (const Json& v : p["data"])
            if (v.is_number_integer()) data.push_back(v.get<std::int64_t>());
        testCodes_.push_back({id, intOf(p, "freq"), std::move(data)});
        out.push_back(Json{{"id", id}, {"com", 12}});
        return out;
    }
    if ((com == 3 || com == 5) && isCodeTelegram(p)) {
        if (p.value("ac", false)) {
            const std::int64_t st = intOf(p, "st", 1);
            // The state is recorded before the code is looked up, so a later state request shows
            // it even if the board still has to ask for the code.
            lastAc_[id] = Json{{"valid", true},
                               {"remoteId", intOf(p, "remoteId")},
                               {"st", st == 1},
                               {"mode", intOf(p, "mode")},
                               {"fan", intOf(p, "fan")},
                               {"temp", intOf(p, "temp", 16)},
                               {"swing", p.value("swing", false)},
                               {"on", st == 1}};
        }
        // An inline code replaces what was held under its key. A com 3 telegram without a data
        // array stores nothing and is still reported as sent.
        if (com == 3 && p.contains("data") && p["data"].is_array()) {
            held_[keyOf(p)] = p["data"].get<std::vector<std::int64_t>>();
        } else if (com == 5 && !held_.count(keyOf(p))) {
            Json ask = {{"id", id}, {"com", 6}};
            if (intOf(p, "keyId") != 0) {
                ask["keyId"] = intOf(p, "keyId");
            } else {
                // The ask repeats the five values keyOf reads, so an answer that brings them back
                // is stored under the same key the send looked for.
                for (const char* k : {"remoteId", "fan", "mode", "st", "temp"}) ask[k] = intOf(p, k);
            }
            out.push_back(ask);
            return out;
        }
        out.push_back(Json{{"id", id}, {"com", 12}});
        return out;
    }
    if (com == 4 && p.contains("enable") && p.contains("deepLearn")) {
        // Only JSON true switches learning on; the number 1 does not compare equal to it.
        const bool on = p["enable"] == true;
        if (on) {
            learning_.insert(id);
            // Dropping the pending capture first means a repeated enable restarts the wait instead
            // of leaving two captures scheduled for the item.
            std::erase_if(due_, [&](const Due& d) { return d.id == id; });
            if (captureAfterLearnMs) due_.push_back({std::chrono::steady_clock::now() + *captureAfterLearnMs, id});
        } else {
            learning_.erase(id);
            std::erase_if(due_, [&](const Due& d) { return d.id == id; });
        }
        out.push_back(Json{{"id", id}, {"com", 4}, {"enable", on}});
        return out;
    }
    if (com == 1 && p.contains("remoteId")) {
        // Before any air-conditioner code or set state, the reply is a switched-off default that
        // takes its remoteId from the request. Afterwards the remembered state is returned with
        // its own remoteId.
        Json ac = lastAc_.count(id) ? lastAc_[id]
                                    : Json{{"valid", true}, {"remoteId", intOf(p, "remoteId")}, {"st", false}, {"mode", 1},
                                           {"fan", 0}, {"temp", 24}, {"swing", false}, {"on", false}};
        out.push_back(Json{{"id", id}, {"com", 1}, {"ac", ac}, {"temperature", roomTemperature}});
        return out;
    }
    if (com == 8 && p.contains("remotes") && p["remotes"].is_array()) {
        auto& list = remotes_[id];
        // The telegram carries the full list, so the former one is dropped; an empty array leaves
        // the item with no remotes.
        list.clear();
        for (const Json& r : p["remotes"])
            if (r.is_string()) list.push_back(r.get<std::string>());
        return out;  // taken silently
    }
    return std::nullopt;
}

void BoardRemote::storeFile(const std::string& path, const QByteArray& bytes) {
    if (path != "/0:/rawRemote") return;
    // The text ends at the first zero byte, if there is one, because bytes after it would make the
    // parse fail.
    const qsizetype zero = bytes.indexOf('\0');
    const Json t = Json::parse((zero < 0 ? bytes : bytes.left(zero)).toStdString(), nullptr, false);
    if (!t.is_object() || intOf(t, "com") != 6 || !t.contains("data") || !t["data"].is_array()) return;
    held_[keyOf(t)] = t["data"].get<std::vector<std::int64_t>>();
}

std::vector<Json> BoardRemote::captureReports(std::int64_t id, const std::vector<std::int64_t>& code, int pieces,
                                              bool raw) {
    std::vector<Json> out;
    if (pieces < 1) pieces = 1;
    // Rounding up makes the pieces cover the whole code: 67 values in 2 pieces give 34 and 33.
    // With 5 values in 4 pieces the sizes are 2, 2, 1 and 0; the clamping below keeps the ranges
    // inside the code, and the empty last piece still carries done.
    const std::size_t per = (code.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const std::size_t from = std::min(code.size(), per * i), to = std::min(code.size(), per * (i + 1));
        Json data = {{"capturedId", nextCaptureId_++},
                     {"data", std::vector<std::int64_t>(code.begin() + from, code.begin() + to)},
                     {"freq", 38000},
                     {"isRaw", raw}};
        if (!raw) {
            data["bits"] = 32;
            data["header"] = {9000, 4500};
            data["one"] = {560, 1690};
            data["zero"] = {560, 560};
            data["footer"] = {560};
            data["hasFooter"] = true;
        }
        out.push_back(Json{{"id", id}, {"com", 2}, {"data", data}, {"append", i == 0 ? 0 : 1},
                           {"done", i == pieces - 1 ? 1 : 0}});
    }
    return out;
}

// Rebuilds the schedule on each call: items no longer learning drop out, entries not yet due are
// kept, and due ones give a capture and are scheduled again.
std::vector<Json> BoardRemote::dueReports() {
    std::vector<Json> out;
    const auto now = std::chrono::steady_clock::now();
    std::vector<Due> later;
    for (const Due& d : due_) {
        if (!learning_.count(d.id)) continue;
        if (d.at > now) {
            later.push_back(d);
            continue;
        }
        // Another press of the made-up remote, its last value counting up.
        if (decodedCaptures.count(d.id)) {
            // madeUp_ is shared by all items and both capture kinds, and the added part wraps
            // after 99.
            for (const Json& r : captureReports(d.id, {551522415 + madeUp_++ % 100}, 1, false)) out.push_back(r);
        } else {
            std::vector<std::int64_t> code;
            for (int i = 0; i < 67; ++i) code.push_back(i % 2 ? 560 : (i % 3 ? 1690 : 560));
            // Only the last value varies, from 560 to 659, which is what tells two raw captures
            // apart.
            code.back() = 560 + madeUp_++ % 100;
            for (const Json& r : captureReports(d.id, code, 2)) out.push_back(r);
        }
        // The next time counts from now rather than from d.at, so a late poll gives one capture
        // and not a backlog. If the interval has been unset, the item is not scheduled again.
        if (captureAfterLearnMs) later.push_back({now + *captureAfterLearnMs, d.id});
    }
    due_ = later;
    return out;
}

void BoardRemote::setAcState(std::int64_t id, Json ac) {
    if (!ac.contains("valid")) ac["valid"] = true;
    lastAc_[id] = std::move(ac);
}

// Item ids become text because JSON object keys are strings; restore turns them back into numbers.
Json BoardRemote::saved() const {
    Json codes = Json::object();
    for (const auto& [key, code] : held_) codes[key] = code;
    Json lists = Json::object();
    for (const auto& [id, list] : remotes_) lists[std::to_string(id)] = list;
    Json ac = Json::object();
    for (const auto& [id, state] : lastAc_) ac[std::to_string(id)] = state;
    return Json{{"codes", codes}, {"remotes", lists}, {"ac", ac}};
}

// Merges into what is already there: an entry with the same key is replaced and others stay.
void BoardRemote::restore(const Json& saved) {
    if (!saved.is_object()) return;
    auto each = [&saved](const char* key, const auto& take) {
        const auto it = saved.find(key);
        if (it == saved.end() || !it->is_object()) return;
        for (const auto& [k, v] : it->items()) take(k, v);
    };
    auto idOf = [](const std::string& k) -> std::optional<std::int64_t> {
        // Eighteen digits always fit in 64 signed bits, so stoll cannot overflow here. Signs and
        // other characters are refused, and the entry is then skipped.
        if (k.empty() || k.size() > 18 || k.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::stoll(k);
    };
    each("codes", [this](const std::string& k, const Json& v) {
        if (!v.is_array()) return;
        std::vector<std::int64_t> code;
        for (const Json& n : v)
            if (n.is_number_integer()) code.push_back(n.get<std::int64_t>());
        held_[k] = std::move(code);
    });
    each("remotes", [&](const std::string& k, const Json& v) {
        const auto id = idOf(k);
        if (!id || !v.is_array()) return;
        auto& list = remotes_[*id];
        list.clear();
        for (const Json& r : v)
            if (r.is_string()) list.push_back(r.get<std::string>());
    });
    each("ac", [&](const std::string& k, const Json& v) {
        if (const auto id = idOf(k); id && v.is_object()) lastAc_[*id] = v;
    });
}

std::vector<std::string> BoardRemote::remotesOf(std::int64_t id) const {
    const auto it = remotes_.find(id);
    return it == remotes_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace mahal::test
