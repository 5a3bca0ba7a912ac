// Any text as a page of a support ticket's conversation and as the ticket
// list's first entry, read the way the conversation page reads them: every
// message reads or is dropped with a type error, and what was read writes
// back. Nothing may crash, hang or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "model/server_message.h"
#include "model/ticket.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {
template <typename F>
void guarded(F&& f) {
    try {
        f();
    } catch (const mahal::JsonTypeError&) {
    } catch (const nlohmann::json::exception&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = mahal::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json || !json->is_object()) return 0;
    using mahal::Json;
    guarded([&] {
        const Json& c = json->at("conversations");
        (void)mahal::json_read::requiredInteger(c, "current_page");
        (void)mahal::json_read::requiredInteger(c, "last_page");
        const Json& page = c.at("data");
        if (!page.is_array()) return;
        for (const Json& m : page) {
            guarded([&] {
                const mahal::TicketConversation t = mahal::TicketConversation::fromJson(m);
                (void)mahal::dumpCompact(t.toJson());
                (void)mahal::ticketTimeText(t.created_at);
            });
        }
    });
    guarded([&] {
        std::vector<mahal::CrmInfo> crm;
        const auto info = json->find("crm");
        if (info != json->end() && info->is_array())
            for (const Json& e : *info) guarded([&] { crm.emplace_back(e); });
        const Json& list = json->at("tickets").at("data");
        if (!list.is_array() || list.empty()) return;
        const mahal::Ticket t = mahal::Ticket::fromJson(list.at(0), crm);
        (void)mahal::dumpCompact(t.toJson());
    });
    guarded([&] {
        const auto text = json->find("created_at");
        if (text != json->end() && text->is_string())
            (void)mahal::parseTicketTime(QString::fromStdString(text->get<std::string>()));
    });
    return 0;
}
