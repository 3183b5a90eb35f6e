#pragma once

#include "engine/CMediaPlayerBase.h"

#include <QPoint>
#include <QStringList>

#include <memory>

class DvdGraphAdapter;
class DvdMenus;
class QMenu;
namespace dvd {
class DvdGraph;
}

// Mouse messages the video view hands to ForwardMouse.
enum MouseMessage { WM_MOUSEMOVE = 0x200, WM_LBUTTONDOWN = 0x201 };

// The playback engine: the file and Flash layer of CMediaPlayerBase plus the
// DVD layer. Operations that differ for a DVD (kind 8) branch here.
class CMediaPlayer : public CMediaPlayerBase {
public:
    CMediaPlayer(QWidget* view, flash::FlashPlayer* flash, const PlayerSettings& settings,
                 int& switchingMedia);
    ~CMediaPlayer() override;

    // CloseDvd for a DVD, else CloseFile.
    void Close();
    void Play();
    void Pause();
    // A frame of a movie; seconds of a DVD title.
    void Seek(int position);
    // Flash: 0 when the jump was made, 1 when nothing plays. DVD: 1 when the
    // scan started, 0 when the disc refused it.
    int FastForward();
    int Rewind();
    // Drains the graph's event queue (WM_GRAPHNOTIFY); returns 0.
    long HandleGraphEvents();
    graph::HRESULT SingleStep();
    void UpdateCaption() override;

    // --- DVD ---

    // Opens the DVD at `source` (a device, a VIDEO_TS folder or its parent, an
    // ISO image; empty: the first optical drive) and starts it. On failure the
    // person has been told why and everything is closed again.
    graph::HRESULT PlayDvd(const QString& source = {});
    void CloseDvd();
    void RunDvd();
    void StopDvd();
    void UpdateDvdCaption();
    // The disc being played (its device, folder or image); empty when none.
    QString DvdDrivePath() const { return m_strDvdDrive; }
    // Explains that the disc forbids changing `what` now.
    void ShowUopMessage(const QString& what);

    // The DVD menus' root popup while a DVD is open; null otherwise.
    QMenu* DvdMenu() const;
    // Carries out a DVD menu item or navigation command; false when `id` is none.
    bool DvdCommand(int id, qintptr lParam = 0);
    // A mouse move selects, a left press activates the DVD menu button under
    // `point` (in the video view's coordinates).
    void ForwardMouse(int message, QPoint point);
    graph::HRESULT PlayTitle(int title);
    graph::HRESULT PlayChapter(int chapter);

    // Saves the picture on show as "~capture.bmp" in the temporary folder and
    // returns its path; empty when there is no picture to save.
    QString CaptureFrame();

    // Where the DVD layer stands, for the windows and tests.
    int DvdDomain() const { return m_nDomain; }
    unsigned long DvdTitle() const { return m_nTitle; }
    unsigned long DvdChapter() const { return m_nChapter; }
    dvd::DvdGraph* DvdControl() const { return m_pDvdControl; }

private:
    long HandleFileGraphEvents();
    long HandleDvdEvents();
    void HandleDvdEvent(long code, qintptr param1, qintptr param2);
    graph::HRESULT BuildDvdGraph(const QString& source);
    graph::HRESULT RenderDvd(const QString& source);
    void ApplyDvdOptions();
    void RefreshDvdMenus();
    void OnDvdTitleChange(unsigned long title);
    void OnDvdChapterStart(unsigned long chapter);
    // The title's length in whole seconds becomes the seek range.
    void ShowTitleLength(int title);
    bool DvdNavigationCommand(int id);
    bool DvdMenuItemCommand(int id);
    void SelectAudioStream(int stream);
    void SelectSubpictureStream(int stream);
    void SelectAngle(int angle);
    void SelectMenuLanguage(int index);
    void SelectPresentation(int mode);
    void ShowDvdBox(const QString& text, const QString& caption);
    void ShowDvdMessage(const QString& text);
    // The video window is fitted to the size the DVD's picture is shown at.
    void FitDvdVideo();

    // DVD navigation state, kept up to date by the graph's events.
    DvdGraphAdapter* m_pDvdGraph = nullptr;  // owned as the base's graph
    dvd::DvdGraph* m_pDvdControl = nullptr;
    QStringList m_menuLanguages;
    unsigned long m_nChapter = 0;
    unsigned long m_nChapterCount = 0;
    unsigned long m_nTitle = 0;
    unsigned long m_nTitleCount = 0;
    struct HmsfTimecode {
        unsigned char hours = 0, minutes = 0, seconds = 0, frames = 0;
    } m_Time;
    unsigned char m_bStillOn = 0;
    int m_nDomain = 1;
    unsigned long m_ulUops = 0;
    int m_bClosedCaptions = 0;
    int m_bSubpictureShown = 0;
    std::unique_ptr<DvdMenus> m_dvdMenus;
    QString m_strDvdDrive;
};
