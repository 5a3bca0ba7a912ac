#pragma once
// An addressable LED strip: its rows on pixel devices, the state and the
// smart-control settings the board last reported, and the programs stored
// as files in the strip's folder on the board.
//
// Reports are guarded: a value of the wrong type among the state keys drops
// the rest of the packet, without the play acknowledgement or a redraw. A
// program reference naming no listed program, an effect outside 0..19 and a
// non-integer effect count are skipped on their own.

#include "model/items/device_item.h"
#include "model/items/pixel/pixel_output_state.h"
#include "model/items/pixel/pixel_program.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

enum class PixelType { rgb, dim, relay, singleColor };

inline constexpr int kPixelEffects = 20;
// "افکت 1" .. "افکت 20" for the positions 0..19.
QString pixelEffectTitle(int position);

struct PixelRow {
    std::int64_t id = 0;
    int number = 0;  // position in the options list, from 1
    std::int64_t deviceId = 0;
    std::int64_t pixelStart = 0;
    std::int64_t pixelCount = 0;
    QString title;  // "ردیف n" in Persian, "Row n" otherwise
};

// What a configuration telegram changes; the values not given keep the
// item's. Program values are program ids.
struct PixelConfigChange {
    std::optional<std::int64_t> sensorState{}, stepDelay{}, timeout{}, deactive{}, onBr{}, offBr{};
    std::optional<std::uint32_t> onColor{}, offColor{};
    std::optional<bool> programMode{};
    std::optional<QString> defaultProgram{}, startProgram{}, endProgram{};
    std::optional<int> effect{};
};

// The output's state and settings (st, br, colour, the smart-control
// values, effect and effectsCount) come from PixelOutputState.
class Pixel : public DeviceItem, public PixelOutputState {
public:
    // Throws ModelError when "type" names no pixel type or a "devices"
    // entry lacks one of its five integer keys.
    explicit Pixel(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::Pixel; }

    // "start", "end", "type", "color_sequence", "devices" (compact rows);
    // none without a "devices" list.
    std::optional<Json> generateOptions() override;

    // PIXEL_UPDATE_OUTPUT; a given brightness or colour switches on.
    void sendOnOffCommand(std::optional<std::int64_t> st = std::nullopt, std::optional<std::int64_t> br = std::nullopt,
                          std::optional<std::uint32_t> color = std::nullopt) const;
    void sendConfigOutputCommand(const PixelConfigChange& change = {}) const;
    // Program mode stays off while the strip has no program.
    void changeProgramMode(bool on) const;
    void getPixelPrograms() const;
    void playProgram(const QString& programId) const;
    void deleteProgram(const QString& programId) const;

    // Writes the program's file; onSaved runs once the board has all of it.
    // Refused (false, nothing sent) for a program without a usable id or
    // while the same file is still being sent to the board. A failed
    // transfer is shown to the user and onSaved does not run; onFailed gets
    // the transfer's result instead.
    bool saveProgram(const PixelProgram& program, std::function<void()> onSaved,
                     std::function<void(int)> onFailed = {});
    // Reads a program's file; onLoaded gets the record. Nothing is called
    // when the transfer fails or the file holds no program.
    bool loadProgram(const QString& programId, std::function<void(PixelProgram)> onLoaded);
    // A new program of this strip with an id none of its programs has.
    PixelProgram newProgram(const QString& name) const;
    // A fresh id for program, unique among this strip's programs.
    void giveFreshId(PixelProgram& program) const;

    void onClick(QObject* context) override;
    // Asks the program list, then the whole state (the view opens the dialog).
    void onLongClick(QObject* context) override;

    PixelType type = PixelType::dim;
    bool programMode = false;
    PixelProgramPtr defaultProgram, startProgram, endProgram;
    std::vector<PixelProgramPtr> programs;
    std::vector<PixelRow> devices;
    QString folder;  // "/0:/Pixel_<id>/"

protected:
    void applyReport(const Json& packet) override;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mahal
