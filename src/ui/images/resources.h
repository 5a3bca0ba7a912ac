#pragma once
// The embedded resources (pictures, fonts) live in the static ui library;
// this makes sure they are registered before first use.
namespace mahal {
void initUiResources();
}
