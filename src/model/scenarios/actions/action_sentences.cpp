// The sentences of the actions. Each is made of pieces joined with nothing
// between them; a name that is no longer in the building falls back as
// each kind says, and nothing here fails.
#include "model/scenarios/actions/action_sentences.h"

#include "core/l10n/left_to_right_run.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_actions.h"
#include "model/building.h"
#include "model/item.h"
#include "model/scenarios/actions/then_items.h"
#include "model/scenarios/actions/then_messages.h"
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_remote.h"
#include "model/scenarios/actions/then_scenario.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/actions/then_signal.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"

namespace mahal {

namespace {

namespace s = texts::action_sentences;
using l10n_short::say;

const User* buildingUser(const Building& b, std::int64_t id) {
    for (const auto& u : b.users)
        if (u && u->id == id) return u.get();
    return nullptr;
}

const Item* firstItem(const Building& b, std::int64_t id) {
    for (const auto& i : b.items)
        if (i && i->id == id) return i.get();
    return nullptr;
}

}  // namespace

QString Then::generateString(const Building&) const { return {}; }

QString ThenCall::generateString(const Building& b) const {
    // The user's name when the id names one (whatever the id), else the
    // typed number of a call without a user.
    // A number and a file name keep their own left-to-right run.
    QString recipient = id == 0 && !number.isEmpty() ? leftToRightRun(number) : QString();
    if (const User* u = buildingUser(b, id)) recipient = u->name;
    if (!recordName.isEmpty()) return say(s::callWith) + recipient + say(s::andPlayRecorded) + leftToRightRun(recordName);
    return say(s::callBefore) + recipient + say(s::callAfter);
}

QString ThenSms::generateString(const Building& b) const {
    QString recipient;
    if (!number.isEmpty() && id == 0)
        recipient = leftToRightRun(number);
    else if (const User* u = buildingUser(b, id))
        recipient = u->name;
    return say(s::smsBefore) + message + say(s::smsMiddle) + recipient + say(s::smsAfter);
}

QString ThenItems::generateString(const Building& b) const {
    QString out;
    for (const ThenItem& entry : items) {
        const Item* item = firstItem(b, entry.id);
        // A missing item ends the sentence where it stands.
        if (!item) return out;
        const Tr& state = entry.st == ThenItem::kOn ? s::itemOn : entry.st == ThenItem::kOff ? s::itemOff : s::itemToggle;
        out += u' ' + item->name() + u' ' + say(state) + u' ' + u'\n';
    }
    out.chop(2);
    return out;
}

QString ThenVolume::generateString(const Building& b) const {
    const QString opening = say(s::setVolume) + u' ' + say(s::in) + u' ';
    const Item* player = firstItem(b, music.id);
    return player ? opening + player->title() : opening;
}

QString ThenMusic::generateString(const Building& b) const {
    const QString opening = say(music.playState == ScenarioMusic::kPlay ? s::playOn : s::stopOn);
    const Item* player = firstItem(b, music.id);
    return player ? opening + player->title() : opening;
}

QString ThenRemote::generateString(const Building&) const {
    // An action without a key command reads as a short press.
    bool longPress = false;
    if (command) {
        const auto it = command->code.find("duration");
        longPress = it != command->code.end() && it->is_number_integer() && it->get<std::int64_t>() == 3000;
    }
    return say(s::button) + u' ' + remoteButtonName + u' ' + say(s::from) + u' ' + remoteName + u' ' +
           say(longPress ? s::pressedLong : s::pressedShort);
}

QString ThenScenario::generateString(const Building& b) const {
    for (const auto& scene : b.scenarios)
        if (scene && scene->id == id) return say(s::scenarioBefore) + scene->name + say(s::scenarioAfter);
    return say(s::scenarioNotFound);
}

QString ThenSecurity::generateString(const Building& b) const {
    for (const Item* panel : b.getSecurities()) {
        if (!panel || panel->id != id) continue;
        const Tr& what = mode == 1 ? s::securityOn : mode == 2 ? s::securityOff : s::securityAlarm;
        return panel->name() + u' ' + say(what);
    }
    // No panel of the building has the id: as a condition on an unknown item.
    return say(s::unknownItem);
}

QString ThenSignal::generateString(const Building&) const {
    // The building never holds the signal item the sentence would name: the
    // opening and the status word alone.
    const Tr& word = status == 0 ? s::signalSuccess : status == 2 ? s::signalWarning : s::signalError;
    return say(s::signalOpening) + say(word);
}

QString actionLine(const Then& action, const Building& building) {
    return delayPrefix(action.delay) + action.generateString(building);
}

}  // namespace mahal
