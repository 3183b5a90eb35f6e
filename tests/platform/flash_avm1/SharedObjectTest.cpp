// SharedObject.getLocal: data kept between two runs of a movie, the size
// allowance, names that could reach outside, and a damaged file.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace script;

// Gives each test its own temporary home with the data folder inside it. All runs within one test
// share that folder, so a later run sees what an earlier one stored, while nothing carries over to
// the next test.
class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Saved before the overwrite below so that TearDown can put it back; the environment
        // belongs to the whole process and outlives the test.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome); }

    // One run of `source` as the movie at `movie` (beside the data folder), to its end.
    QStringList run(const QString& source, const QString& movie = QStringLiteral("games/game.swf"))
    {
        SwfWriter swf(100, 100, 12.0, 7);
        swf.tag(12, assembleActions(source));
        swf.showFrame();
        TracedMovie traced(swf.bytes());
        flash::MovieEnvironment environment;
        // Set before run(0), so the script already has the movie's location when it asks for a
        // shared object. The location is just a path: the movie itself comes from the bytes in
        // memory, and nothing is created at that path here.
        environment.files = flash::MovieFolderFiles(home.filePath(movie));
        traced.interpreter().setEnvironment(std::move(environment));
        traced.run(0);
        // The lines are copied out first and the movie is destroyed afterwards, as a local of this
        // method. Data that is stored when the movie goes is therefore on disk by the time the
        // caller continues.
        return traced.lines;
    }

    QStringList storedFiles() const
    {
        QStringList files;
        // Hidden files are listed too, so a leftover with a leading dot would show up in the
        // counts. A folder that does not exist yet gives an empty list.
        QDirIterator it(home.filePath(QStringLiteral("data/Korvane")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The iterator promises no order, so sorting keeps the result the same from run to run.
        files.sort();
        return files;
    }

    QTemporaryDir home;
    QByteArray previousDataHome;
};

// Opens the scripts that work on "so"; it must come first, as the text after it reads or writes
// that variable. The slash in the name is allowed, unlike the names refused further down.
const QString kGetLocal = setCall("so", "SharedObject.getLocal", {"\"game/scores\""});

// Covers the kinds of value that survive storage and those that do not. The nested list is built
// by hand: initArray takes the count from the top and then the elements from first to last, so
// they are pushed in reverse, with [true] lowest as element 4.
TEST_F(SharedObjectTest, DataComesBackOnTheNextRun)
{
    // so.data.list = [1, "two", null, undefined, [true]]; so.data.player = {name: "Ann", best: 2.5}
    const QString fill = set("so.data.count", "3") + set("so.data.name", "\"Ann Lee 李\"") + set("so.data.on", "true")
                         + set("so.data.none", "null") + QStringLiteral("push \"so\"\ngetVariable\npush \"data\"\ngetMember\n"
                                                                     "push \"list\", true, 1\ninitArray\npush undefined, null, \"two\", 1, 5\ninitArray\nsetMember\n")
                         + setNew("p", "Object") + set("p.name", "\"Ann\"") + set("p.best", "2.5") + set("so.data.player", "@p")
                         + set("p.self", "@p")  // a loop is left out, not followed forever
                         + QStringLiteral("push \"so\"\ngetVariable\npush \"data\"\ngetMember\npush \"fn\"\nfunction () {\n}\nsetMember\n")
                         + traceCall("so.flush");
    // The single traced line is the result of flush, as the rest of the script traces nothing.
    EXPECT_EQ(run(kGetLocal + fill), QStringList{"true"});
    ASSERT_EQ(storedFiles().size(), 1);

    // Array elements are read as members named by their index, so so.data.list.4.0 is the true
    // inside the inner array. Length 5 shows that the undefined element keeps its slot, whereas
    // the looping member and the function read as undefined because they were left out.
    const QString readBack = kGetLocal + trace("so.data.count") + trace("so.data.name") + trace("so.data.on") + trace("so.data.none")
                             + trace("so.data.list.length") + trace("so.data.list.1") + trace("so.data.list.3")
                             + trace("so.data.list.4.0") + trace("so.data.player.name") + trace("so.data.player.best")
                             + trace("so.data.player.self") + trace("so.data.fn");
    EXPECT_EQ(run(readBack), (QStringList{"3", "Ann Lee 李", "true", "null", "5", "two", "undefined", "true", "Ann", "2.5",
                                          "undefined", "undefined"}));

    // Another movie, or the same name with another scope, has its own.
    EXPECT_EQ(run(kGetLocal + trace("so.data.count"), QStringLiteral("other/game.swf")), QStringList{"undefined"});
    // Written when the movie goes, without a flush.
    run(kGetLocal + set("so.data.count", "4"));
    EXPECT_EQ(run(kGetLocal + trace("so.data.count")), QStringList{"4"});
    // clear() empties it and removes the file.
    run(kGetLocal + call("so.clear"));
    // Looks at the whole data folder, so it also requires that the run as other/game.swf, which
    // only read a value, left no file behind.
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(SharedObjectTest, NamesAndScopesStayInsideTheDataFolder)
{
    // These must be refused outright: getLocal returns null, rather than an object under some
    // corrected name.
    const QString names[] = {"../escape", "a b", "x/../../y", "", "/abs", "semi;colon"};
    for (const QString& name : names)
        EXPECT_EQ(run(setCall("so", "SharedObject.getLocal", {QStringLiteral("\"%1\"").arg(name)}) + trace("so")),
                  QStringList{"null"})
            << name.toStdString();
    // A scope must lie on the movie's own path.
    EXPECT_EQ(run(setCall("so", "SharedObject.getLocal", {"\"s\"", "\"/elsewhere\""}) + trace("so")), QStringList{"null"});
    // The scope "/" lies on the path of both games/game.swf and other/b.swf, so the 7 stored by
    // the first is read by the second. With the default scope the two would have separate data.
    const QString shared = setCall("so", "SharedObject.getLocal", {"\"s\"", "\"/\""}) + set("so.data.v", "7") + traceCall("so.flush");
    EXPECT_EQ(run(shared), QStringList{"true"});
    EXPECT_EQ(run(setCall("so", "SharedObject.getLocal", {"\"s\"", "\"/\""}) + trace("so.data.v"), QStringLiteral("other/b.swf")),
              QStringList{"7"});
    for (const QString& file : storedFiles())
        EXPECT_TRUE(file.startsWith(home.filePath(QStringLiteral("data/Korvane/")))) << file.toStdString();
}

// The first flush stores a small object and succeeds; the second, with the long string added, must
// fail without harming what the first one wrote.
TEST_F(SharedObjectTest, FlushPastTheAllowanceFailsAndSaysSo)
{
    // s = "x"; 17 times s = s + s (131072 characters); so.data.big = s
    QString grow = set("s", "\"x\"");
    // Each round leaves the name "s" under two copies of its value, joins the copies and assigns
    // the result. Doubling one character 17 times gives 131072, which is above the 102400 bytes
    // checked at the end.
    for (int i = 0; i < 17; ++i)
        grow += QStringLiteral("push \"s\", \"s\"\ngetVariable\npush \"s\"\ngetVariable\nadd2\nsetVariable\n");
    const QString source = kGetLocal + set("so.data.small", "1") + traceCall("so.flush") + traceCall("so.getSize") + grow
                           + set("so.data.big", "@s") + value("so")
                           + QStringLiteral("push \"onStatus\"\nfunction (info) {\n") + trace("info.code") + trace("info.level")
                           + QStringLiteral("}\nsetMember\n") + traceCall("so.flush");
    const QStringList lines = run(source);
    // Two lines before the string grows (flush result and size), then code, level and the second
    // flush result. The fatal check guards the indexing below.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "true");
    EXPECT_GT(lines[1].toInt(), 0);
    // The order matters: onStatus runs inside flush, so its two lines come before the "false" that
    // flush returns.
    EXPECT_EQ(lines.mid(2), (QStringList{"SharedObject.Flush.Failed", "error", "false"}));
    // What was written before stays; the file never grew past the allowance.
    ASSERT_EQ(storedFiles().size(), 1);
    // The movie is already gone here, so the limit also holds for anything written as it closed.
    EXPECT_LE(QFileInfo(storedFiles().front()).size(), 100 * 1024);
}

TEST_F(SharedObjectTest, ADamagedFileGivesAnEmptyObjectAndIsKept)
{
    run(kGetLocal + set("so.data.count", "3") + call("so.flush"));
    ASSERT_EQ(storedFiles().size(), 1);
    const QString file = storedFiles().front();
    // Three kinds of damage: JSON cut off midway, bytes that are not JSON, and valid JSON of the
    // wrong shape. The second needs its explicit length of 10, since it starts with a zero byte
    // that would otherwise end the string at once.
    for (const QByteArray& damage : {QByteArray("{\"format\": \"Korvane SharedObject 1\", \"data\": {\"t\": \"obj"),
                                     QByteArray("\x00\xff garbage", 10), QByteArray("[1, 2, 3]")}) {
        {
            // The inner block closes the file, and so writes out its buffer, before the next run
            // opens it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damage);
        }
        // Reads undefined from the damaged file, then stores 1 as the movie goes, which puts a
        // good file back at the same path for the next round.
        EXPECT_EQ(run(kGetLocal + trace("so.data.count") + set("so.data.count", "1")), QStringList{"undefined"});
        QFile aside(file + QStringLiteral(".damaged"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // Compared with this round's bytes, so a copy set aside in an earlier round has to be
        // replaced.
        EXPECT_EQ(aside.readAll(), damage);
        EXPECT_EQ(run(kGetLocal + trace("so.data.count")), QStringList{"1"});
    }
}

}  // namespace
