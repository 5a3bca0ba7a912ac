// Any bytes as a scene file and as a program file of the main board, and as
// the board's scene and program list pages: the file's text is cleaned as a
// read cleans it; reading a scene or a program succeeds or fails with a type
// error, and what was read writes back and reads again to the same JSON. A
// program holds no more triggers, conditions or actions than the limit.
// Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "core/settings.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
template <typename F>
void guardedFile(F&& f) {
    try {
        f();
    } catch (const mahal::JsonTypeError&) {
    }
}

void readScene(const mahal::Json& j) {
    guardedFile([&] {
        const auto scene = mahal::Scenario::fromJson(j);
        const mahal::Json written = scene->toJson();
        if (mahal::dumpCompact(written) != scene->toCompactText()) __builtin_trap();
        (void)scene->toDbJson();
        (void)scene->filePath();
        if (mahal::Scenario::fromJson(written)->toJson() != written) __builtin_trap();
    });
}

void readProgram(const mahal::Json& j) {
    guardedFile([&] {
        const auto program = mahal::SmartScenario::fromJson(j);
        const std::size_t limit = std::size_t(mahal::kProgramListLimit.get(mahal::fuzz::settings()));
        if (program->triggers.size() > limit || program->conditions.size() > limit || program->thenList.size() > limit)
            __builtin_trap();
        (void)program->hasRangeTimeCondition();
        (void)program->filePath();
        (void)mahal::dumpCompact(program->toJson());
    });
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv);
    // A small limit, so that the cut is reached by inputs of any size.
    mahal::fuzz::settings().set("programs.maxListEntries", 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = mahal::cleanSceneFileText(bytes);
    if (!text.isEmpty() && !text.endsWith(u'}')) __builtin_trap();
    const auto json = mahal::parseJson(text);
    if (!json) return 0;
    if (json->is_object()) {
        readScene(*json);
        readProgram(*json);
        // A list page: each entry of "list".
        const auto list = json->find("list");
        if (list != json->end() && list->is_array())
            for (const mahal::Json& entry : *list) {
                readScene(entry);
                readProgram(entry);
            }
    }
    return 0;
}
