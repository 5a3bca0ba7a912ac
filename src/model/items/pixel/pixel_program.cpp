/*
 * Converts pixel programs to and from the JSON text of their files, and makes their ids. Writing
 * goes from the program through its rows to compact text; reading cuts and checks the bytes,
 * parses them, then builds the program and its rows, and a bad row fails the whole program. Ids
 * come from the clock and are moved forward past those the caller lists as taken.
 */
#include "model/items/pixel/pixel_program.h"

#include "core/clock.h"

#include <QTime>

namespace mahal {

namespace {

using json_read::requiredInteger;

// Keeps the low 32 bits, so a colour written as a signed number reads the same: -1 and 4294967295
// both give 0xFFFFFFFF.
std::uint32_t argbFromInteger(std::int64_t v) { return static_cast<std::uint32_t>(v); }

// Colours of RGB effects travel as the decimal text of their ARGB value.
std::uint32_t colourFromText(const Json& j, const char* key) {
    const QString text = json_read::requiredText(j, key);
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Text that is not a whole decimal number, the empty text included, is refused instead of
    // becoming colour 0.
    if (!ok) throw JsonTypeError(std::string("\"") + key + "\" is no colour number");
    return argbFromInteger(v);
}

// Only a missing key gets the fallback; a key of the wrong type still throws.
std::int64_t integerOr(const Json& j, const char* key, std::int64_t fallback) {
    if (!j.contains(key)) return fallback;
    return requiredInteger(j, key);
}

}  // namespace

Json PixelRowProgram::toJson() const {
    Json j = Json::object();
    j["dId"] = deviceId;
    j["rId"] = rowId;
    j["dOn"] = offset;
    j["dur"] = duration;
    j["dir"] = direction;
    j["tr"] = tr;
    j["rc"] = rc;
    j["rd"] = rd;
    j["dOff"] = offsetOff;
    j["min"] = min;
    j["max"] = max;
    // Just one pair is written, because fromJson takes the presence of onBr as the mark of a dim
    // effect. Writing both pairs would turn an RGB effect into a dim one on the next read.
    if (kind == Kind::Dim) {
        j["offBr"] = offBr;
        j["onBr"] = onBr;
    } else {
        // Unsigned decimal text, so opaque white goes out as "4294967295".
        j["offColor"] = std::to_string(offColor);
        j["onColor"] = std::to_string(onColor);
    }
    return j;
}

PixelRowProgram PixelRowProgram::fromJson(const Json& j) {
    json_read::requireObject(j, "effect");
    PixelRowProgram r;
    r.kind = j.contains("onBr") ? Kind::Dim : Kind::Rgb;
    r.deviceId = requiredInteger(j, "dId");
    r.rowId = requiredInteger(j, "rId");
    r.min = requiredInteger(j, "min");
    r.max = requiredInteger(j, "max");
    r.direction = requiredInteger(j, "dir");
    r.duration = requiredInteger(j, "dur");
    r.offset = requiredInteger(j, "dOn");
    r.tr = requiredInteger(j, "tr");
    r.offsetOff = requiredInteger(j, "dOff");
    r.rd = integerOr(j, "rd", 0);
    r.rc = integerOr(j, "rc", 1);
    if (r.kind == Kind::Dim) {
        r.offBr = requiredInteger(j, "offBr");
        r.onBr = requiredInteger(j, "onBr");
    } else {
        r.offColor = colourFromText(j, "offColor");
        r.onColor = colourFromText(j, "onColor");
    }
    return r;
}

PixelProgram::PixelProgram(std::int64_t item, QString name, std::optional<QString> id)
    : id(std::move(id)), item(item), name(std::move(name)) {
    title = this->name;
    if (!this->id) generateId();
}

QString PixelProgram::clockId(const QDateTime& when) {
    const QTime t = when.time();
    // Monday 01:02:03 gives 3723 seconds and the id "13723". The weekday is one digit, so the
    // missing leading zeros cannot make two different moments share an id.
    const int seconds = (t.hour() * 60 + t.minute()) * 60 + t.second();
    return QString::number(when.date().dayOfWeek()) + QString::number(seconds);
}

void PixelProgram::generateId(const std::set<QString>& taken) { generateId(taken, Clock::now()); }

void PixelProgram::generateId(const std::set<QString>& taken, const QDateTime& when) {
    // Two programs made in the same second (or a week apart) would share a
    // file on the board, the later one replacing the earlier; step on to
    // the next free second instead.
    QDateTime at = when;
    QString candidate = clockId(at);
    // The bound is the number of seconds in a week, after which clock ids repeat. It ends the
    // search even when every candidate is taken; the last one tried is then used although it is
    // taken.
    for (int i = 0; i < 7 * 86400 && taken.count(candidate); ++i) {
        at = at.addSecs(1);
        candidate = clockId(at);
    }
    id = candidate;
}

Json PixelProgram::toJson() const {
    Json j = Json::object();
    j["id"] = toStd(id.value_or(QString()));
    j["item"] = item;
    j["name"] = toStd(name);
    j["repeat"] = repeat;
    j["rc"] = rc;
    j["delay"] = delay;
    j["endBr"] = endBr;
    // A JSON number here, unlike the row colours, which are text; fromJson expects the same
    // difference.
    j["endColor"] = static_cast<std::int64_t>(endColor);
    Json list = Json::array();
    for (const PixelRowProgram& r : rows) list.push_back(r.toJson());
    j["rows"] = std::move(list);
    return j;
}

QByteArray PixelProgram::fileText() const { return QByteArray::fromStdString(dumpCompact(toJson())); }

PixelProgram PixelProgram::fromJson(const Json& j) {
    json_read::requireObject(j, "program");
    PixelProgram p(integerOr(j, "item", 0), json_read::requiredText(j, "name"));
    // The constructor has just made a clock id. It is dropped so that a file without an id yields
    // a program without one, not one with an invented id.
    p.id.reset();
    if (j.contains("id")) p.id = json_read::requiredText(j, "id");
    p.title = p.name;
    p.repeat = json_read::requiredBoolean(j, "repeat");
    // A file without rc reads as one run, not as the -1 a new program starts with.
    p.rc = integerOr(j, "rc", 1);
    p.delay = requiredInteger(j, "delay");
    p.endBr = requiredInteger(j, "endBr");
    p.endColor = argbFromInteger(requiredInteger(j, "endColor"));
    if (j.contains("rows")) {
        const Json& list = j.at("rows");
        if (!list.is_array()) throw JsonTypeError("\"rows\" is no list");
        for (const Json& entry : list) p.rows.push_back(PixelRowProgram::fromJson(entry));
    }
    return p;
}

PixelProgram PixelProgram::fromFile(const QByteArray& bytes) {
    // Whatever follows the object (padding, a newline) is dropped.
    QByteArray kept = bytes.left(bytes.lastIndexOf('}') + 1);
    QString text = QString::fromUtf8(kept).trimmed();
    text = text.left(text.lastIndexOf(QLatin1Char('}')) + 1);
    // Invalid UTF-8 decodes to replacement characters, which do not encode back to the same bytes;
    // the round trip therefore catches damaged text before it is parsed.
    if (kept.isEmpty() || QString::fromUtf8(kept).toUtf8() != kept)
        throw JsonTypeError("the program file holds no UTF-8 JSON object");
    const std::optional<Json> parsed = parseJson(text);
    if (!parsed || !parsed->is_object()) throw JsonTypeError("the program file holds no JSON object");
    return fromJson(*parsed);
}

bool isSafeProgramId(const QString& id) {
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) &&
           !id.contains(QStringLiteral(".."));
}

}  // namespace mahal
