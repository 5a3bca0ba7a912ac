/*
 * Turns the board's reports into a stepped picture and sends the movement and run-time telegrams.
 * applyReport() stores the state and calls animate(), which moves the frame to the far end and
 * arms one step; the timer's timeout runs tick(), which moves one frame, redraws and calls
 * animate() again until the end frame is reached. Sending a command leaves state alone, so the
 * picture moves only on a report.
 */
#include "model/items/climate/curtain/curtain.h"

#include "core/clock.h"
#include "core/json.h"
#include "protocol/telegrams/lighting_telegrams.h"
#include "protocol/telegrams/telegram_command.h"

#include <QTimer>

#include <algorithm>
#include <array>

namespace mahal {

namespace {

// Rows must stay in the order of the enum values, because curtainAxisInfo() uses the value as the
// index.
constexpr std::array<CurtainAxisInfo, 4> kAxes{{
    {CurtainAxis::horizontal_curtain, "horizontal_curtain", 5, "Curtain_H_"},
    {CurtainAxis::vertical_curtain, "vertical_curtain", 7, "Curtain_V_"},
    {CurtainAxis::horizontal_door, "horizontal_door", 6, "Door_H_"},
    {CurtainAxis::vertical_door, "vertical_door", 6, "Door_V_"},
}};

}  // namespace

const CurtainAxisInfo& curtainAxisInfo(CurtainAxis axis) { return kAxes[std::size_t(axis)]; }

CurtainAxis curtainAxisNamed(const Json& type) {
    if (type.is_string())
        for (const auto& a : kAxes)
            if (type.get<std::string>() == a.name) return a.axis;
    return CurtainAxis::vertical_door;
}

Curtain::Curtain(const Item& item) : DeviceItem(item, Reports::Guarded), timer_(std::make_unique<QTimer>()) {
    axis = curtainAxisNamed(option("type"));
    // Needs axis to be set first, since it gives the frame count; the last frame is the closed
    // one.
    frame = frameCount();
    const Json t = option("timer");
    if (t.is_number_integer()) timer = t.get<std::int64_t>();
    // A timer of 7000 on a vertical_curtain (7 frames) gives 1000 ms a frame; a negative one gives
    // 0.
    if (t.is_number()) frameDuration = std::max<std::int64_t>(0, std::int64_t(t.get<double>()) / frameCount());
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
}

// Defined here because the header only declares QTimer, and unique_ptr needs the full type to
// delete it.
Curtain::~Curtain() = default;

void Curtain::sendOnOffCommand(std::int64_t st) const { sendTelegram(DOOR_UPDATE_OUTPUT(id, st)); }

void Curtain::setTimer(std::int64_t milliseconds) const {
    Json j = Json::object();
    j["id"] = id;
    j["com"] = 1;
    j["timer"] = milliseconds;
    sendTelegram(j);
}

std::optional<Json> Curtain::generateOptions() {
    if (!options || !options->is_object()) return Json::object();
    Json o = Json::object();
    o["open"] = option("open");
    o["timer"] = option("timer");
    return o;
}

void Curtain::onClick(QObject*) { fullStateRequest(); }

QString Curtain::frameName() const {
    return QString::fromLatin1(curtainAxisInfo(axis).imagePrefix) + QString::number(frame);
}

void Curtain::animate(bool fromReport) {
    const int n = frameCount();
    // Only a report rewinds the frame; if tick() did so too, the movement would never get past its
    // first step.
    if (fromReport) {
        if (state == kOpening) frame = n;
        if (state == kClosing) frame = 1;
    }
    dueAt_.reset();
    timer_->stop();
    if ((state == kOpening && frame > 1) || (state == kClosing && frame < n)) {
        dueAt_ = Clock::nowMs() + frameDuration;
        // The cap keeps the interval within QTimer's int; dueAt_ holds the uncapped time, which
        // tick() checks.
        timer_->start(int(std::min<std::int64_t>(frameDuration, 24 * 3600 * 1000)));
    }
}

void Curtain::tick() {
    if (!dueAt_) return;
    const qint64 left = *dueAt_ - Clock::nowMs();
    if (left > 0) {
        // Woken before the program's clock reached the due time: wait for what is left, at most
        // one frame time.
        timer_->start(int(std::min<qint64>(left, std::max<std::int64_t>(frameDuration, 1))));
        return;
    }
    frame += state == kOpening ? -1 : 1;
    frame = std::clamp(frame, 1, frameCount());
    updateViews();
    animate(false);
}

void Curtain::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("state")) {
        state = requiredInteger(packet, "state");
        animate(true);
    }
    // Updates the run time only; frameDuration keeps the value from the constructor.
    if (packet.contains("timer")) timer = requiredInteger(packet, "timer");
}

}  // namespace mahal
