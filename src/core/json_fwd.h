#pragma once
// The JSON type names without the library's whole header: for headers that
// only pass Json by reference, return it or keep it behind a pointer. A file
// that builds, reads or copies a Json value includes "core/json.h".

#include <nlohmann/json_fwd.hpp>

namespace mahal {

using Json = nlohmann::ordered_json;

}  // namespace mahal
