// The DVD navigation layer on fuzzed information files. A copy of the authored
// "menu" disc (tests/platform/dvd/author-fixtures.sh) lives in a scratch
// folder, its video linked, not copied. The first byte of an input picks one
// of the disc's information files; the rest replaces that file and its backup
// copy. The disc is then probed and its start tried as the player does with
// a disc it is given, and when both take it, the navigator opens it and
// plays on through its first-play chain and menus for a bounded number of
// events, pressing the highlighted button of each menu, as someone with a
// remote control would. A disc whose navigation loops only after a button
// times this target out; the player's watchdog (DvdGraph) stops such a disc,
// so long runs go in fork mode (FORK=1 scripts/fuzz.sh), which goes on past
// time-outs and keeps each.

#include "fuzz/FuzzApplication.h"
#include "platform/dvd/DvdDiscInfo.h"
#include "platform/dvd/DvdNavigator.h"
#include "platform/dvd/DvdStartTrial.h"

#include <dvdnav/dvdnav.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

constexpr int kMaxEvents = 200;
const char* const kInformationFiles[] = {"VIDEO_TS", "VTS_01_0", "VTS_02_0"};

class ScratchDisc {
public:
    bool prepare()
    {
        const QDir authored(QStringLiteral(KORVANE_DVD_FIXTURES "/menu/VIDEO_TS"));
        if (!m_folder.isValid() || !authored.exists() || !QDir().mkpath(videoTs()))
            return false;
        for (const QFileInfo& file : authored.entryInfoList(QDir::Files)) {
            const QString name = file.fileName();
            if (name.endsWith(QLatin1String(".VOB"))) {
                if (!QFile::link(file.absoluteFilePath(), videoTs() + QLatin1Char('/') + name))
                    return false;
            } else if (name.endsWith(QLatin1String(".IFO"))) {
                QFile ifo(file.absoluteFilePath());
                if (!ifo.open(QIODevice::ReadOnly))
                    return false;
                m_original[name.chopped(4)] = ifo.readAll();
            }
        }
        return m_original.size() == std::size(kInformationFiles);
    }

    QString root() const { return m_folder.path(); }

    // Every information file and backup as authored, but `damaged` holding `bytes`.
    void write(const QString& damaged, const QByteArray& bytes) const
    {
        for (const auto& [name, original] : m_original) {
            const QByteArray& content = name == damaged ? bytes : original;
            writeFile(name + QLatin1String(".IFO"), content);
            writeFile(name + QLatin1String(".BUP"), content);
        }
    }

private:
    QString videoTs() const { return m_folder.filePath(QStringLiteral("VIDEO_TS")); }

    void writeFile(const QString& name, const QByteArray& content) const
    {
        QFile file(videoTs() + QLatin1Char('/') + name);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size(),
                      "the scratch disc is writable");
    }

    QTemporaryDir m_folder;
    std::map<QString, QByteArray> m_original;
};

ScratchDisc* scratch = nullptr;

// Plays the disc from its start for a bounded number of navigator events.
void play(dvd::DvdNavigator& navigator)
{
    dvdnav_t* nav = navigator.raw();
    uint8_t block[DVD_VIDEO_LB_LEN];
    for (int i = 0; i < kMaxEvents; ++i) {
        int event = 0;
        int length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK)
            return;
        switch (event) {
        case DVDNAV_STILL_FRAME:
            dvdnav_still_skip(nav);
            break;
        case DVDNAV_WAIT:
            dvdnav_wait_skip(nav);
            break;
        case DVDNAV_NAV_PACKET: {
            int title = 0;
            int chapter = 0;
            navigator.titleAndChapter(title, chapter);
            navigator.prohibitedOps();
            if (navigator.domain() == dvd::DVD_DOMAIN_VideoManagerMenu ||
                navigator.domain() == dvd::DVD_DOMAIN_VideoTitleSetMenu) {
                pci_t* pci = dvdnav_get_current_nav_pci(nav);
                if (pci && pci->hli.hl_gi.btn_ns > 0)
                    dvdnav_button_activate(nav, pci);
            }
            break;
        }
        case DVDNAV_STOP:
            return;
        default:
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv);
    scratch = new ScratchDisc;
    if (!scratch->prepare()) {
        std::fprintf(stderr, "fuzz_dvd_ifo: the authored DVD images are missing (build the dvd_fixtures target)\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString damaged = QLatin1String(kInformationFiles[data[0] % std::size(kInformationFiles)]);
    scratch->write(damaged, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    // As the DVD graph does: a disc the probe refuses never reaches the
    // navigator, nor one without a first-play chain or menus, nor one whose
    // start fails its trial in a child process.
    QString error;
    const auto disc = dvd::DvdDiscInfo::probe(scratch->root(), &error);
    if (!disc || !(disc->hasFirstPlay || disc->hasMenus) ||
        !dvd::DvdStartTrial::passes(scratch->root(), dvd::kNavigatorTimeLimit, &error))
        return 0;
    if (auto navigator = dvd::DvdNavigator::open(scratch->root(), &error))
        play(*navigator);
    return 0;
}
