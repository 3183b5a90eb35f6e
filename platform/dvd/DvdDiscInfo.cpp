#include "platform/dvd/DvdDiscInfo.h"

#include "platform/dvd/ChainTableCheck.h"
#include "platform/dvd/UserOperations.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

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

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// libdvdread frees the title search table of a damaged VIDEO_TS.IFO twice
// when it cannot read the titles the table announces. Checked in the raw file
// first: the table lies within the file and announces at least one title.
bool hasReadableTitleTable(dvd_reader_t* reader)
{
    struct FileCloser {
        void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
    };
    std::unique_ptr<dvd_file_t, FileCloser> file(DVDOpenFile(reader, 0, DVD_READ_INFO_FILE));
    if (!file)
        return true;  // the backup copy is read instead
    const qint64 size = qint64(DVDFileSize(file.get())) * DVD_VIDEO_LB_LEN;
    QByteArray header(0xC8, '\0');
    if (size < header.size() || DVDReadBytes(file.get(), header.data(), size_t(header.size())) != header.size())
        return false;
    const qint64 table = qint64(bigEndian(header, 0xC4, 4)) * DVD_VIDEO_LB_LEN;
    QByteArray tableHeader(8, '\0');
    if (table == 0 || table + tableHeader.size() > size || DVDFileSeek(file.get(), int32_t(table)) != table ||
        DVDReadBytes(file.get(), tableHeader.data(), size_t(tableHeader.size())) != tableHeader.size())
        return false;
    const qint64 titles = bigEndian(tableHeader, 0, 2);
    const qint64 lastByte = bigEndian(tableHeader, 4, 4);
    return titles > 0 && lastByte + 1 >= 8 + titles * 12 && table + lastByte < size;
}

// libdvdread reads an information file as what its identifier says it is: a
// title set's file that says it is the video manager's would have its title
// search table read, and freed twice when damaged. A title set's file (or,
// without it, its backup) must say it is a title set's.
bool isTitleSetInformation(dvd_reader_t* reader, int titleSet)
{
    struct FileCloser {
        void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
    };
    std::unique_ptr<dvd_file_t, FileCloser> file(DVDOpenFile(reader, titleSet, DVD_READ_INFO_FILE));
    if (!file)
        file.reset(DVDOpenFile(reader, titleSet, DVD_READ_INFO_BACKUP_FILE));
    if (!file)
        return true;  // libdvdread finds neither and says so
    const QByteArray identifier("DVDVIDEO-VTS");
    QByteArray read(identifier.size(), '\0');
    return DVDReadBytes(file.get(), read.data(), size_t(read.size())) == read.size() && read == identifier;
}

// The information file of `titleSet` (0: the video manager's) and its
// backup copy, each as bytes, have tables of chains libdvdread can read;
// the backup is read when the file itself fails.
bool hasReadableChainTables(dvd_reader_t* reader, int titleSet)
{
    struct FileCloser {
        void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
    };
    constexpr qint64 kLargestInformationFile = 64 << 20;
    for (const dvd_read_domain_t copy : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
        std::unique_ptr<dvd_file_t, FileCloser> file(DVDOpenFile(reader, titleSet, copy));
        if (!file)
            continue;  // libdvdread finds neither and says so
        const qint64 size = qint64(DVDFileSize(file.get())) * DVD_VIDEO_LB_LEN;
        if (size <= 0 || size > kLargestInformationFile)
            return false;
        QByteArray bytes(size, '\0');
        const ssize_t read = DVDReadBytes(file.get(), bytes.data(), size_t(size));
        if (read <= 0)
            return false;
        bytes.truncate(read);
        if (!ChainTableCheck::isReadable(bytes))
            return false;
    }
    return true;
}

bool hasMenuUnits(const ifo_handle_t* ifo) { return ifo->pgci_ut && ifo->pgci_ut->nr_of_lus > 0; }

// Where libdvdnav's virtual machine runs a program chain's commands.
enum class Domain { FirstPlay, ManagerMenu, TitleSetMenu, Title };

