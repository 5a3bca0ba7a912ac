// Any text as an answer of the IR brand database (device kinds, brands,
// frames with their test codes, buttons): every list is taken up to the
// limit and holds only records; ids are positive or none; the frame stepping,
// the test-code choice, the access end, the combinations with codes and the
// save body of the buttons against themselves and against none never fail.
// Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "core/settings.h"
#include "model/items/universal_remote/ir_brand_records.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv);
    // A small limit, so that the cut is reached by inputs of any size.
    mahal::fuzz::settings().set("remotes.brandListLimit", 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mahal;
    const auto json = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    for (const char* key : {"devices", "brands", "frames", "testButtons", "buttons"}) {
        const Json list = irRecordList(*json, key, mahal::fuzz::settings());
        if (!list.is_array() || list.size() > 16) __builtin_trap();
        for (const Json& record : list) {
            if (!record.is_object()) __builtin_trap();
            if (const auto id = irRecordId(record); id && *id <= 0) __builtin_trap();
            (void)irRecordName(record);
            (void)irIsACBrand(record);
            (void)irEditingEnabled(record, now);
        }
    }
    const Json frames = irRecordList(*json, "frames", mahal::fuzz::settings());
    const Json tests = irRecordList(*json, "testButtons", mahal::fuzz::settings());
    Json buttons = irRecordList(*json, "buttons", mahal::fuzz::settings());
    if (const auto next = irNextFrame(frames, 0); next && *next >= frames.size()) __builtin_trap();
    bool powerOffNext = true;
    for (const Json& frame : frames)
        if (const auto id = irRecordId(frame)) (void)irPickTestButton(tests, *id, powerOffNext);
    (void)irACCodeMask(buttons);
    const Json same = irButtonsSaveBody(buttons, buttons);
    if (same.contains("insert_list")) __builtin_trap();  // every named button was loaded
    (void)irButtonsSaveBody(buttons, Json::array());
    (void)irButtonsSaveBody(Json::array(), buttons);
    const std::size_t before = buttons.size();
    if (irRemoveButtons(buttons, QStringLiteral("f_c_")) + buttons.size() != before) __builtin_trap();
    return 0;
}
