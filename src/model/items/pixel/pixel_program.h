#pragma once
// A pixel program: a timed animation of one strip, stored on the strip's
// board as one file "<folder><id>" holding the program's JSON in UTF-8 and
// one zero byte (the file transfer adds the zero byte).
//
// A record made from the board's program list carries only id, item, name
// and title; the rest is read from the file when the program is opened.

#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace mahal {

inline constexpr std::uint32_t kPixelWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kPixelBlack = 0xFF000000u;

// One effect of a program on one row of the strip. A dim effect carries
// brightnesses, an RGB effect colours; the file tells them apart by "onBr".
struct PixelRowProgram {
    enum class Kind { Dim, Rgb };
    Kind kind = Kind::Rgb;
    std::int64_t deviceId = 0;   // "dId"
    std::int64_t rowId = 0;      // "rId"
    std::int64_t min = 0;        // "min": first pixel of the range
    std::int64_t max = 0;        // "max": end of the range
    std::int64_t offset = 0;     // "dOn" ms before the effect starts
    std::int64_t duration = 1000;  // "dur" ms
    std::int64_t direction = 0;  // "dir": 0 direct, 1 reverse
    std::int64_t tr = 0;         // "tr": transmission type 0..2
    std::int64_t offsetOff = 0;  // "dOff" ms until the change-time value
    std::int64_t rc = 1;         // "rc" repetitions
    std::int64_t rd = 0;         // "rd" ms between repetitions
    std::int64_t onBr = 100;     // dim: "onBr"
    std::int64_t offBr = 0;      // dim: "offBr"
    std::uint32_t onColor = kPixelWhite;   // RGB: "onColor" (decimal text)
    std::uint32_t offColor = kPixelBlack;  // RGB: "offColor" (decimal text)

    Json toJson() const;
    // Throws JsonTypeError on a missing or mistyped key.
    static PixelRowProgram fromJson(const Json& j);
};

class PixelProgram {
public:
    // A new program of strip item with the user's name; without an id, one
    // is generated from the clock.
    PixelProgram(std::int64_t item, QString name, std::optional<QString> id = std::nullopt);

    // The clock id: local weekday (1 Monday .. 7 Sunday) followed by the
    // seconds since local midnight, without leading zeros.
    static QString clockId(const QDateTime& when);
    // A fresh id from the clock; when it is among taken, the next seconds
    // are tried until one is free.
    void generateId(const std::set<QString>& taken = {});
    void generateId(const std::set<QString>& taken, const QDateTime& when);

    Json toJson() const;
    QByteArray fileText() const;  // the UTF-8 JSON text of the file
    // Throws JsonTypeError on a missing or mistyped key.
    static PixelProgram fromJson(const Json& j);
    // The program from a file's bytes (cut at the first zero byte by the
    // transfer): the text up to its last "}" parsed as an object. Throws
    // JsonTypeError when it is not a program.
    static PixelProgram fromFile(const QByteArray& bytes);

    std::optional<QString> id;  // none: read from a file without "id"
    std::int64_t item = 0;
    QString name;
    QString title;  // the name when the record was made or read
    bool repeat = false;
    std::int64_t rc = -1;  // -1: endless
    std::int64_t delay = 0;
    std::int64_t endBr = 0;
    std::uint32_t endColor = kPixelBlack;
    std::vector<PixelRowProgram> rows;
};

using PixelProgramPtr = std::shared_ptr<PixelProgram>;

// A program id a board may hand over is used as a file name in the strip's
// folder: it must be non-empty and hold no "/", "\" or "..".
bool isSafeProgramId(const QString& id);

}  // namespace mahal
