// Loading files beside the movie (LoadVars, XML.load, loadVariables) and the
// folder rules that keep every other file and the network out of reach.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace script;

// The parent folder is made first, so a path such as sub/more.txt works in a folder that holds
// nothing yet. If the file can't be opened, the gtest ASSERT records the failure but returns from
// this helper alone; the caller carries on. The QFile destructor closes the file, which flushes
// the bytes before anything reads them.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder "movie" with the movie's files, and a secret beside it that no movie may read.
class MovieFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath(QStringLiteral("movie"));
        write(folder + QStringLiteral("/vars.txt"), "a=1&b=two%20words+x");
        write(folder + QStringLiteral("/sub/more.txt"), "a=sub");
        write(folder + QStringLiteral("/quiz.xml"), "<quiz>\n  <q n='1'>Capital?</q>\n</quiz>");
        write(root.filePath(QStringLiteral("secret.txt")), "a=secret");
        // QFile::link takes the target first and the link's own path second. Both links lie in the
        // movie's folder, so their own paths can't tell them apart; what differs is where they
        // lead.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/link.txt")));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/vars.txt"), folder + QStringLiteral("/inner.txt")));
    }

    // `source` run in a movie saved as movie/movie.swf, with `ticks` frames after the first.
    QStringList run(const QString& source, int ticks = 1)
    {
        SwfWriter swf(100, 100, 12.0, 7);
        swf.tag(12, assembleActions(source));
        swf.showFrame();
        TracedMovie movie(swf.bytes());
        flash::MovieEnvironment environment;
        // No movie.swf is written here; its path tells MovieFolderFiles where the movie lives. The
        // environment has to be in place before run(), because the first frame's script already
        // asks for its load.
        environment.files = flash::MovieFolderFiles(folder + QStringLiteral("/movie.swf"));
        movie.interpreter().setEnvironment(std::move(environment));
        movie.run(ticks);
        return movie.lines;
    }

    QTemporaryDir root;
    QString folder;
};

// lv.onLoad = function (ok) { trace(ok); trace(lv.a); trace(lv.b); }; trace(lv.load(address)); trace("asked");
QString loadVars(const QString& address)
{
    // The handler is attached before load is called. The script traces load's own result and
    // "asked" in the first frame, so the handler's three lines can come only after those two.
    return setNew("lv", "LoadVars") + value("lv") + QStringLiteral("push \"onLoad\"\nfunction (ok) {\n") + trace("ok")
           + trace("lv.a") + trace("lv.b") + QStringLiteral("}\nsetMember\n")
           + traceCall("lv.load", {QStringLiteral("\"%1\"").arg(address)}) + traceValue("\"asked\"");
}

TEST_F(MovieFolder, LoadVarsReadsOnlyFilesInTheMoviesFolder)
{
    // The value two%20words+x in vars.txt comes out as "two words x": both %20 and + decode to a
    // space.
    const QStringList loaded{"true", "asked", "true", "1", "two words x"};
    // A refused load looks like a missing file to the script: load still returns true, and the
    // refusal shows later as onLoad(false) with no variables set.
    const QStringList refused{"true", "asked", "false", "undefined", "undefined"};
    const struct {
        QString address;
        QStringList expected;
    } cases[] = {
        {"vars.txt", loaded},
        {"sub/more.txt?session=1", {"true", "asked", "true", "sub", "undefined"}},
        {"sub/../vars.txt", loaded},
        {"inner.txt", loaded},  // a link that stays inside
        {"sub\\..\\vars.txt", loaded},
        {"file://" + folder + "/vars.txt", loaded},
        {"missing.txt", refused},
        {"../secret.txt", refused},
        {root.filePath("secret.txt"), refused},
        {"file://" + root.filePath("secret.txt"), refused},
        {"link.txt", refused},  // a link that leads out
        {"http://example.com/vars.txt", refused},
        {"https://example.com/vars.txt", refused},
        {"javascript:alert(1)", refused},
        {"ftp://example.com/vars.txt", refused},
        {"C:\\vars.txt", refused},
    };
    // Each address gets a fresh movie, so variables from one load can't show up in the next case.
    // The address is printed on failure because the expected lists are shared.
    for (const auto& c : cases)
        EXPECT_EQ(run(loadVars(c.address)), c.expected) << c.address.toStdString();
}

TEST_F(MovieFolder, LoadVarsDecodesAndWritesPairs)
{
    const QString source = setNew("lv", "LoadVars") + call("lv.decode", {"\"name=Ann%20Lee&score=12&empty=\""})
                           + trace("lv.name") + trace("lv.score") + set("lv.more", "\"a&b c\"") + traceCall("lv.toString")
                           + traceCall("lv.sendAndLoad", {"\"vars.txt\"", "@lv"}) + traceCall("lv.send", {"\"vars.txt\""});
    // Zero ticks are enough, since decode, toString and the refused sends all answer within the
    // first frame. Pairs keep the order they were set in, a pair without a value stays as
    // "empty=", and "a&b c" is written a%26b%20c so its & can't split the pair.
    EXPECT_EQ(run(source, 0), (QStringList{"Ann Lee", "12", "name=Ann%20Lee&score=12&empty=&more=a%26b%20c", "false", "false"}));
}

TEST_F(MovieFolder, XmlAndVariablesArriveAtTheNextFrame)
{
    // x.onLoad = function (ok) { trace(ok); trace(x.firstChild.firstChild.attributes.n); trace(x.loaded) }
    const QString onLoad = value("x") + QStringLiteral("push \"onLoad\"\nfunction (ok) {\n") + trace("ok")
                           + trace("x.firstChild.firstChild.attributes.n") + trace("x.loaded") + QStringLiteral("}\nsetMember\n");
    const QString refusedOnLoad = value("y") + QStringLiteral("push \"onLoad\"\nfunction (ok) {\n") + traceValue("\"y\"")
                                  + trace("ok") + QStringLiteral("}\nsetMember\n");
    // _root.onData = function () { trace("data " + a) }; loadVariablesNum("vars.txt", 0)
    const QString variables = QStringLiteral("push \"_root\"\ngetVariable\npush \"onData\"\nfunction () {\n"
                                             "push \"data \", \"a\"\ngetVariable\nadd2\ntrace\n}\nsetMember\n"
                                             "push \"vars.txt\", \"_level0\"\ngetURL2 0x80\n");
    // ignoreWhite is set before the load because quiz.xml has a line break and spaces between
    // <quiz> and <q>; kept as a text node, they would be firstChild.firstChild in place of <q>.
    const QString source = setNew("x", "XML") + set("x.ignoreWhite", "true") + onLoad + call("x.load", {"\"quiz.xml\""})
                           + setNew("y", "XML") + refusedOnLoad + call("y.load", {"\"../secret.txt\""}) + variables
                           + trace("x.loaded") + trace("a");
    // "false" and "undefined" are x.loaded and a, read in the first frame before anything has
    // arrived. The answers then come in the order of the requests: x, the refused y, and the
    // variables.
    EXPECT_EQ(run(source), (QStringList{"false", "undefined", "true", "1", "true", "y", "false", "data 1"}));
}

}  // namespace
