// Every kind's sentence (generateString), the closing clause of the kinds
// that wait, and the time condition's sections.
#include "model/scenarios/conditions/condition_sentences.h"

#include "core/duration.h"
#include "core/l10n/left_to_right_run.h"
#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/scenarios/conditions/fire_detector_condition.h"
#include "model/scenarios/conditions/item_condition.h"
#include "model/scenarios/conditions/key_input_conditions.h"
#include "model/scenarios/conditions/level_meter_condition.h"
#include "model/scenarios/conditions/lux_condition.h"
#include "model/scenarios/conditions/multimeter_condition.h"
#include "model/scenarios/conditions/remote_condition.h"
#include "model/scenarios/conditions/security_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "model/scenarios/conditions/thermostat_condition.h"
#include "model/scenarios/conditions/time_condition.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace mahal {

namespace {

namespace tc = texts::conditions;
QString word(const Tr& t) { return AppLocalizations::current().text(t); }
const QString kBlank = QStringLiteral(" ");

// Callers must allow for null, which means that no item has the id.
Item* findItem(const Building& building, const ItemLookup* lookup, std::int64_t id) {
    return lookup ? lookup->find(id) : building.findItem(id);
}

// The first item of a kind with the id (the lookup's item of that id when
// it is of the kind).
const Item* findOfKind(const Building& building, const ItemLookup* lookup, std::int64_t id, ItemTypes kind) {
    if (lookup) {
        const Item* item = lookup->find(id);
        return item && item->kind() == kind ? item : nullptr;
    }
    // Without a lookup, null entries in the list are skipped and the scan goes on past items with
    // the id but another kind.
    for (const auto& item : building.items)
        if (item && item->id == id && item->kind() == kind) return item.get();
    return nullptr;
}

QString stateWord(bool on, bool trigger) {
    if (on) return word(trigger ? tc::onTrigger : tc::onCondition);
    return word(trigger ? tc::offTrigger : tc::offCondition);
}

}  // namespace

ItemLookup::ItemLookup(const Building& building) {
    byId_.reserve(building.items.size());
    // emplace leaves an id already present alone, which is how the first item wins; assigning
    // through [] would let the last one win.
    for (const auto& item : building.items)
        if (item) byId_.emplace(item->id, item.get());
}