struct ChainPlace {
    Domain domain;
    int titleSet;       // the title set's number; 0 in the video manager
    int chains;         // in the table a link by chain number looks in
    int managerChains;  // in the video manager's menus; -1 when it has none
};

// A link by sub-instruction to the next, previous or "go up" chain: the
// virtual machine asserts that the chain names one.
bool isPlayableSubLink(int link, const pgc_t& pgc)
{
    switch (link) {
    case 10: return pgc.next_pgc_nr != 0;  // LinkNextPGC
    case 11: return pgc.prev_pgc_nr != 0;  // LinkPrevPGC
    case 12: return pgc.goup_pgc_nr != 0;  // LinkGoUpPGC
    default: return true;
    }
}

bool isPlayableLink(const quint8* command, const pgc_t& pgc, const ChainPlace& place)
{
    switch (command[1] & 0x0F) {
    case 1: return isPlayableSubLink(command[7] & 0x1F, pgc);
    case 4: {  // to a chain of the same table
        const int chain = (command[6] & 0x7F) << 8 | command[7];
        return chain >= 1 && chain <= place.chains;
    }
    case 5: return place.domain == Domain::Title;  // to a chapter of the title playing
    default: return true;
    }
}

// Jumps and calls between domains, each allowed only from some domains.
bool isPlayableJump(const quint8* command, const ChainPlace& place)
{
    const Domain from = place.domain;
    const auto fromAny = [from](std::initializer_list<Domain> domains) {
        return std::find(domains.begin(), domains.end(), from) != domains.end();
    };
    switch (command[1] & 0x0F) {
    case 2: return fromAny({Domain::FirstPlay, Domain::ManagerMenu});  // to a title
    case 3:
    case 5: return fromAny({Domain::TitleSetMenu, Domain::Title});  // to a title or chapter of this set
    case 6:
        switch (command[5] >> 6) {
        case 0: return fromAny({Domain::ManagerMenu, Domain::TitleSetMenu});  // to first play
        case 2: {  // to a title set's menu
            const int titleSet = command[4];
            if (titleSet == 0)
                return from == Domain::TitleSetMenu;
            return fromAny({Domain::FirstPlay, Domain::ManagerMenu}) ||
                   (from == Domain::TitleSetMenu && titleSet == place.titleSet);
        }
        case 3: {  // to a chain of the video manager's menus
            const int chain = (command[2] & 0x7F) << 8 | command[3];
            return from != Domain::Title && (place.managerChains < 0 || (chain >= 1 && chain <= place.managerChains));
        }
        default: return from != Domain::Title;  // to a menu of the video manager
        }
    case 8: return from == Domain::Title;  // calls, which resume the title
    default: return true;
    }
}

// libdvdnav's virtual machine asserts on links to chains that are not there
// and on jumps from domains that do not allow them (commands it cannot
// decode, it refuses without harm). Decoded as it decodes them: the type in
// the top three bits, the jump or link in the low nibble of the second byte.
bool isPlayableCommand(const vm_cmd_t& cmd, const pgc_t& pgc, const ChainPlace& place)
{
    const quint8* command = cmd.bytes;
    switch (command[0] >> 5) {
    case 1: return command[0] & 0x10 ? isPlayableJump(command, place) : isPlayableLink(command, pgc, place);
    case 2:
    case 3: return (command[1] & 0x0F) == 0 || isPlayableLink(command, pgc, place);  // set, then link
    case 4:
    case 5:
    case 6: return isPlayableSubLink(command[7] & 0x1F, pgc);  // set and compare, then link
    default: return true;
    }
}

bool arePlayableCommands(const pgc_t& pgc, const ChainPlace& place)
{
    const pgc_command_tbl_t* table = pgc.command_tbl;
    if (!table)
        return true;
    const std::pair<const vm_cmd_t*, int> lists[] = {
        {table->pre_cmds, table->nr_of_pre}, {table->post_cmds, table->nr_of_post}, {table->cell_cmds, table->nr_of_cell}};
    for (const auto& [commands, count] : lists) {
        if (count > 0 && !commands)
            return false;
        for (int i = 0; i < count; ++i)
            if (!isPlayableCommand(commands[i], pgc, place))
                return false;
    }
    return true;
}

