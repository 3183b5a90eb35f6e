#pragma once

#include <QByteArray>
#include <QSet>

#include <initializer_list>
#include <utility>

namespace dvd {

// Checks the tables of program chains in an information file (VIDEO_TS.IFO
// or a title set's VTS_nn_0.IFO, or a backup copy) as bytes, before
// libdvdread reads them: it trusts a chain it could not read when another
// entry of the table shares it, and reads through a null pointer; it frees
// the commands of a first-play chain it could not read twice. The first-play
// chain, every table of chains (the menus of each language, a title set's
// titles), every chain they point to and every part of a chain (at most 255
// commands, program map, cells) must lie within the file, and so must the
// address tables of cells and video units, and a title set's table of parts of titles.
class ChainTableCheck {
public:
    static bool isReadable(const QByteArray& file);

private:
    explicit ChainTableCheck(const QByteArray& file) : m_file(file) {}

    bool within(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at + size <= m_file.size(); }
    quint32 read(qint64 at, int size) const;
    bool areWithinFile(std::initializer_list<std::pair<qint64, qint64>> tables) const;
    bool isReadableMenuTable(qint64 at);
    bool isReadableChainTable(qint64 at);
    bool isReadableChain(qint64 at) const;

    const QByteArray& m_file;
    // Entries may share a table or a chain; each is looked at once, which
    // keeps the check linear in the file's size.
    QSet<qint64> m_tablesSeen;
    QSet<qint64> m_chainsSeen;
};

}  // namespace dvd
