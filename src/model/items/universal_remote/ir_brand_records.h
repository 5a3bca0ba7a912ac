#pragma once
// The account server's IR brand database as its answers hold it: device
// kinds, the brands of a kind, a brand's frames (one complete code set each,
// with one or two test codes) and a frame's buttons, kept as the JSON maps
// the server sends, and what the brand screens read from them.
//
// Its records' ids go into request paths and query values, so they are
// taken only as positive JSON integers and written as their digits; a
// record whose id is anything else cannot be used (irRecordId gives none).
// A list of an answer is taken up to kIRRecordListLimit records.

#include "core/json.h"
#include "core/settings.h"
#include "model/items/universal_remote/ac_remote.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

// The device kind (and remote icon) of air conditioners.
inline constexpr std::int64_t kIRACDeviceKind = 9;
// The test codes asked for with a brand's frames: the off code, and for an
// air-conditioner brand the on code.
inline constexpr const char* kIRPowerOffTest = "Power";
inline constexpr const char* kIRPowerOnTest = "f_c_a_16";

// The record's id under key: a JSON integer above 0; none otherwise.
std::optional<std::int64_t> irRecordId(const Json& record, const char* key = "id");
// The record's "name" when it is a text, else empty.
QString irRecordName(const Json& record);
// Whether the brand's "device_id" is the air conditioners' kind.
bool irIsACBrand(const Json& brand);
// The most records a list of an answer (device kinds, brands, frames, test
// codes, buttons) is taken with; a real database's longest list holds a few
// hundred. The rest of a longer one is dropped with a log line.
inline const Setting<int> kIRRecordListLimit{"remotes.brandListLimit", 5000, 1, 1000000};
// The entries of the reply map under key that are JSON maps, in order, up
// to kIRRecordListLimit of them.
Json irRecordList(const Json& reply, const char* key, const Settings& settings);
// The same, up to limit records.
Json irRecordList(const Json& reply, const char* key, std::int64_t limit);

// The end of a frame's editing access: "edit_access_exp_at" read as a
// date and time (ISO 8601, or "yyyy-MM-dd HH:mm:ss"; without a zone it is
// local time). None when missing, null or not a date and time.
std::optional<QDateTime> irAccessEnd(const Json& frame);
// Editing access is active while now is before its end.
bool irEditingEnabled(const Json& frame, const QDateTime& now);

// The index in frames of the first frame whose id is greater than
// currentId; none at the end (or for frames without a usable id).
std::optional<std::size_t> irNextFrame(const Json& frames, std::int64_t currentId);
// The test code a power test of the frame sends: with one test code that
// one; with two or more the one named "Power" when powerOffNext is set,
// else one of another name (the first of the frame's codes when none has
// the name wanted), and powerOffNext flips. None when the frame has none.
std::optional<Json> irPickTestButton(const Json& testButtons, std::int64_t frameId, bool& powerOffNext);

// The body that saves a frame's buttons: from the buttons as loaded and
// as they are now, matched by "name" only. Each key is present only when
// its list is not empty, in this order: "insert_list" (buttons now whose
// name was not loaded, as they are), "update_list" ({"id", "data"} for
// each button now whose name was loaded: the id of the first loaded one
// of that name), "delete_list" ({"id"} for each loaded button whose name
// is gone). A loaded button without a usable id cannot be updated or
// deleted and is left out (logged).
Json irButtonsSaveBody(const Json& loaded, const Json& working);

// A captured code as a button's "data": its values joined by ", "
// (90, 45 and 5 give "90, 45, 5").
QString irCodeText(const std::vector<std::int64_t>& code);
// The bit of a combination of swing, mode (cool, dry, fan or heat) and fan
// speed among the 32 an air-conditioner frame may hold; -1 for another mode.
int irACCombinationBit(bool swing, ACMode mode, ACFan fan);
// The combinations that have codes: a bit for each whose key
// (acCombinationKey) some button's name contains. One pass over the names.
std::uint32_t irACCodeMask(const Json& buttons);
// Removes every button whose name contains key (or, exactly, is "Power"
// when exact); how many went.
std::size_t irRemoveButtons(Json& buttons, const QString& key, bool exact = false);

}  // namespace mahal
