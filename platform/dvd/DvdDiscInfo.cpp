#include "platform/dvd/DvdDiscInfo.h"

#include "platform/dvd/UserOperations.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QFileInfo>

#include <memory>

namespace dvd {

namespace {

struct ReaderCloser {
    void operator()(dvd_reader_t* reader) const { DVDClose(reader); }
};
struct IfoCloser {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using Reader = std::unique_ptr<dvd_reader_t, ReaderCloser>;
using Ifo = std::unique_ptr<ifo_handle_t, IfoCloser>;

void quietLog(void*, dvd_logger_level_t, const char*, va_list) {}

int fromBcd(quint8 value) { return (value >> 4) * 10 + (value & 0x0F); }

qint64 durationMs(const dvd_time_t& time)
{
    const int fps = (time.frame_u >> 6) == 1 ? 25 : 30;
    const int frames = fromBcd(time.frame_u & 0x3F);
    return (fromBcd(time.hour) * 3600 + fromBcd(time.minute) * 60 + fromBcd(time.second)) * 1000LL +
           frames * 1000 / fps;
}

QString languageCode(quint16 code)
{
    if (code == 0 || code == 0xFFFF)
        return {};
    return QString(QChar(code >> 8)) + QChar(code & 0xFF);
}

QString audioFormat(int format)
{
    switch (format) {
    case 0: return QStringLiteral("AC-3");
    case 2:
    case 3: return QStringLiteral("MPEG audio");
    case 4: return QStringLiteral("LPCM");
    case 6: return QStringLiteral("DTS");
    default: return QStringLiteral("unknown");
    }
}

DVD_VideoAttributes videoAttributes(const video_attr_t& attr)
{
    DVD_VideoAttributes video;
    const bool wide = attr.display_aspect_ratio == 3;
    video.ulAspectX = wide ? 16 : 4;
    video.ulAspectY = wide ? 9 : 3;
    video.fPanscanPermitted = wide && (attr.permitted_df == 0 || attr.permitted_df == 1);
    video.fLetterboxPermitted = wide && (attr.permitted_df == 0 || attr.permitted_df == 2);
    const bool pal = attr.video_format == 1;
    video.ulFrameRate = pal ? 25 : 30;
    static const int widths[] = {720, 704, 352, 352};
    video.ulSourceResolutionX = widths[attr.picture_size & 3];
    const int lines = pal ? 576 : 480;
    video.ulSourceResolutionY = attr.picture_size == 3 ? lines / 2 : lines;
    video.fIsSourceLetterboxed = attr.letterboxed;
    video.fIsFilmMode = attr.film_mode;
    return video;
}

bool hasMenuUnits(const ifo_handle_t* ifo) { return ifo->pgci_ut && ifo->pgci_ut->nr_of_lus > 0; }

// libdvdnav's virtual machine trusts a program chain's tables: a chain that
// names programs or cells without their tables, or a program that starts at
// a cell the chain does not have, crashes it.
bool isWholeChain(const pgc_t* pgc)
{
    if (!pgc)
        return true;
    if (pgc->nr_of_cells > 0 && !pgc->cell_playback)
        return false;
    if (pgc->nr_of_programs == 0)
        return true;
    if (!pgc->program_map)
        return false;
    for (int i = 0; i < pgc->nr_of_programs; ++i)
        if (pgc->program_map[i] < 1 || pgc->program_map[i] > pgc->nr_of_cells)
            return false;
    return true;
}

bool areWholeChains(const pgcit_t* table)
{
    if (!table)
        return true;
    for (int i = 0; i < table->nr_of_pgci_srp; ++i)
        if (!table->pgci_srp[i].pgc || !isWholeChain(table->pgci_srp[i].pgc))
            return false;
    return true;
}

// Every table the file's header names was read, and its program chains
// (first play, menus, titles) are whole. libdvdread leaves a table it cannot
// read out and goes on; the virtual machine would then jump into nothing.
bool isWholeInformationFile(const ifo_handle_t* ifo)
{
    if (const vmgi_mat_t* mat = ifo->vmgi_mat) {
        if ((mat->first_play_pgc && !ifo->first_play_pgc) || (mat->vmgm_pgci_ut && !ifo->pgci_ut))
            return false;
    }
    if (const vtsi_mat_t* mat = ifo->vtsi_mat) {
        if ((mat->vts_ptt_srpt && !ifo->vts_ptt_srpt) || (mat->vts_pgcit && !ifo->vts_pgcit) ||
            (mat->vtsm_pgci_ut && !ifo->pgci_ut))
            return false;
    }
    if (!isWholeChain(ifo->first_play_pgc) || !areWholeChains(ifo->vts_pgcit))
        return false;
    if (ifo->pgci_ut)
        for (int i = 0; i < ifo->pgci_ut->nr_of_lus; ++i)
            if (!areWholeChains(ifo->pgci_ut->lu[i].pgcit))
                return false;
    return true;
}

// Counts the cells of a title set whose last sector lies beyond its video.
int countCellsPastEnd(dvd_reader_t* reader, int titleSet, const ifo_handle_t* vts)
{
    if (!vts->vts_c_adt)
        return 0;
    dvd_file_t* file = DVDOpenFile(reader, titleSet, DVD_READ_TITLE_VOBS);
    if (!file)
        return int(vts->vts_c_adt->last_byte > 0);
    const ssize_t blocks = DVDFileSize(file);
    DVDCloseFile(file);
    int past = 0;
    const int count = (vts->vts_c_adt->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
    for (int i = 0; i < count; ++i)
        past += vts->vts_c_adt->cell_adr_table[i].last_sector >= quint32(blocks);
    return past;
}

DvdTitleInfo titleInfo(int number, const title_info_t& entry, const ifo_handle_t* vts)
{
    DvdTitleInfo title;
    title.number = number;
    title.titleSet = entry.title_set_nr;
    title.chapters = entry.nr_of_ptts;
    title.angles = entry.nr_of_angles;
    const vtsi_mat_t* mat = vts->vtsi_mat;
    title.video = videoAttributes(mat->vts_video_attr);
    for (int i = 0; i < mat->nr_of_vts_audio_streams && i < 8; ++i) {
        const audio_attr_t& attr = mat->vts_audio_attr[i];
        title.audio.append({languageCode(attr.lang_code), audioFormat(attr.audio_format), attr.channels + 1});
    }
    for (int i = 0; i < mat->nr_of_vts_subp_streams && i < 32; ++i)
        title.subpictures.append({languageCode(mat->vts_subp_attr[i].lang_code), QStringLiteral("subpicture"), 0});
    title.prohibitedOps = (entry.pb_ty.title_or_time_play ? UOP_FLAG_Play_Title_Or_AtTime : 0) |
                          (entry.pb_ty.chapter_search_or_play ? UOP_FLAG_Play_Chapter : 0);
    const int ttn = entry.vts_ttn;
    if (vts->vts_ptt_srpt && ttn >= 1 && ttn <= vts->vts_ptt_srpt->nr_of_srpts &&
        vts->vts_ptt_srpt->title[ttn - 1].nr_of_ptts > 0 && vts->vts_pgcit) {
        const int pgcn = vts->vts_ptt_srpt->title[ttn - 1].ptt[0].pgcn;
        if (pgcn >= 1 && pgcn <= vts->vts_pgcit->nr_of_pgci_srp) {
            const pgc_t* pgc = vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
            title.durationMs = durationMs(pgc->playback_time);
            title.prohibitedOps |= uopMask(pgc->prohibited_ops);
        }
    }
    return title;
}

}  // namespace

std::optional<DvdDiscInfo> DvdDiscInfo::probe(const QString& device, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!QFileInfo::exists(device))
        return fail(QStringLiteral("%1: no such file, folder or device").arg(device));
    dvd_logger_cb logger{quietLog};
    Reader reader(DVDOpen2(nullptr, &logger, QFile::encodeName(device).constData()));
    if (!reader)
        return fail(QStringLiteral("%1: not a DVD-Video disc, folder or image").arg(device));
    Ifo vmg(ifoOpen(reader.get(), 0));
    if (!vmg || !vmg->tt_srpt || !isWholeInformationFile(vmg.get()))
        return fail(QStringLiteral("%1: the disc's video manager information (VIDEO_TS.IFO) is missing or damaged")
                        .arg(device));
    DvdDiscInfo disc;
    disc.device = device;
    disc.hasFirstPlay = vmg->first_play_pgc != nullptr;
    disc.hasMenus = hasMenuUnits(vmg.get());
    if (vmg->pgci_ut) {
        for (int i = 0; i < vmg->pgci_ut->nr_of_lus; ++i)
            disc.menuLanguages.append(languageCode(vmg->pgci_ut->lu[i].lang_code));
    }
    const int titleSets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    std::vector<Ifo> sets;
    for (int set = 1; set <= titleSets; ++set) {
        Ifo vts(ifoOpen(reader.get(), set));
        if (!vts || !vts->vtsi_mat || !isWholeInformationFile(vts.get()))
            return fail(QStringLiteral("%1: the information of title set %2 (VTS_%3_0.IFO) is missing or damaged")
                            .arg(device)
                            .arg(set)
                            .arg(set, 2, 10, QLatin1Char('0')));
        disc.hasMenus = disc.hasMenus || hasMenuUnits(vts.get());
        disc.cellsPastEnd += countCellsPastEnd(reader.get(), set, vts.get());
        sets.push_back(std::move(vts));
    }
    for (int i = 0; i < vmg->tt_srpt->nr_of_srpts; ++i) {
        const title_info_t& entry = vmg->tt_srpt->title[i];
        if (entry.title_set_nr < 1 || entry.title_set_nr > titleSets)
            return fail(QStringLiteral("%1: title %2 names title set %3, which the disc does not have")
                            .arg(device)
                            .arg(i + 1)
                            .arg(entry.title_set_nr));
        disc.titles.append(titleInfo(i + 1, entry, sets[entry.title_set_nr - 1].get()));
    }
    return disc;
}

}  // namespace dvd
