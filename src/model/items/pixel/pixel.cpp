/*
 * Models one pixel strip of a board. The constructor checks the options and turns them into rows,
 * and generateOptions writes the same options out under short keys. Commands leave as telegrams
 * without changing the strip's fields; the board's reports come back through applyReport, which
 * fills the program list and points the default, start and end programs into it. Program files
 * travel separately, through the session's PixelFileTransfer table, to and from the strip's
 * folder. A finished upload asks for the program list again, so a saved program enters it by the
 * board's report.
 */
#include "model/items/pixel/pixel.h"

#include "core/drop_log.h"
#include "model/items/pixel/pixel_files.h"

#include "core/json.h"
#include "core/l10n/texts_pixels.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/session.h"
#include "protocol/telegrams/pixel_telegrams.h"

namespace mahal {

namespace {

using l10n_short::say;

// Throws when the entry is no object or the key is missing or not an integer; itemId serves only
// the error text.
std::int64_t rowKey(const Json& entry, const char* key, std::int64_t itemId) {
    if (!entry.is_object() || !entry.contains(key) || !entry.at(key).is_number_integer())
        throw ModelError("pixel " + std::to_string(itemId) + ": a row lacks the integer \"" + key + "\"");
    return entry.at(key).get<std::int64_t>();
}

// A program id as a report gives it: text, or a number written as text.
std::optional<QString> idText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<std::int64_t>());
    return std::nullopt;
}

// A missing program or one without an id gives the empty text, which is what the configuration
// telegram then carries for it.
QString idOf(const PixelProgramPtr& p) { return p && p->id ? *p->id : QString(); }

}  // namespace

// Positions count from 0, titles from 1: position 0 is shown as number 1.
QString pixelEffectTitle(int position) { return QStringLiteral("افکت ") + QString::number(position + 1); }

Pixel::Pixel(const Item& item) : DeviceItem(item) {
    // Strip 7 gets "/0:/Pixel_7/". The final slash matters, because saveProgram and loadProgram
    // append the program id directly.
    folder = QStringLiteral("/0:/Pixel_") + QString::number(id) + QLatin1Char('/');
    const Json t = option("type");
    if (!t.is_null()) {
        // A type that is not text is dumped, so that it ends in the ModelError below with its
        // value in the message. An absent or null type leaves the member's default.
        const std::string name = t.is_string() ? t.get<std::string>() : t.dump();
        if (name == "single" || name == "dim") type = PixelType::dim;
        else if (name == "rgb") type = PixelType::rgb;
        else if (name == "relay") type = PixelType::relay;
        else if (name == "singleColor") type = PixelType::singleColor;
        else throw ModelError("pixel " + std::to_string(id) + ": unknown type " + name);
    }
    const Json list = option("devices");
    if (!list.is_null()) {
        if (!list.is_array()) throw ModelError("pixel " + std::to_string(id) + ": \"devices\" is not a list");
        int number = 1;
        for (const Json& entry : list) {
            PixelRow row;
            row.id = rowKey(entry, "id", id);
            row.deviceId = rowKey(entry, "device_id", id);
            row.pixelStart = rowKey(entry, "pixel_start", id);
            row.pixelCount = rowKey(entry, "pixel_count", id);
            // Checked only: the row does not keep the value, and generateOptions takes it from the
            // option itself.
            rowKey(entry, "is_backward", id);
            // Numbers follow the order of the list from 1 and are independent of the row's id.
            row.number = number++;
            row.title = say(texts::pixels::rowTitle) + QString::number(row.number);
            devices.push_back(row);
        }
    }
}

// Works from the stored option, not from the rows read by the constructor, and gives nothing when
// there is no device list. Keys that a row lacks are sent as null.
std::optional<Json> Pixel::generateOptions() {
    const Json list = option("devices");
    if (!list.is_array()) return std::nullopt;
    Json j = Json::object();
    j["start"] = option("start_sensor_id");
    j["end"] = option("end_sensor_id");
    j["type"] = option("type");
    j["color_sequence"] = option("color_sequence");
    Json rows = Json::array();
    for (const Json& d : list) {
        Json r = Json::object();
        r["id"] = d.value("id", Json());
        r["dId"] = d.value("device_id", Json());
        r["ps"] = d.value("pixel_start", Json());
        r["pc"] = d.value("pixel_count", Json());
        r["b"] = d.value("is_backward", Json());
        rows.push_back(std::move(r));
    }
    j["devices"] = std::move(rows);
    return j;
}

