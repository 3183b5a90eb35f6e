/*
 * Resolves a title and chapter to a program chain through the disc's information tables, then
 * hands out that chain's blocks one at a time. open() does the lookups and leaves the reader on
 * the chapter's first cell. next() reads at the current sector and turns to enterCell() once the
 * cell's range is used up. chapter() works from the cell that was entered last.
 */
#include "platform/dvd/DirectTitleReader.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QFile>

namespace dvd {

namespace {
void quietLog(void*, dvd_logger_level_t, const char*, va_list) {}
}

std::unique_ptr<DirectTitleReader> DirectTitleReader::open(const QString& device, int title, int chapter,
                                                           QString* error)
{
    // Owned from the start, so each early return below runs the destructor, which closes whatever
    // has been opened by then.
    std::unique_ptr<DirectTitleReader> reader(new DirectTitleReader);
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    dvd_logger_cb logger{quietLog};
    reader->m_reader = DVDOpen2(nullptr, &logger, QFile::encodeName(device).constData());
    if (!reader->m_reader)
        return fail(QStringLiteral("%1 does not open").arg(device));
    ifo_handle_t* vmg = ifoOpen(reader->m_reader, 0);
    if (!vmg || !vmg->tt_srpt || title < 1 || title > vmg->tt_srpt->nr_of_srpts) {
        if (vmg)
            ifoClose(vmg);
        return fail(QStringLiteral("the disc has no title %1").arg(title));
    }
    // Copied, because ifoClose() frees the table the entry lies in.
    const title_info_t entry = vmg->tt_srpt->title[title - 1];
    ifoClose(vmg);
    reader->m_vts = ifoOpen(reader->m_reader, entry.title_set_nr);
    ifo_handle_t* vts = reader->m_vts;
    if (!vts || !vts->vts_ptt_srpt || !vts->vts_pgcit || entry.vts_ttn < 1 ||
        entry.vts_ttn > vts->vts_ptt_srpt->nr_of_srpts)
        return fail(QStringLiteral("the information of title %1 is damaged").arg(title));
    const ttu_t& parts = vts->vts_ptt_srpt->title[entry.vts_ttn - 1];
    if (chapter < 1 || chapter > parts.nr_of_ptts)
        return fail(QStringLiteral("title %1 has no chapter %2").arg(title).arg(chapter));
    const int pgcn = parts.ptt[chapter - 1].pgcn;
    const int pgn = parts.ptt[chapter - 1].pgn;
    if (pgcn < 1 || pgcn > vts->vts_pgcit->nr_of_pgci_srp)
        return fail(QStringLiteral("the information of title %1 is damaged").arg(title));
    // Points into the tables of m_vts, which therefore stays open as long as the reader lives.
    reader->m_pgc = vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
    const pgc_t* pgc = reader->m_pgc;
    if (!pgc || !pgc->program_map || !pgc->cell_playback || pgn < 1 || pgn > pgc->nr_of_programs)
        return fail(QStringLiteral("the information of title %1 is damaged").arg(title));
    reader->m_file = DVDOpenFile(reader->m_reader, entry.title_set_nr, DVD_READ_TITLE_VOBS);
    if (!reader->m_file)
        return fail(QStringLiteral("the video of title %1 does not open").arg(title));
    reader->m_title = title;
    // The program map counts cells from 1 and enterCell() from 0: an entry of 5 means index 4.
    if (!reader->enterCell(pgc->program_map[pgn - 1] - 1))
        return fail(QStringLiteral("the information of title %1 is damaged").arg(title));
    return reader;
}

DirectTitleReader::~DirectTitleReader()
{
    // The file and the information handle go before the reader they were opened from.
    if (m_file)
        DVDCloseFile(m_file);
    if (m_vts)
        ifoClose(m_vts);
    if (m_reader)
        DVDClose(m_reader);
}

bool DirectTitleReader::enterCell(int cell)
{
    // Cells of an angle block after its first are the other angles: skipped.
    while (cell < m_pgc->nr_of_cells && m_pgc->cell_playback[cell].block_type == BLOCK_TYPE_ANGLE_BLOCK &&
           m_pgc->cell_playback[cell].block_mode != BLOCK_MODE_FIRST_CELL)
        ++cell;
    // Leaves the position untouched, so next() keeps returning false after the last cell.
    if (cell >= m_pgc->nr_of_cells)
        return false;
    m_cell = cell;
    m_sector = m_pgc->cell_playback[cell].first_sector;
    m_lastSector = m_pgc->cell_playback[cell].last_sector;
    return m_sector <= m_lastSector;
}

bool DirectTitleReader::next(quint8* block)
{
    if (m_failed)
        return false;
    // The last sector is part of the cell: for 100 to 102, three blocks are read before 103 leads
    // to the next cell.
    if (m_sector > m_lastSector && !enterCell(m_cell + 1))
        return false;
    if (DVDReadBlocks(m_file, int(m_sector), 1, block) != 1) {
        m_failed = true;
        return false;
    }
    ++m_sector;
    return true;
}

int DirectTitleReader::chapter() const
{
    // program_map[program] is the start of the following program, as the array counts from 0. With
    // starts 1, 4, 9 and m_cell 5, index 3 is passed but 8 is not, giving 2.
    int program = 1;
    while (program < m_pgc->nr_of_programs && m_pgc->program_map[program] - 1 <= m_cell)
        ++program;
    return program;
}

int DirectTitleReader::chapterCount() const
{
    return m_pgc->nr_of_programs;
}

}  // namespace dvd
