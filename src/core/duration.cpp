/*
 * Splits a millisecond total into parts, joins parts into a total, and words the result in a
 * language. The fields are public and nothing keeps the two forms in step: after changing parts
 * call convertToMilliseconds(), after changing the total convertFromMilliseconds().
 */
#include "core/duration.h"

#include "core/l10n/texts_model.h"

namespace mahal {
namespace {
// The non-negative remainder.
std::int64_t mod(std::int64_t a, std::int64_t b) {
    // A C++ remainder takes the sign of a: -1 % 1000 is -1, which becomes 999 here.
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}
}  // namespace

Time::Time(const Parts& p) : ms(p.ms), s(p.s), m(p.m), h(p.h), day(p.day), milliseconds(p.milliseconds) {
    if (milliseconds != 0)
        convertFromMilliseconds();
    else
        convertToMilliseconds();
}

Time Time::fromMilliseconds(std::int64_t total) {
    Parts p;
    p.milliseconds = total;
    return Time(p);
}

void Time::convertFromMilliseconds() {
    const std::int64_t t = milliseconds;
    // Each line takes what the larger unit leaves: 90061001 gives 1 day, 1 hour, 1 minute, 1
    // second and 1 ms.
    day = t / kDay;
    h = mod(t, kDay) / kHour;
    m = mod(t, kHour) / kMinute;
    s = mod(t, kMinute) / kSecond;
    ms = mod(t, kSecond);
}

std::int64_t Time::convertToMilliseconds() {
    // The parts stay as given: s = 90 makes the total 90000 while m remains 0.
    milliseconds = ms + s * kSecond + m * kMinute + h * kHour + day * kDay;
    return milliseconds;
}

QString Time::getTimeString(const std::optional<QString>& before, const std::optional<QString>& zero) const {
    return getTimeString(AppLocalizations::current().language(), before, zero);
}

QString Time::getTimeString(Language language, const std::optional<QString>& before,
                            const std::optional<QString>& zero) const {
    // A copy split afresh from the total, so 90 s is worded as 1 minute and 30 seconds.
    Time t = *this;
    t.convertFromMilliseconds();
    if (t.milliseconds <= 0) {
        if (zero) return *zero;
        return QStringLiteral("0 ") + pick(texts::durationMillisecond, language);
    }
    const QString conjunction = pick(texts::durationAnd, language);
    QString text = before.value_or(QString());
    const std::pair<std::int64_t, const Tr*> parts[] = {{t.day, &texts::durationDay},
                                                        {t.h, &texts::durationHour},
                                                        {t.m, &texts::durationMinute},
                                                        {t.s, &texts::durationSecond},
                                                        {t.ms, &texts::durationMillisecond}};
    for (const auto& [value, word] : parts) {
        if (value == 0) continue;
        text += QString::number(value) + u' ' + pick(*word, language) + u' ' + conjunction + u' ';
    }
    // The loop puts the conjunction after every part, so the last one is cut off here.
    const qsizetype cut = text.lastIndexOf(conjunction);
    return cut >= 0 ? text.left(cut) : text;
}

}  // namespace mahal