// A packet with "users" skips the strip's state and can only cause the message at the end.
// Otherwise the program list is read first, because the program references after it are looked up
// in that list.
void Pixel::applyReport(const Json& packet) {
    if (!packet.contains("users")) {
        readOutputKeys(packet);
        if (packet.contains("programMode")) programMode = json_read::requiredBoolean(packet, "programMode");
        if (packet.contains("programs")) {
            const Json& list = packet.at("programs");
            if (!list.is_array()) throw JsonTypeError("\"programs\" is no list");
            // Collected apart from programs: a malformed entry throws halfway through, and the
            // list held so far must then stay as it was.
            std::vector<PixelProgramPtr> read;
            int unusable = 0;
            QString firstUnusable;
            for (const Json& entry : list) {
                json_read::requireObject(entry, "program");
                const QString name = json_read::requiredText(entry, "name");
                const std::optional<QString> pid = entry.contains("id") ? idText(entry.at("id")) : std::nullopt;
                // The id becomes a file name on the board: one that could
                // leave the strip's folder is not taken.
                if (!pid || !isSafeProgramId(*pid)) {
                    if (unusable++ == 0) firstUnusable = name;
                    continue;
                }
                read.push_back(std::make_shared<PixelProgram>(id, name, *pid));
            }
            // One line per report, however many entries it drops.
            if (unusable > 0)
                drop_log::note(lcModelItemsPixel(), QStringLiteral("pixel %1: %2 program(s) with an unusable id dropped "
                                                                   "(the first: \"%3\")")
                                                        .arg(id)
                                                        .arg(unusable)
                                                        .arg(firstUnusable.left(64)));
            // A long list may come in parts. A part with "append" 1 is added to what is held; any
            // other value, or none, starts the list afresh. So 10 programs without the key and
            // then 5 with "append" 1 leave 15, less any dropped.
            if (json_read::integer(packet, "append", 0) != 1) programs.clear();
            programs.insert(programs.end(), read.begin(), read.end());
            // The parts before the last do not redraw the views here.
            if (packet.value("done", Json()) == Json(1)) updateViews();
        }
        // Points ref at the first program with the reported id. A missing key, an unreadable id or
        // an id not in the list leaves ref as it was; being a shared pointer, it then keeps its
        // old program alive even after the list was replaced.
        auto resolve = [&](const char* key, PixelProgramPtr& ref) {
            if (!packet.contains(key)) return;
            const std::optional<QString> pid = idText(packet.at(key));
            if (!pid) return;
            for (const PixelProgramPtr& p : programs)
                if (idOf(p) == *pid) {
                    ref = p;
                    return;
                }
        };
        resolve("defaultProgram", defaultProgram);
        resolve("startProgram", startProgram);
        resolve("endProgram", endProgram);
        readEffectKeys(packet, kPixelEffects);
    }
    // Stands outside the branch above, so it also applies to packets with "users". The name is
    // looked up in the list as it is after this packet.
    if (packet.value("com", Json()) == Json(22)) {
        const std::optional<QString> pid = packet.contains("pId") ? idText(packet.at("pId")) : std::nullopt;
        QString name;
        for (const PixelProgramPtr& p : programs)
            if (pid && idOf(p) == *pid) {
                name = p->name;
                break;
            }
        // Both the table and its message function may be absent; then nothing is shown.
        if (const PixelFileTransfer* files = tableOf<PixelFileTransfer>(session); files && files->message)
            files->message(QString(), say(texts::pixels::programPrefix) + name + say(texts::pixels::programRun));
    }
}

void Pixel::sendOnOffCommand(std::optional<std::int64_t> s, std::optional<std::int64_t> b,
                             std::optional<std::uint32_t> c) const {
    sendTelegram(onOffTelegram(id, s, b, c));
}

// The telegram carries the three programs and the mode together, so whatever the change leaves
// unset is filled from the present state. Changing only programMode thus sends the current
// default, start and end ids again instead of clearing them.
void Pixel::sendConfigOutputCommand(const PixelConfigChange& c) const {
    PIXEL_CONFIG_OUTPUT::Values v = configValues(c);
    v.defaultProgram = c.defaultProgram.value_or(idOf(defaultProgram));
    v.startProgram = c.startProgram.value_or(idOf(startProgram));
    v.endProgram = c.endProgram.value_or(idOf(endProgram));
    v.programMode = c.programMode.value_or(programMode);
    sendTelegram(PIXEL_CONFIG_OUTPUT(id, std::move(v)));
}

// Switching on with an empty program list sends false.
void Pixel::changeProgramMode(bool on) const { sendConfigOutputCommand({.programMode = on && !programs.empty()}); }

void Pixel::getPixelPrograms() const { sendTelegram(GET_PIXEL_PROGRAMS(id)); }

void Pixel::playProgram(const QString& programId) const { sendTelegram(PLAY_PIXEL_PROGRAMS(id, programId)); }

void Pixel::deleteProgram(const QString& programId) const { sendTelegram(DELETE_PIXEL_PROGRAM(id, programId)); }

