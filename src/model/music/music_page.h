#pragma once
// One page of a music server list read into records: the reply's JSON
// object, its "msg", and the entries under `outer` ("songs" or "content")
// then "data", each made by a reader. A page holds what was asked for: the
// entries past the page size are dropped unread, with a log line, so a
// server that answers a page of 24 with thousands of entries builds no more
// records (and no more cards) than a page.

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <vector>

namespace mahal {

// Nothing when the reply is not JSON or not of that shape; an empty list
// when "msg" is not "ok"; else at most pageSize records in order, an entry
// the reader refuses (it throws) left out with a log line. With top, the
// reply's object without its list is handed back.
template <class T, class Read>
std::optional<std::vector<T>> musicPageRecords(const QString& reply, const char* outer, std::size_t pageSize,
                                               Read read, Json* top = nullptr) {
    std::optional<Json> j = parseJson(reply);
    if (!j || !j->is_object()) return std::nullopt;
    const auto msg = j->find("msg");
    const bool ok = msg != j->end() && msg->is_string() && msg->template get_ref<const std::string&>() == "ok";
    std::optional<std::vector<T>> out;
    if (!ok) {
        out.emplace();
    } else if (const auto o = j->find(outer); o != j->end() && o->is_object()) {
        if (const auto data = o->find("data"); data != o->end() && data->is_array()) {
            const std::size_t take = std::min(data->size(), pageSize);
            if (data->size() > take && drop_log::allow(lcModel(), QtWarningMsg))
                qCWarning(lcModel) << "music page of" << data->size() << "entries for a page of" << pageSize
                                   << "asked: the rest dropped";
            out.emplace();
            out->reserve(take);
            for (std::size_t i = 0; i < take; ++i) {
                try {
                    out->push_back(read((*data)[i]));
                } catch (const std::exception& e) {
                    if (drop_log::allow(lcModel(), QtInfoMsg)) qCInfo(lcModel) << "music entry left out:" << e.what();
                }
            }
        }
    }
    if (top) {
        j->erase(outer);
        *top = std::move(*j);
    }
    return out;
}

}  // namespace mahal