Item* ItemLookup::find(std::int64_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

QString conditionSentence(const SmartScenarioCondition& record, bool trigger, const Building& building,
                          const ItemLookup* lookup) {
    return record.generateString(trigger, building, lookup);
}

QString SmartScenarioCondition::generateString(bool, const Building&, const ItemLookup*) const { return {}; }

// Callers append the result without testing it: with ksTime 0 it is empty and the sentence ends in
// the blank put before it. Otherwise the wait, held in milliseconds, is formatted between two
// texts, so a language can put words on either side.
QString KSTimeCondition::generateKSTimeString() const {
    if (ksTime == 0) return {};
    return word(tc::notChangeBefore) + Time::fromMilliseconds(ksTime).getTimeString() + word(tc::notChangeAfter);
}

// These let the shared OnOffInputCondition sentence name the right missing thing, a key or an
// input.
const Tr& KeyCondition::unknownText() const { return tc::unknownKey; }
const Tr& InputCondition::unknownText() const { return tc::unknownInput; }

// A missing item gives the kind's own unknown text. st is passed to stateWord as it stands,
// whereas ItemCondition compares its number with 1.
QString OnOffInputCondition::generateString(bool trigger, const Building& building, const ItemLookup* lookup) const {
    const Item* item = findItem(building, lookup, id);
    if (!item) return word(unknownText());
    return kBlank + kBlank + item->name() + kBlank + stateWord(st, trigger) + kBlank + generateKSTimeString();
}

// An item not found gives an empty sentence. Only st 1 reads as on, so 0 and 2 both read as off.
QString ItemCondition::generateString(bool trigger, const Building& building, const ItemLookup* lookup) const {
    const Item* item = findItem(building, lookup, id);
    if (!item) return {};
    return item->name() + kBlank + stateWord(st == 1, trigger) + kBlank + generateKSTimeString();
}

QString LevelMeterCondition::generateString(bool trigger, const Building& building, const ItemLookup* lookup) const {
    // The cast gives null both for a missing item and for one that is no level meter, so one test
    // covers both.
    const auto* meter = dynamic_cast<const LevelMeter*>(findItem(building, lookup, id));
    if (!meter) return word(tc::unknownItem);
    // The figure is the meter sensor's own percentage, not a value from the record, and stays 0
    // when no sensor has sensorId.
    double level = 0;
    for (const auto& s : meter->sensors)
        if (s.id == sensorId) {
            level = s.percentage;
            break;
        }
    // Rounded to a whole number, halves away from zero: 49.5 shows as 50.
    const QString number = QString::number(std::llround(level));
    const QString middle = trigger ? word(tc::levelReachedBefore) + number + word(tc::levelReachedAfter)
                                   : word(tc::levelIsBefore) + number + word(tc::levelIsAfter);
    return meter->name() + kBlank + middle + kBlank + generateKSTimeString();
}

QString LuxCondition::generateString(bool trigger, const Building& building, const ItemLookup* lookup) const {
    const Item* item = findItem(building, lookup, id);
    const QString name = item ? item->name() : word(tc::unknownName);
    return word(tc::luxOf) + name + word(biggerThan ? tc::luxMore : tc::luxLess) + QString::number(lux) +
           word(trigger ? tc::luxPercentTrigger : tc::luxPercentCondition) + kBlank + generateKSTimeString();
}

QString MultiMeterCondition::generateString(bool, const Building& building, const ItemLookup* lookup) const {
    const auto* meter = dynamic_cast<const MultiMeter*>(findItem(building, lookup, id));
    if (!meter) return word(tc::unknownItem);
    // Two fixed decimals, so 3.14159 shows as 3.14 and 5 as 5.00.
    auto number = [](double v) { return QString::number(v, 'f', 2); };
    QString comparison;
    switch (compare) {
    case 0: comparison = word(tc::lessThan) + kBlank + number(value1); break;
    case 1: comparison = word(tc::moreThan) + kBlank + number(value1); break;
    case 2:
        comparison = word(tc::between) + kBlank + number(value1) + kBlank + word(tc::andWord) + kBlank + number(value2);
        break;
    default: break;
    }
    return meter->getType() + word(tc::multiOf) + meter->name() + kBlank + comparison + meter->getPrefixName() + kBlank +
           generateKSTimeString();
}

// Serves both thermostat kinds: type chooses the unit and the temperature or humidity pair, and
// compare chooses the wording. With type kTemperature, compare 3, temp1 20 and temp2 25.5, the
// values part is 20.0, the degree text, the and text, 25.5 and the degree text again.
QString ThermostatCondition::generateString(bool, const Building&, const ItemLookup*) const {
    const bool temp = type == kTemperature;
    const QString unit = word(temp ? tc::degree : tc::percent);
    auto number = [](double v) { return QString::number(v, 'f', 1); };
    const double first = temp ? temp1 : hum1, second = temp ? temp2 : hum2;
    QString comparison;
    switch (compare) {
    case 0: comparison = word(tc::equalTo); break;
    case 1: comparison = word(tc::lessThan); break;
    case 2: comparison = word(tc::moreThan); break;
    case 3: comparison = word(tc::between); break;
    default: break;
    }
    QString values = number(first) + kBlank + unit;
    if (compare == 3) values += kBlank + word(tc::andWord) + kBlank + number(second) + kBlank + unit;
    return kBlank + word(temp ? tc::temperature : tc::humidity) + kBlank + comparison + kBlank + values + kBlank +
           generateKSTimeString();
}

QString RemoteCondition::generateString(bool, const Building&, const ItemLookup*) const {
    return word(tc::remotePressed);
}

QString toString(SecurityConditionMode mode) {
    switch (mode) {
    case SecurityConditionMode::enable: return QStringLiteral("SecurityConditionMode.enable");
    case SecurityConditionMode::disable: return QStringLiteral("SecurityConditionMode.disable");
    case SecurityConditionMode::alarm: return QStringLiteral("SecurityConditionMode.alarm");
    }
    return {};
}

std::optional<SecurityConditionMode> securityConditionModeOf(std::int64_t stored) {
    // Stored numbers sit one above the enum's values, so 2 becomes value 1; 0 and 4 give none
    // instead of being cast.
    if (stored < 1 || stored > 3) return std::nullopt;
    return SecurityConditionMode(stored - 1);
}

QString SecurityCondition::generateString(bool, const Building& building, const ItemLookup* lookup) const {
    // The panel among the building's alarm panels; a record naming none
    // reads as an unknown item, as the other kinds' lost items do.
    const Item* panel = findOfKind(building, lookup, id, ItemTypes::Security);
    if (!panel) return word(tc::unknownItem);
    // Modes other than 1 and 2 read as alarm, not just 3.
    const Tr& what = mode == 1 ? tc::securityActivated : mode == 2 ? tc::securityOff : tc::securityAlarm;
    return panel->name() + kBlank + word(what);
}

// Builds the list by adding a separator after each sensor name and cutting the last one off at the
// end. For sensors A and B the text grows to A, separator, B, separator, and the cut leaves A,
// separator, B and a trailing blank.
QString SensorCondition::generateString(bool, const Building& building, const ItemLookup* lookup) const {
    QString text = word(tc::detect) + kBlank + word(type == kPresence ? tc::presence : tc::absence) + kBlank +
                   word(tc::in) + kBlank;
    const QString separator = word(tc::andWord);
    for (const Sensor& s : sensors) {
        const Item* found = findOfKind(building, lookup, s.id, ItemTypes::PIR_SENSOR);
        if (!found) return text;  // cut short at a sensor the building lost
        text += found->name() + kBlank + separator + kBlank;
    }
    // With no sensors no separator was appended, and a failed search would give -1, which makes
    // truncate clear the text.
    if (!sensors.empty()) text.truncate(text.lastIndexOf(separator));
    return text;
}

QString FireDetectorCondition::generateString(bool, const Building& building, const ItemLookup* lookup) const {
    const Item* item = findItem(building, lookup, id);
    if (!item) return word(tc::unknownItem);
    return word(tc::fireIn) + item->name();
}

// Formats one end of the time range: section 2 uses the second set of fields, and other numbers
// the first. Depending on kind, the minutes are a clock time or an offset from a named special
// time.
QString TimeCondition::sectionString(int section) const {
    const std::int64_t m = section == 2 ? min2 : min1;
    const std::int64_t kind = section == 2 ? type2 : type1;
    const std::int64_t sp = section == 2 ? sp2 : sp1;
    // For an offset the sign carries only the direction, so the size is taken without it: -15
    // shows 15 with the before text, while 0 uses the at text and no number.
    const std::int64_t size = std::llabs(m);
    // The total splits into hours and minutes: 450 gives 7 and 30.
    if (kind == kClockTime) return clockText(size / 60, size % 60);
    QString prefix;
    if (m == 0)
        prefix = kBlank + word(tc::offsetAt) + kBlank;
    else
        prefix = QString::number(size) + kBlank + word(tc::minute) + kBlank +
                 word(m > 0 ? tc::offsetAfter : tc::offsetBefore) + kBlank;
    // The index is checked on both sides because sp may hold a number the table lacks; such a
    // number shows as a question mark.
    const QString name = sp >= 0 && sp < std::int64_t(std::size(tc::specialTimeNames))
                             ? pick(tc::specialTimeNames[sp], namesLanguage)
                             : QStringLiteral("?");
    return prefix + name;
}

// Without a range, the second section's fields are ignored.
QString TimeCondition::generateString(bool, const Building&, const ItemLookup*) const {
    if (!range) return kBlank + sectionString(1);
    return kBlank + word(tc::from) + kBlank + sectionString(1) + kBlank + word(tc::to) + kBlank + sectionString(2);
}

}  // namespace mahal