// Any non-zero st counts as on, so the click sends 0; st itself is not changed here.
void Pixel::onClick(QObject*) { sendOnOffCommand(st == 0 ? 1 : 0); }

void Pixel::onLongClick(QObject*) {
    // The list is asked for before the state, since applyReport can resolve program ids only
    // against programs it already holds.
    getPixelPrograms();
    fullStateRequest();
}

// Collects the ids in use on this strip so that the new one differs from them. Only programs
// already reported by the board are known here, so the list should be up to date.
void Pixel::giveFreshId(PixelProgram& program) const {
    std::set<QString> taken;
    for (const PixelProgramPtr& p : programs)
        if (p && p->id) taken.insert(*p->id);
    program.generateId(taken);
}

// The program is only returned, not added to the strip's list; saveProgram has to send it to the
// board.
PixelProgram Pixel::newProgram(const QString& name) const {
    PixelProgram p(id, name);
    giveFreshId(p);
    return p;
}

// Uploads the program's text as a file named after its id. When one of the checks before the
// transfer fails, the result is false and neither callback runs; past them, the result is that of
// send, and the outcome arrives later in ended.
bool Pixel::saveProgram(const PixelProgram& program, std::function<void()> onSaved,
                        std::function<void(int)> onFailed) {
    const PixelFileTransfer* files = tableOf<PixelFileTransfer>(session);
    if (!program.id || !isSafeProgramId(*program.id)) {
        qCWarning(lcModelItemsPixel) << "pixel" << id << ": a program without a usable id is not saved";
        return false;
    }
    if (!files || !files->send) return false;
    KnxDevice* board = nullptr;
    try {
        // Throws when no board can be chosen, which is turned into a plain false for the caller.
        board = &selectDevice();
    } catch (const std::exception& e) {
        qCWarning(lcModelItemsPixel) << "pixel" << id << ": program not saved:" << e.what();
        return false;
    }
    const QString path = folder + *program.id;
    // Refuses a second upload to a path that is still in use; without a busy function this check
    // is skipped.
    if (files->busy && files->busy(*board, path)) return false;
    // The transfer may end after the strip is destroyed. The weak pointer tells whether it still
    // exists, and the name and session are copied out because they cannot be read through this by
    // then. The session itself must outlive the transfer.
    std::weak_ptr<int> alive = alive_;
    const QString stripName = name();
    Session* owner = session;
    auto ended = [this, owner, alive, stripName, onSaved, onFailed](int result) {
        const PixelFileTransfer& f = owner->roads().table<PixelFileTransfer>();
        if (result != 0) {
            // Only a whole file on the board is a saved program.
            qCWarning(lcModelItemsPixel) << "pixel program upload failed with" << result;
            if (f.message)
                f.message(QString(), say(texts::pixels::saveFailedBefore) + stripName + say(texts::pixels::saveFailedAfter));
            if (onFailed) onFailed(result);
            return;
        }
        // Only this step needs the living strip; the message and onSaved follow either way.
        if (!alive.expired()) getPixelPrograms();
        if (f.message)
            f.message(QString(), say(texts::pixels::savedBefore) + stripName + say(texts::pixels::savedAfter));
        if (onSaved) onSaved();
    };
    return files->send(*board, path, program.fileText(), std::move(ended));
}

// True means that the transfer was accepted, not that the program is there. onLoaded runs only
// once the file has arrived and been parsed; a failure after the start is not passed to the
// caller.
bool Pixel::loadProgram(const QString& programId, std::function<void(PixelProgram)> onLoaded) {
    const PixelFileTransfer* files = tableOf<PixelFileTransfer>(session);
    if (!isSafeProgramId(programId) || !files || !files->receive) return false;
    KnxDevice* board = nullptr;
    try {
        board = &selectDevice();
    } catch (const std::exception& e) {
        qCWarning(lcModelItemsPixel) << "pixel" << id << ": program not read:" << e.what();
        return false;
    }
    return files->receive(
        *board, folder + programId,
        [onLoaded](QByteArray bytes) {
            // Nothing of the strip is captured, so this may run after it is gone. The catch also
            // covers exceptions thrown by onLoaded.
            try {
                PixelProgram p = PixelProgram::fromFile(bytes);
                if (onLoaded) onLoaded(std::move(p));
            } catch (const std::exception& e) {
                qCWarning(lcModelItemsPixel) << "pixel program file not read:" << e.what();
            }
        },
        [](int) {});
}

// Gives a reference that can be written to, so the functions can be put in. Until send or receive
// is set, saveProgram or loadProgram returns false.
PixelFileTransfer& pixelFileTransfer(Session& session) { return session.roads().table<PixelFileTransfer>(); }

}  // namespace mahal
