// Date in a fixed time zone, and timers and getTimer on the movie's clock.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace script;

using SwfTagBuilder::DoAction;

// Central European time, with summer time from the last Sunday of March to the last of October.
class InCentralEurope : public testing::Test {
protected:
    // TZ belongs to the whole process, so the old value is put back after each test; otherwise
    // later tests would run in this zone.
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        // POSIX counts offsets westwards, so CET-1 is one hour ahead of UTC. tzset() then makes
        // the C library read the new value.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_saved.isEmpty())
            unsetenv("TZ");
        else
            setenv("TZ", m_saved.constData(), 1);
        tzset();
    }

private:
    QByteArray m_saved;
};

struct Case {
    const char* name;
    QString source;
    QStringList expected;
};

TEST_F(InCentralEurope, DateArithmetic)
{
    // Months count from 0 and days of the week from Sunday. getTimezoneOffset is UTC minus local
    // time in minutes, hence -60 in winter and -120 in summer. Parts out of range roll over:
    // January 31 moved to February 2024, which has 29 days, becomes March 2, and 25 hours 1 minute
    // past the epoch is 90060000 ms.
    const Case cases[] = {
        {"Date.UTC", traceCall("Date.UTC", {"2000", "0", "1"}) + traceCall("Date.UTC", {"99", "11", "31", "23", "59", "59", "999"}),
         {"946684800000", "946684799999"}},
        {"the epoch in UTC", setNew("d", "Date", {"0"}) + traceCall("d.getUTCFullYear") + traceCall("d.getUTCDay")
                                 + traceCall("d.getHours") + traceCall("d.getTimezoneOffset"),
         {"1970", "4", "1", "-60"}},
        {"local parts make local time", setNew("d", "Date", {"2024", "1", "29", "12", "30"}) + traceCall("d.getTime")
                                            + traceCall("d.getUTCHours") + traceCall("d.getDay"),
         {"1709206200000", "11", "4"}},
        {"summer time", setNew("d", "Date", {"2024", "6", "1", "9", "5", "3"}) + traceCall("d.getTimezoneOffset")
                            + traceCall("d.toString") + trace("d"),
         {"-120", "Mon Jul 1 09:05:03 GMT+0200 2024", "Mon Jul 1 09:05:03 GMT+0200 2024"}},
        {"months overflow into years", setNew("d", "Date", {"2023", "12", "1"}) + traceCall("d.getFullYear") + traceCall("d.getMonth"),
         {"2024", "0"}},
        {"setMonth past the month's end rolls on",
         setNew("d", "Date", {"2024", "0", "31"}) + call("d.setMonth", {"1"}) + traceCall("d.getMonth") + traceCall("d.getDate"),
         {"2", "2"}},
        {"setUTCHours past midnight", setNew("d", "Date", {"0"}) + call("d.setUTCHours", {"25", "1"}) + traceCall("d.getTime"),
         {"90060000"}},
        {"two-digit years", setNew("d", "Date", {"99", "0"}) + traceCall("d.getFullYear") + traceCall("d.getYear")
                                + call("d.setYear", {"5"}) + traceCall("d.getFullYear") + call("d.setYear", {"2005"})
                                + traceCall("d.getFullYear"),
         {"1999", "99", "1905", "2005"}},
        {"setFullYear keeps the rest", setNew("d", "Date", {"2024", "1", "29"}) + call("d.setFullYear", {"2023"})
                                           + traceCall("d.getMonth") + traceCall("d.getDate"),
         {"2", "1"}},
        {"invalid dates", setNew("d", "Date", {"\"nonsense\""}) + traceCall("d.getTime") + traceCall("d.toString")
                              + traceCall("d.getMonth"),
         {"NaN", "Invalid Date", "NaN"}},
        {"setTime and valueOf", setNew("d", "Date") + call("d.setTime", {"86400000"}) + traceCall("d.valueOf")
                                    + traceCall("d.getUTCDate") + traceCall("d.getMilliseconds"),
         {"86400000", "2", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traceOf(c.source), c.expected) << c.name;
}

QString traceTimer(const QString& label)
{
    // The 0 is getTimer's argument count. add2 joins the label and the number as text, so an empty
    // label gives the bare number.
    return QStringLiteral("push \"%1\"\npush 0, \"getTimer\"\ncallFunction\nadd2\ntrace\n").arg(label);
}

TEST(Timers, IntervalsAndTimeoutsRunInOrderOnTheMovieClock)
{
    SwfWriter swf(100, 100, 10.0, 7);
    // Arguments are pushed last first, so the delay comes before the function. In the object form
    // below, the order read from the top is "o", the method name "m", 200 and then "x", which
    // reaches the method as `s`.
    const QString source =
        QStringLiteral("push 250\nfunction () {\n") + traceTimer("a ") + QStringLiteral("}\npush 2, \"setInterval\"\ncallFunction\npop\n")
        + QStringLiteral("push 100\nfunction () {\n") + traceTimer("t ") + QStringLiteral("}\npush 2, \"setTimeout\"\ncallFunction\npop\n")
        + setNew("o", "Object") + QStringLiteral("push \"o\"\ngetVariable\npush \"m\"\nfunction (s) {\npush \"b \"\npush \"s\"\ngetVariable\nadd2\ntrace\n}\nsetMember\n")
        + QStringLiteral("push \"x\", 200, \"m\"\npush \"o\"\ngetVariable\npush 4, \"setInterval\"\ncallFunction\npop\n")
        + traceTimer("start ") + QStringLiteral("stop\n");
    swf.tag(DoAction, assembleActions(source));
    swf.showFrame();
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(6);
    // Frames are 100 ms apart and a timer fires on the first frame at or after its due time. The
    // 250 ms interval fires at 300 and then at 500, not 600, because the second due time is
    // counted from the first one and not from the late call. "b" falls on 200, 400 and 600; the
    // timeout fires once.
    EXPECT_EQ(movie.lines, (QStringList{"start 0", "t 100", "b x", "a 300", "b x", "a 500", "b x"}));
}

TEST(Timers, ClearIntervalStopsATimerFromInsideIt)
{
    SwfWriter swf(100, 100, 10.0, 7);
    // "id" is pushed before setInterval is called, so the closing setVariable stores the returned
    // id under that name. The function looks it up only when it runs. The jump to `skip` passes
    // over clearInterval unless n is 2.
    const QString source = set("n", "0") + QStringLiteral("push \"id\"\npush 100\nfunction () {\n")
                           + QStringLiteral("push \"n\"\npush \"n\"\ngetVariable\nincrement\nsetVariable\n") + trace("n")
                           + value("n") + QStringLiteral("push 2\nequals2\nnot\nif skip\n") + call("clearInterval", {"@id"})
                           + QStringLiteral("skip:\n}\npush 2, \"setInterval\"\ncallFunction\nsetVariable\nstop\n");
    swf.tag(DoAction, assembleActions(source));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    // Five more frames reach 500 ms, enough for five calls, so two lines show that the timer was
    // cleared.
    movie.run(5);
    EXPECT_EQ(movie.lines, (QStringList{"1", "2"}));
}

TEST(Timers, GetTimerCountsFramesNotWallTime)
{
    SwfWriter swf(100, 100, 20.0, 7);
    swf.tag(DoAction, assembleActions(traceTimer("") + QStringLiteral("getTime\ntrace\n")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions(traceTimer("") + QStringLiteral("stop\n")));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(1);
    // At 20 fps a frame is 50 ms. Both clocks read 0 throughout the first frame's script, and the
    // second frame reads 50 however fast the test runs.
    EXPECT_EQ(movie.lines, (QStringList{"0", "0", "50"}));
}

}  // namespace
