/*
 * Converts schedules to and from JSON, describes a program in Persian and names new schedules
 * after the clock. A Schedule owns a first program and a next one that counts only when hasNext is
 * set.
 */
#include "core/schedule.h"

#include "core/json.h"
#include "core/clock.h"
#include "core/l10n/texts_model.h"

namespace mahal {

ScheduleProgram ScheduleProgram::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "schedule program");
    ScheduleProgram p;
    p.sen = requiredInteger(j, "sen");
    p.type = requiredInteger(j, "type");
    p.sign = requiredInteger(j, "sign");
    p.minutes = requiredInteger(j, "minutes");
    p.key = requiredInteger(j, "key");
    p.st = requiredInteger(j, "st");
    return p;
}

Json ScheduleProgram::toJson() const {
    Json j = Json::object();
    j["sen"] = sen;
    j["type"] = type;
    j["sign"] = sign;
    j["minutes"] = minutes;
    j["key"] = key;
    j["st"] = st;
    return j;
}

QString ScheduleProgram::getText() {
    using namespace texts;
    // Changes the object itself, so a later toJson() writes the positive number.
    if (minutes < 0) minutes = -minutes;
    auto fa = [](const Tr& t) { return QString::fromUtf8(t.fa); };
    QString text;
    if (type == 0) {
        // For type 0, minutes counts from midnight: 450 gives 7 and 30. Nothing is zero-padded, so
        // 425 gives 7 and 5.
        text += fa(scheduleHour) + QString::number(minutes / 60) + fa(scheduleAnd) +
                QString::number(minutes % 60) + fa(scheduleMinute);
    } else {
        // Other types are relative to an event: type 4, sign 1 and minutes 20 read as 20 minutes
        // before sunset. Sign 0 means at the event, so the number is left out.
        if (sign != 0) text += QString::number(minutes) + fa(scheduleMinute);
        switch (sign) {
        case 0: text += fa(scheduleAt); break;
        case 1: text += fa(scheduleBefore); break;
        case 2: text += fa(scheduleAfter); break;
        default: text += QStringLiteral(" "); break;
        }
        switch (type) {
        case 1: text += fa(eventDawnPrayer); break;
        case 2: text += fa(eventSunrise); break;
        case 3: text += fa(eventNoonPrayer); break;
        case 4: text += fa(eventSunset); break;
        case 5: text += fa(eventEveningPrayer); break;
        default: break;
        }
    }
    text += u'\n';
    text += fa(scheduleState) + (st == 1 ? fa(stateOn) : fa(stateOff)) + u'\n';
    text += fa(scheduleSensor) + (sen == 1 ? fa(active) : fa(inactive)) + u'\n';
    text += fa(scheduleChangeoverKey) + (key == 1 ? fa(active) : fa(inactive)) + u'\n';
    return text;
}

// A given name leaves the schedule off; without one, it gets a generated name and starts on.
Schedule::Schedule(std::optional<QString> name_) {
    if (name_) {
        name = *name_;
        isOn = false;
    } else {
        generateName();
    }
}

// Joins the zero-based day of the year and the seconds since midnight, unpadded and without the
// year: 1 February 07:30:05 gives 31 and 27005, so "3127005".
QString Schedule::nameFor(const QDateTime& local) {
    const QDate date = local.date();
    const qint64 days = QDate(date.year(), 1, 1).daysTo(date);
    const QTime t = local.time();
    const int seconds = t.hour() * 3600 + t.minute() * 60 + t.second();
    return QString::number(days) + QString::number(seconds);
}

void Schedule::generateName() {
    name = nameFor(Clock::now().toLocalTime());
    isOn = true;
}

Schedule Schedule::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "schedule");
    Schedule s(requiredText(j, "name"));
    s.days = requiredInteger(j, "days");
    s.hasNext = requiredBoolean(j, "hasNext");
    s.isOn = requiredBoolean(j, "isOn");
    // Reports a missing key as JsonTypeError before at() is asked for it.
    if (!j.contains("first")) throw JsonTypeError("\"first\": required key is missing");
    s.first = ScheduleProgram::fromJson(j.at("first"));
    // Without hasNext, a stored "next" is ignored and the default program stays, although toJson()
    // always writes one.
    if (s.hasNext && j.contains("next")) s.next = ScheduleProgram::fromJson(j.at("next"));
    return s;
}

Json Schedule::toJson() const {
    Json j = Json::object();
    j["name"] = toStd(name);
    j["isOn"] = isOn;
    j["first"] = first.toJson();
    j["next"] = next.toJson();
    j["days"] = days;
    j["hasNext"] = hasNext;
    return j;
}

}  // namespace mahal
