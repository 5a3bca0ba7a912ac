// The kind table of actions: each stored "type" number and the record class
// that reads it.
#include "model/scenarios/actions/then.h"

#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_scenario.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/actions/then_signal.h"

#include <array>

namespace mahal {

namespace {

// Pairs a stored number with a plain function pointer, which lets the table be constexpr.
struct ActionKind {
    std::int64_t type;
    std::shared_ptr<Then> (*make)();
};

// Returns the base pointer, so that the makers of all kinds share the one signature ActionKind
// needs.
template <class T>
std::shared_ptr<Then> makeAction() {
    return std::make_shared<T>();
}

// Keep the size equal to the number of rows: a spare row would have type 0 and a null make, which
// Then::make(0) would then call.
constexpr std::array<ActionKind, 9> kActionKinds{{
    {1, makeAction<ThenScenario>},
    {2, makeAction<ThenSms>},
    {3, makeAction<ThenSecurity>},
    {4, makeAction<ThenItems>},
    {5, makeAction<ThenCall>},
    {6, makeAction<ThenMusic>},
    {7, makeAction<ThenRemote>},
    {8, makeAction<ThenVolume>},
    {9, makeAction<ThenSignal>},
}};

}  // namespace

std::shared_ptr<Then> Then::make(std::int64_t type) {
    for (const ActionKind& k : kActionKinds)
        if (k.type == type) return k.make();
    return nullptr;
}

std::shared_ptr<Then> Then::fromJson(const Json& j) {
    json_read::requireObject(j, "action");
    const std::int64_t type = json_read::requiredInteger(j, "type");
    std::shared_ptr<Then> t = make(type);
    // Type 10, for example, has no row and lands here, so its JSON survives loading and saving.
    if (!t) t = std::make_shared<UnknownThen>();
    t->read(j);
    // Set after read(), so a kind's read() cannot rely on it.
    t->type = type;
    return t;
}

}  // namespace mahal
