// The account-server peer's backup folders of scenes and programs, in the
// buildings' file storage ("/api/building/apiStorage/..." with a
// "folder_name" of "Scenario", "Program", "ScenarioEmp" or "ProgramEmp"):
// several files a folder, listed oldest first, kept up to the upload's
// history count. The settings folder keeps its one file elsewhere. Called
// with the server's lock held, after the token was checked.
#include "peers/account_server.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

namespace mahal::test {

namespace {

// Any other folder makes serveBackups return false, which leaves the request unanswered for its
// caller.
bool isBackupFolder(const std::string& folder) {
    return folder == "Scenario" || folder == "Program" || folder == "ScenarioEmp" || folder == "ProgramEmp";
}

// The name has a resolution of one second, in local time, so two files of the same second would
// share it; saveFile steps around that. The text is 24 characters for a four-digit year, well
// within the buffer.
std::string backupName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[40];
    std::strftime(name, sizeof name, "%Y-%m-%d-%H-%M-%S.data", &local);
    return name;
}

}  // namespace

// Takes mutex_ itself, unlike serveBackups, which runs with the lock already held. The result is a
// copy, so it stays valid after the lock is released.
std::vector<AccountServer::StoredFile> AccountServer::backups(std::int64_t buildingId, const std::string& folder) const {
    std::lock_guard lock(mutex_);
    const auto it = backupFiles_.find(std::to_string(buildingId) + "/" + folder);
    return it == backupFiles_.end() ? std::vector<StoredFile>{} : it->second;
}

void AccountServer::setBackups(std::int64_t buildingId, const std::string& folder, std::vector<StoredFile> files) {
    std::lock_guard lock(mutex_);
    // Replaces the folder's whole list. The files must be given oldest first, because saveFile
    // drops them from the front.
    backupFiles_[std::to_string(buildingId) + "/" + folder] = std::move(files);
}

bool AccountServer::serveBackups(const std::string& path, const nlohmann::ordered_json& params,
                                 const RecordedRequest& rec, httplib::Response& res) {
    using BJson = nlohmann::ordered_json;
    if (path.rfind("/api/building/apiStorage/", 0) != 0) return false;
    // Only a string counts: a number in a JSON body reads as empty, and so as missing.
    auto text = [&params](const char* key) -> std::string {
        if (params.is_object() && params.contains(key) && params[key].is_string()) return params[key].get<std::string>();
        return {};
    };
    const std::string folder = text("folder_name");
    if (!isBackupFolder(folder)) return false;
    auto json = [&res](int status, const BJson& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    const std::string building = text("building_id");
    // Digits alone are let through, so the key below has the form that backups() and setBackups()
    // build, such as "7/Scenario".
    if (building.empty() || building.find_first_not_of("0123456789") != std::string::npos) {
        json(422, {{"errors", {{"building_id", {"ساختمان یافت نشد"}}}}});
        return true;
    }
    // Creates an empty list on a folder's first use, so listing it answers with no files instead
    // of an error. The lambdas below work on this same list by reference.
    std::vector<StoredFile>& files = backupFiles_[building + "/" + folder];
    auto names = [&files] {
        BJson list = BJson::array();
        for (const StoredFile& f : files) list.push_back(f.name);
        return list;
    };
    if (path == "/api/building/apiStorage/getFilesInDirectory") {
        json(200, {{"ok", "ok"}, {"files", names()}});
        return true;
    }
    // Gives files.end() for an unknown name, which callers must test before using the result.
    // Adding or erasing a file makes an earlier result invalid.
    auto named = [&files](const std::string& name) {
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it->name == name) return it;
        return files.end();
    };
    if (path == "/api/building/apiStorage/downloadFile") {
        const auto it = named(text("file_name"));
        if (it == files.end()) {
            json(404, {{"message", "Not Found"}});
            return true;
        }
        res.status = 200;
        res.set_content(it->content, "application/octet-stream");
        return true;
    }
    if (path == "/api/building/apiStorage/deleteFile") {
        const auto it = named(text("file_name"));
        if (it == files.end()) {
            json(404, {{"message", "Not Found"}});
            return true;
        }
        // Erased before names() is called, so the reply lists what is left.
        files.erase(it);
        json(200, {{"ok", "ok"}, {"files", names()}});
        return true;
    }
    if (path == "/api/building/apiStorage/saveFile") {
        const RecordedPart* part = nullptr;
        for (const auto& p : rec.parts)
            if (p.name == "file") part = &p;
        // Stays 0 when the count is missing or unreadable, and is then refused below.
        int history = 0;
        try {
            history = std::stoi(text("history_file_count"));
        } catch (const std::exception&) {
        }
        // A count of at least 1 also ensures that the file just added survives the trimming.
        if (!part || history < 1) {
            json(422, {{"errors", {{"file", {"فایل ارسال نشده است"}}}}});
            return true;
        }
        // Moves on a second at a time until the name is free: a second upload within 10:00:05 is
        // named as 10:00:06.
        std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        while (named(backupName(when)) != files.end()) ++when;
        // Added at the end, then trimmed from the front: with three files held and a count of 3,
        // the list grows to four and the oldest goes. A lower count than before drops several at
        // once.
        files.push_back(StoredFile{backupName(when), part->content});
        while (int(files.size()) > history) files.erase(files.begin());
        json(200, {{"ok", "ok"}});
        return true;
    }
    return false;
}

}  // namespace mahal::test
