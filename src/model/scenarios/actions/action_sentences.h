#pragma once
// An action's line as the program view shows it: its delay's phrase, then
// its sentence (Then::generateString), in the current language.
#include <QString>

namespace mahal {

class Building;
class Then;

QString actionLine(const Then& action, const Building& building);

}  // namespace mahal