// libdvdnav's virtual machine trusts a program chain's tables: a chain that
// names programs or cells without their tables, or a program that starts at
// a cell the chain does not have, crashes it, as does a command it cannot
// play.
bool isWholeChain(const pgc_t* pgc, const ChainPlace& place)
{
    if (!pgc)
        return true;
    if (pgc->nr_of_cells > 0 && !pgc->cell_playback)
        return false;
    if (pgc->nr_of_programs > 0 && !pgc->program_map)
        return false;
    for (int i = 0; i < pgc->nr_of_programs; ++i)
        if (pgc->program_map[i] < 1 || pgc->program_map[i] > pgc->nr_of_cells)
            return false;
    return arePlayableCommands(*pgc, place);
}

bool areWholeChains(const pgcit_t* table, Domain domain, int titleSet, int managerChains)
{
    if (!table)
        return true;
    const ChainPlace place{domain, titleSet, table->nr_of_pgci_srp, managerChains};
    for (int i = 0; i < table->nr_of_pgci_srp; ++i)
        if (!table->pgci_srp[i].pgc || !isWholeChain(table->pgci_srp[i].pgc, place))
            return false;
    return true;
}

// Links by chain number out of first play, and jumps to a chain of the
// video manager's menus, look in the menus of the language chosen: the
// fewest chains of any language, -1 without menus.
int fewestMenuChains(const ifo_handle_t* ifo)
{
    if (!ifo->pgci_ut || ifo->pgci_ut->nr_of_lus == 0)
        return -1;
    int fewest = std::numeric_limits<int>::max();
    for (int i = 0; i < ifo->pgci_ut->nr_of_lus; ++i) {
        const pgcit_t* table = ifo->pgci_ut->lu[i].pgcit;
        fewest = std::min(fewest, table ? int(table->nr_of_pgci_srp) : 0);
    }
    return fewest;
}

// Every table the file's header names was read, and its program chains
// (first play, menus, titles) are whole. libdvdread leaves a table it cannot
// read out and goes on; the virtual machine would then jump into nothing.
// `titleSet` is the file's title set, 0 for the video manager's VIDEO_TS.IFO.
bool isWholeInformationFile(const ifo_handle_t* ifo, int titleSet, int managerChains)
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
    if (!isWholeChain(ifo->first_play_pgc, {Domain::FirstPlay, 0, managerChains, managerChains}) ||
        !areWholeChains(ifo->vts_pgcit, Domain::Title, titleSet, managerChains))
        return false;
    const Domain menus = titleSet == 0 ? Domain::ManagerMenu : Domain::TitleSetMenu;
    if (ifo->pgci_ut)
        for (int i = 0; i < ifo->pgci_ut->nr_of_lus; ++i)
            if (!areWholeChains(ifo->pgci_ut->lu[i].pgcit, menus, titleSet, managerChains))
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
    if (!hasReadableTitleTable(reader.get()) || !hasReadableChainTables(reader.get(), 0))
        return fail(QStringLiteral("%1: the disc's video manager information (VIDEO_TS.IFO) is missing or damaged")
                        .arg(device));
    Ifo vmg(ifoOpen(reader.get(), 0));
    if (!vmg || !vmg->tt_srpt || !isWholeInformationFile(vmg.get(), 0, fewestMenuChains(vmg.get())))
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
        const bool readable = isTitleSetInformation(reader.get(), set) && hasReadableChainTables(reader.get(), set);
        Ifo vts(readable ? ifoOpen(reader.get(), set) : nullptr);
        if (!vts || !vts->vtsi_mat || !isWholeInformationFile(vts.get(), set, fewestMenuChains(vmg.get())))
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
