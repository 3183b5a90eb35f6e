/*
 * Checks how a second start of the program reaches the one already running over a local socket.
 * Each test points XDG_RUNTIME_DIR at a fresh folder, so the socket cannot meet that of a real
 * instance. Requests come either from AskRunningInstance or from a raw QLocalSocket that can send
 * malformed bytes. Signals and replies arrive through the event loop, so the tests wait for a
 * condition before they judge the outcome.
 */
#include "platform/shell/InstanceActivation.h"

#include "tests/support/WaitUntil.h"

#include <QByteArray>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class InstanceActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        // Kept for TearDown, because the environment is shared with the tests that follow in this
        // process.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
};

TEST_F(InstanceActivationTest, ASecondStartsRequestReachesTheRunningInstance)
{
    // A socket left behind by an instance that died does not stand in the way.
    shell::InstanceActivation running(QStringLiteral("Korvane Is Running"));
    QFile stale(running.SocketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_TRUE(running.Listen());
    EXPECT_TRUE(running.SocketPath().startsWith(m_runtime.path()));
    // The mask picks out reading and writing by others and reading by the group; none of these
    // bits may be set.
    EXPECT_EQ(QFile::permissions(running.SocketPath()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());

    int requests = 0;
    QObject::connect(&running, &shell::InstanceActivation::activationRequested, [&] { ++requests; });
    bool answered = false;
    // The asking side blocks, as a second start does; the running one answers from its event loop.
    QMetaObject::invokeMethod(
        &running, [&] { answered = shell::InstanceActivation::AskRunningInstance(QStringLiteral("Korvane Is Running")); },
        Qt::QueuedConnection);
    // The queued call above has not run yet at this point; it runs when this wait lets events
    // through.
    EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
    EXPECT_TRUE(answered);
}

TEST_F(InstanceActivationTest, AnythingElseOnTheSocketIsIgnoredAndNobodyListeningIsNoAnswer)
{
    EXPECT_FALSE(shell::InstanceActivation::AskRunningInstance(QStringLiteral("Nobody"), 200));

    shell::InstanceActivation running(QStringLiteral("Korvane Is Running"));
    ASSERT_TRUE(running.Listen());
    int requests = 0;
    QObject::connect(&running, &shell::InstanceActivation::activationRequested, [&] { ++requests; });
    QLocalSocket peer;
    peer.connectToServer(running.SocketPath());
    ASSERT_TRUE(peer.waitForConnected(1000));
    // These bytes hold no line break, so they do not even form a complete request line.
    peer.write(QByteArray(4096, 'x'));
    peer.flush();
    // The disconnect shows that the instance has dealt with the bytes. Checking the counter sooner
    // would pass simply because nothing had been read.
    EXPECT_TRUE(WaitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(requests, 0);
}

}  // namespace

TEST_F(InstanceActivationTest, AnOpenRequestHandsOverItsPathsAndAnOversizedOneIsRefused)
{
    shell::InstanceActivation running(QStringLiteral("Korvane Is Running"));
    ASSERT_TRUE(running.Listen());
    QList<QStringList> handed;
    QObject::connect(&running, &shell::InstanceActivation::openRequested,
                     [&](const QStringList& paths) { handed << paths; });

    // Each inner list is one openRequested signal, so an empty outer list means that no signal may
    // come.
    struct Case {
        QByteArray request;
        QList<QStringList> expected;
    };
    // A zero byte ends each path, so a line break inside a name is harmless. The length in the
    // request counts UTF-8 bytes, not characters: 14 and 17 here, so the request starts with "open
    // 31".
    const QByteArray data = QStringLiteral("/m/电影.swf").toUtf8() + '\0' + "/m/two\nlines.swf" + '\0';
    const Case cases[] = {
        // Sent in two pieces, as a large request arrives.
        {"open " + QByteArray::number(data.size()) + "\n" + data, {{"/m/电影.swf", "/m/two\nlines.swf"}}},
        {"open 99999999\n/m/a.swf", {}},  // larger than any file manager's list
        {"open x\n", {}},
        {"open -1\n", {}},
    };
    for (const Case& c : cases) {
        handed.clear();
        QLocalSocket peer;
        peer.connectToServer(running.SocketPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        const qsizetype half = c.request.size() / 2;
        peer.write(c.request.left(half));
        peer.flush();
        // The condition is never true, so this is a pause of 50 milliseconds that gives the first
        // half time to be read on its own.
        WaitUntil([] { return false; }, 50);
        peer.write(c.request.mid(half));
        peer.flush();
        EXPECT_TRUE(WaitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
            << c.request.constData();
        EXPECT_EQ(handed, c.expected) << c.request.constData();
        // An accepted request is answered with "ok"; a refused one is closed without a reply. What
        // the peer received can still be read after the disconnect.
        EXPECT_EQ(peer.readAll(), c.expected.isEmpty() ? QByteArray() : QByteArray("ok\n"));
    }
}
