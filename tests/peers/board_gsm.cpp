/*
 * Answers telegrams and applies file events on a state map the caller passes in, keeping no state
 * of its own. An item's keys decide its role: "files" is tested before "signal", so an item with
 * both acts as a recorder. storeFile and deleteFiles edit the lists that answer later reports.
 */
#include "peers/board_gsm.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace mahal::test::board_gsm {

std::string ucs2Hex(const std::string& utf8) {
    std::string out;
    char buf[5];
    for (const QChar c : QString::fromStdString(utf8)) {
        // A QChar is 16 bits, so four digits and the terminator fill buf exactly: "A" gives
        // "0041".
        std::snprintf(buf, sizeof buf, "%04X", unsigned(c.unicode()));
        out += buf;
    }
    return out;
}

std::string ussdAnswer(const std::string& code) {
    if (code == "*555*1*2#" || code == "*140*11#" || code == "*140#") return "موجودی: ۱۲۰۰۰ ریال";
    return "کد نامعتبر است";
}

std::optional<Json> answer(std::map<std::int64_t, Json>& items, std::int64_t id, std::int64_t com, const Json& p) {
    auto it = items.find(id);
    if (it == items.end() || !it->second.is_object()) return std::nullopt;
    Json& st = it->second;
    if (st.contains("files")) {
        // No answer is not an error: the caller then offers the telegram to its other handlers.
        if (com != 7) return std::nullopt;
        return st;
    }
    if (!st.contains("signal")) return std::nullopt;
    if (com == 4) return st;
    if (com == 2 && p.contains("enableInternet") && p["enableInternet"].is_number_integer()) {
        st["enableInternet"] = p["enableInternet"];
        return st;
    }
    if (com == 5) {
        // A missing or non-text code becomes "", which ussdAnswer refuses like an unknown one.
        const std::string code = p.contains("ussd") && p["ussd"].is_string() ? p["ussd"].get<std::string>() : "";
        return Json{{"id", id}, {"com", 5}, {"hexResult", ucs2Hex(ussdAnswer(code))}};
    }
    return std::nullopt;
}

namespace {

void forEachRecorder(std::map<std::int64_t, Json>& items, const auto& f) {
    for (auto& [id, st] : items)
        if (st.is_object() && st.contains("files") && st["files"].is_array()) f(st["files"]);
}

void drop(Json& files, const std::string& name) {
    Json kept = Json::array();
    for (const Json& e : files)
        if (!(e.is_object() && e.value("name", std::string()) == name)) kept.push_back(e);
    files = kept;
}

}  // namespace

void storeFile(std::map<std::int64_t, Json>& items, const std::string& path, const QByteArray&) {
    const std::string folder = kRecordersFolder;
    // rfind from position 0 is a prefix test; the bare folder names no file and is ignored.
    if (path.rfind(folder, 0) != 0 || path.size() == folder.size()) return;
    const std::string name = path.substr(folder.size());
    forEachRecorder(items, [&](Json& files) {
        // Dropping first keeps names unique and moves a file stored again to the end.
        drop(files, name);
        files.push_back(Json{{"name", name}});
    });
}

void deleteFiles(std::map<std::int64_t, Json>& items, const Json& body) {
    if (!body.is_object() || body.value("path", std::string()) != kRecordersFolder || !body.contains("files") ||
        !body["files"].is_array())
        return;
    for (const Json& name : body["files"])
        if (name.is_string()) forEachRecorder(items, [&](Json& files) { drop(files, name.get<std::string>()); });
}

}  // namespace mahal::test::board_gsm
