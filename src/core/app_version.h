#pragma once
// The program's version as the server and the update check compare it.

#include <QString>

#include <stdexcept>

namespace mahal {

class AppVersionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AppVersion {
    QString version;

    // Part by part as decimal numbers; a part missing on either side counts
    // as 0, so "10.0" is not bigger than "10.0.0" and "10.0.1" is bigger than
    // "10.0". Throws AppVersionError for a part that is not a number.
    bool biggerThan(const AppVersion& other) const;
};

}  // namespace mahal
