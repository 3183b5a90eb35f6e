#pragma once

#include <QString>
#include <QtGlobal>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>

#include <memory>

namespace dvd {

// Reads a title's cells in order straight from libdvdread, for the discs the
// navigator cannot start: libdvdnav's virtual machine dereferences a missing
// program chain on a disc with neither a first-play chain nor menus, so such a
// disc's titles are played from their program chains without it.
class DirectTitleReader {
public:
    // Null, with `error` set, when the title or chapter does not exist or its files do not open.
    static std::unique_ptr<DirectTitleReader> open(const QString& device, int title, int chapter, QString* error);
    DirectTitleReader(const DirectTitleReader&) = delete;
    DirectTitleReader& operator=(const DirectTitleReader&) = delete;
    ~DirectTitleReader();

    // The next 2048-byte block; false at the end of the title or when a read failed.
    bool next(quint8* block);
    bool failed() const { return m_failed; }
    int title() const { return m_title; }
    int chapter() const;
    int chapterCount() const;

private:
    DirectTitleReader() = default;
    bool enterCell(int cell);

    dvd_reader_t* m_reader = nullptr;
    ifo_handle_t* m_vts = nullptr;
    dvd_file_t* m_file = nullptr;
    const pgc_t* m_pgc = nullptr;
    int m_title = 0;
    int m_cell = 0;  // from 0
    quint32 m_sector = 0;
    quint32 m_lastSector = 0;
    bool m_failed = false;
};

}  // namespace dvd
