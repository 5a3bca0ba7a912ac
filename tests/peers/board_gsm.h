#pragma once
// The board peer's GSM module and voice recorder.
//
// A GSM module is an item whose state holds "signal": asked for its
// information (com 4) it reports its state (signal, operator, SIM state,
// "enableInternet"); a SIM setting (com 2) is kept and reported; a USSD
// code (com 5) is answered with a report whose "hexResult" is the answer
// in UCS-2 (a balance for the codes of ussdAnswers, else a refusal).
//
// A voice recorder is an item whose state holds "files": a file written to
// "/0:/recorders/" joins the list of every recorder of the board (replacing
// one of that name), a COMM_FTP_DELETE_FILES of that folder leaves it, and
// the state request (com 7) reports the list.

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mahal::test::board_gsm {

using Json = nlohmann::ordered_json;

inline constexpr const char* kRecordersFolder = "/0:/recorders/";

// The UCS-2 big-endian hex of a UTF-8 text (characters of the basic
// plane).
std::string ucs2Hex(const std::string& utf8);
// The module's answer text to a USSD code.
std::string ussdAnswer(const std::string& code);

// The report answering an item telegram of a module or a recorder; none
// for other items (the state map is the board's, its lock held).
std::optional<Json> answer(std::map<std::int64_t, Json>& items, std::int64_t id, std::int64_t com, const Json& packet);
// A file the board took, and a deletion; other folders are ignored.
void storeFile(std::map<std::int64_t, Json>& items, const std::string& path, const QByteArray& bytes);
void deleteFiles(std::map<std::int64_t, Json>& items, const Json& body);

}  // namespace mahal::test::board_gsm
