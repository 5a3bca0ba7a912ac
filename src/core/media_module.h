#pragma once
// The media module: the code that needs Qt Multimedia, Qt Charts or Qt
// Positioning, which no first frame does, built as a library of its own
// (libmahal-media.so, in the "lib" folder beside the program's folder) and
// opened the first time one of them is used, so that a start loads none of
// them. Each part of the module is a table of plain functions, given by an
// extern "C" entry of the module; the tables are declared in src/media/,
// and both sides include them.
//
//     if (const auto* t = media_module::table<media::PositionTable>()) t->request(...);
#include <cstddef>

namespace mahal::media_module {

// What the named entry gives, or null (logged) when the module cannot be
// opened or has no such entry. The module stays loaded once opened.
const void* entry(const char* name);

// The table of that type, or null as above, or when the module was built
// with another table of that name (a module of another build).
template <class Table>
const Table* table() {
    const auto* t = static_cast<const Table*>(entry(Table::kEntry));
    return t && t->size == sizeof(Table) ? t : nullptr;
}

}  // namespace mahal::media_module
