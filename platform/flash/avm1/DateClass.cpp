// Date: times in milliseconds since 1970 (UTC), read and set in local time
// (the system's time zone, as the C library knows it) or in UTC. "Now" is
// the wall clock when the movie started plus the movie's own clock.

#include "platform/flash/avm1/Interpreter.h"
#include "platform/flash/player/RunningMovie.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace flash::avm1 {

namespace {

using Args = std::vector<Value>;

// Stands for an invalid date everywhere below. Arithmetic carries it along, so most steps need no
// test of their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMsPerDay = 86400000.0;
// The furthest a date may lie from 1970 in either direction: 100 million days of 86400000 ms.
constexpr double kMaxTime = 8.64e15;

// Rounds down and not towards zero, so times before 1970 fall on negative days: -1 ms is on day
// -1.
double day(double t)
{
    return std::floor(t / kMsPerDay);
}

// fmod keeps the sign of `t`, so times before 1970 need a day added: -1 becomes 86399999, the last
// millisecond of the day before.
double timeWithinDay(double t)
{
    const double r = std::fmod(t, kMsPerDay);
    return r < 0 ? r + kMsPerDay : r;
}

// The day number of 1 January of year `y`. The floor terms add the leap days that have passed
// since 1970: a day every 4 years, less one every 100, plus one every 400. For 2000 this is 10950
// + 7 - 0 + 0 = 10957.
double dayFromYear(double y)
{
    return 365.0 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

bool isLeap(double y)
{
    return std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0);
}

// Guesses from the mean length of a year, then steps to the year that holds `t`. For 365 days, the
// start of 1971, the guess is 1970 and the second loop moves it on by one.
double yearFromTime(double t)
{
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (dayFromYear(y) * kMsPerDay > t)
        --y;
    while (dayFromYear(y + 1) * kMsPerDay <= t)
        ++y;
    return y;
}

// Days before each month's first in a common year.
constexpr int kMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// `month` runs from 0 to 12, the last being the length of the year. The leap day counts from March
// on, so month 2 gives 59, or 60 in a leap year.
double daysBeforeMonth(int month, bool leap)
{
    return kMonthStart[month] + (leap && month >= 2 ? 1 : 0);
}

// A time split into fields, with months from 0, dates from 1 and week days from 0 for Sunday. The
// defaults are the start of 1970, a Thursday. The fields are doubles so that NaN and values out of
// range can pass through to timeOf.
struct Parts {
    double year = 1970, month = 0, date = 1, hours = 0, minutes = 0, seconds = 0, ms = 0, weekDay = 4;
};

// Splits `t` as it stands, so for local fields the caller adds the zone's offset first. Callers
// also deal with NaN before they come here.
Parts partsOf(double t)
{
    Parts p;
    p.year = yearFromTime(t);
    const double dayInYear = day(t) - dayFromYear(p.year);
    const bool leap = isLeap(p.year);
    int month = 0;
    // Goes on while the day lies at or past the start of the next month. Day 59 of the year is 1
    // March in a common year; in a leap year March starts at 60, so it is 59 - 31 + 1 = 29
    // February.
    while (month < 11 && dayInYear >= daysBeforeMonth(month + 1, leap))
        ++month;
    p.month = month;
    p.date = dayInYear - daysBeforeMonth(month, leap) + 1;
    const double within = timeWithinDay(t);
    p.hours = std::floor(within / 3600000.0);
    p.minutes = std::fmod(std::floor(within / 60000.0), 60);
    p.seconds = std::fmod(std::floor(within / 1000.0), 60);
    p.ms = std::fmod(within, 1000);
    // Day 0 was a Thursday, hence the 4. Before 1970 the remainder can be negative and needs a
    // week added: day -5 gives -1, then 6, a Saturday.
    p.weekDay = std::fmod(day(t) + 4, 7);
    if (p.weekDay < 0)
        p.weekDay += 7;
    return p;
}

// The reverse of partsOf; weekDay is ignored. Fields may lie outside their usual range and carry
// over into the larger ones, which the setters and the constructor count on. One field that is not
// finite makes the whole time NaN.
double timeOf(const Parts& p)
{
    for (double v : {p.year, p.month, p.date, p.hours, p.minutes, p.seconds, p.ms})
        if (!std::isfinite(v))
            return kNaN;
    // Whole years are taken out of the month, rounding down so that negative months work: month 14
    // of 2020 is month 2 of 2021, and month -1 is December of the year before.
    const double year = std::trunc(p.year) + std::floor(std::trunc(p.month) / 12);
    const int month = static_cast<int>(std::fmod(std::fmod(std::trunc(p.month), 12) + 12, 12));
    // The date is simply added as days, so 0 means the last day of the month before.
    const double days = dayFromYear(year) + daysBeforeMonth(month, isLeap(year)) + std::trunc(p.date) - 1;
    const double time = std::trunc(p.hours) * 3600000.0 + std::trunc(p.minutes) * 60000.0 + std::trunc(p.seconds) * 1000.0
                        + std::trunc(p.ms);
    return days * kMsPerDay + time;
}

// The last step for times made from script values: drops fractions of a millisecond and turns
// anything out of range into NaN.
double timeClip(double t)
{
    return std::isfinite(t) && std::abs(t) <= kMaxTime ? std::trunc(t) : kNaN;
}

// The local time zone's offset from UTC at the UTC time `t`, in ms.
double localOffset(double t)
{
    if (!std::isfinite(t))
        return 0;
    // Times past the range of dates are about to become NaN; any offset will do for them.
    const auto seconds = static_cast<time_t>(std::floor(std::clamp(t, -kMaxTime, kMaxTime) / 1000));
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    // tm_gmtoff is in seconds, positive east of Greenwich, and includes any summer time in force
    // at that moment.
    return static_cast<double>(local.tm_gmtoff) * 1000.0;
}

double toLocal(double t)
{
    return t + localOffset(t);
}

// The offset depends on the UTC time, which is what is being looked for. The first lookup treats
// the local time as if it were UTC to get close, and the second takes the offset in force at that
// guess. The two can differ near a change to or from summer time.
double fromLocal(double local)
{
    const double guess = local - localOffset(local);
    return local - localOffset(guess);
}

// Gives a reference into the object, so that setters store their result by assigning to it. For
// anything that is not a boxed number it gives a shared spare slot, set back to NaN on each call,
// so reads see an invalid date and writes are lost.
double& timeOfDate(const Value& self)
{
    static double none;
    none = kNaN;
    if (self.isObject() && self.object->kind == Object::Kind::Boxed && self.object->primitive.isNumber())
        return self.object->primitive.number;
    return none;
}

QString dateText(double t)
{
    if (std::isnan(t))
        return QStringLiteral("Invalid Date");
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double offset = localOffset(t);
    const Parts p = partsOf(t + offset);
    // Hours and minutes are taken from the size of the offset and the sign is added apart. An
    // offset of -330 minutes gives 5 and 30 and prints as -0530.
    const int minutes = static_cast<int>(std::lround(std::abs(offset) / 60000.0));
    return QStringLiteral("%1 %2 %3 %4:%5:%6 GMT%7%8%9 %10")
        .arg(QLatin1String(kDays[static_cast<int>(p.weekDay)]), QLatin1String(kMonths[static_cast<int>(p.month)]))
        .arg(static_cast<int>(p.date))
        .arg(static_cast<int>(p.hours), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(p.minutes), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(p.seconds), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(static_cast<qlonglong>(p.year));
}

// Year, month and on, as the constructor and Date.UTC take them: a year 0..99 means 1900..1999.
Parts partsFromArgs(Interpreter& vm, const Args& args)
{
    // Fields without an argument keep the defaults of Parts, so year 2020 and month 5 alone mean
    // midnight on 1 June. Arguments past the seventh are ignored.
    Parts p;
    double* fields[] = {&p.year, &p.month, &p.date, &p.hours, &p.minutes, &p.seconds, &p.ms};
    for (size_t i = 0; i < args.size() && i < 7; ++i)
        *fields[i] = vm.toNumber(args[i]);
    if (std::isfinite(p.year) && std::trunc(p.year) >= 0 && std::trunc(p.year) <= 99)
        p.year = 1900 + std::trunc(p.year);
    return p;
}

using Field = double Parts::*;

}  // namespace

void installDate(Interpreter& vm)
{
    // Read once and captured by the constructor, so "now" moves only with the movie's clock and
    // does not follow later changes to the system's clock.
    const double wallClockAtStart = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    // The prototype is itself a boxed NaN, so Date methods called on it see an invalid date. It
    // must exist before the constructor, which captures it to recognise its own objects.
    Object* proto = vm.heap().make(Object::Kind::Boxed, vm.prototypes().object);
    proto->primitive = Value(kNaN);
    vm.prototypes().date = proto;
    Object* constructor = vm.newFunction(
        [wallClockAtStart, proto](Interpreter& vm, const Value& self, Args& args) {
            const double now = std::floor(wallClockAtStart + vm.movie().clockMs());
            bool constructing = false;  // new Date(...), not Date() called as a function
            // A new object is still Plain and has this prototype somewhere up its chain, so
            // objects of a derived class pass too. One that already became a date is Boxed and
            // does not.
            if (self.isObject() && self.object->kind == Object::Kind::Plain && self.object != vm.global())
                for (Object* p = self.object->proto; p && !constructing; p = p->proto)
                    constructing = p == proto;
            if (!constructing)
                return Value(dateText(now));
            double t = now;
            // A single argument is a time in milliseconds, not a year: 99 alone is 99 ms into
            // 1970, while 99 and 0 are January 1999 in local time. Without arguments the date is
            // `now`.
            if (args.size() == 1)
                t = timeClip(vm.toNumber(args[0]));
            else if (args.size() > 1)
                t = timeClip(fromLocal(timeOf(partsFromArgs(vm, args))));
            // timeOfDate accepts only Boxed objects, so the change of kind is what makes the
            // methods work on this one.
            self.object->kind = Object::Kind::Boxed;
            self.object->primitive = Value(t);
            return Value();
        },
        proto);
    vm.global()->set(QStringLiteral("Date"), Value(constructor), DONT_ENUM);
    // Takes the same fields as the constructor but leaves out fromLocal, and returns a number
    // instead of a date object.
    constructor->set(QStringLiteral("UTC"), Value(vm.newFunction([](Interpreter& vm, const Value&, Args& args) {
                         return Value(timeClip(timeOf(partsFromArgs(vm, args))));
                     })),
                     DONT_ENUM);

    auto method = [&](const QString& name, NativeFunction f) { proto->set(name, Value(vm.newFunction(std::move(f))), DONT_ENUM); };
    method(QStringLiteral("getTime"), [](Interpreter&, const Value& self, Args&) { return Value(timeOfDate(self)); });
    method(QStringLiteral("valueOf"), [](Interpreter&, const Value& self, Args&) { return Value(timeOfDate(self)); });
    method(QStringLiteral("toString"), [](Interpreter&, const Value& self, Args&) { return Value(dateText(timeOfDate(self))); });
    // The sign is turned round: the result is what to add to local time to reach UTC, so a zone
    // two hours ahead gives -120.
    method(QStringLiteral("getTimezoneOffset"), [](Interpreter&, const Value& self, Args&) {
        const double t = timeOfDate(self);
        return Value(std::isnan(t) ? kNaN : -localOffset(t) / 60000.0);
    });
    method(QStringLiteral("setTime"), [](Interpreter& vm, const Value& self, Args& args) {
        // A reference, so the assignment below changes the date itself. Calling setTime without an
        // argument makes the date invalid.
        double& t = timeOfDate(self);
        t = timeClip(args.empty() ? kNaN : vm.toNumber(args[0]));
        return Value(t);
    });

    // getX / getUTCX and setX / setUTCX: each setter takes its field and the smaller ones after it.
    struct Accessor {
        const char* name;
        // A pointer to a member of Parts, which lets one getter body and one setter body serve
        // every row of the table.
        Field field;
        std::vector<Field> setterFields;  // empty: no setter
        double shift = 0;                // getYear reads from 1900
    };
    const Accessor accessors[] = {
        {"FullYear", &Parts::year, {&Parts::year, &Parts::month, &Parts::date}},
        {"Month", &Parts::month, {&Parts::month, &Parts::date}},
        {"Date", &Parts::date, {&Parts::date}},
        {"Day", &Parts::weekDay, {}},
        {"Hours", &Parts::hours, {&Parts::hours, &Parts::minutes, &Parts::seconds, &Parts::ms}},
        {"Minutes", &Parts::minutes, {&Parts::minutes, &Parts::seconds, &Parts::ms}},
        {"Seconds", &Parts::seconds, {&Parts::seconds, &Parts::ms}},
        {"Milliseconds", &Parts::ms, {&Parts::ms}},
        {"Year", &Parts::year, {&Parts::year}, 1900},
    };
    for (const Accessor& a : accessors) {
        for (const bool utc : {false, true}) {
            if (utc && a.shift != 0)
                continue;  // no getUTCYear
            const QString suffix = (utc ? QStringLiteral("UTC") : QString()) + QString::fromLatin1(a.name);
            // The closures outlive the table, which is local to this function, so they capture
            // copies of what they need.
            const Field field = a.field;
            const double shift = a.shift;
            method(QStringLiteral("get") + suffix, [field, utc, shift](Interpreter&, const Value& self, Args&) {
                const double t = timeOfDate(self);
                if (std::isnan(t))
                    return Value(kNaN);
                // The shift matters only for getYear, where 1999 reads as 99.
                return Value(partsOf(utc ? t : toLocal(t)).*field - shift);
            });
            if (a.setterFields.empty())
                continue;
            const std::vector<Field> fields = a.setterFields;
            method(QStringLiteral("set") + suffix, [fields, utc, shift](Interpreter& vm, const Value& self, Args& args) {
                double& t = timeOfDate(self);
                // An invalid date can be made valid again by a setter: the fields not given are
                // then taken from time 0.
                const double base = std::isnan(t) ? 0.0 : t;
                Parts p = partsOf(utc ? base : toLocal(base));
                // Fields without an argument keep their current value, so setHours(10) leaves the
                // minutes alone.
                for (size_t i = 0; i < fields.size() && i < args.size(); ++i)
                    p.*fields[i] = vm.toNumber(args[i]);
                // A setter called with nothing spoils its first field, and timeOf then makes the
                // whole date invalid.
                if (args.empty())
                    p.*fields[0] = kNaN;
                if (shift != 0 && p.year >= 0 && p.year < 100)
                    p.year = std::trunc(p.year) + shift;  // setYear(99) means 1999, setYear(2005) 2005
                // Values past the end of a field carry over here: setDate(32) in January gives 1
                // February.
                const double composed = timeOf(p);
                t = timeClip(utc ? composed : fromLocal(composed));
                return Value(t);
            });
        }
    }
}

}  // namespace flash::avm1
