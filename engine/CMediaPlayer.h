#pragma once

#include "engine/CMediaPlayerBase.h"

#include <QPointer>

#include <QMenu>

// The playback engine: the file and Flash layer of CMediaPlayerBase plus the
// place of the DVD layer. Operations that differ for a DVD (kind 8) branch here.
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
    // 0 when the jump was made; 1 when nothing plays.
    int FastForward();
    int Rewind();
    // Drains the graph's event queue (WM_GRAPHNOTIFY); returns 0.
    long HandleGraphEvents();
    graph::HRESULT SingleStep();

    // The DVD menus' root popup while a DVD is open; null otherwise.
    QMenu* DvdMenu() const { return m_pDvdMenu; }
    // Carries out a command of the DVD menus; false when no item carries `id`.
    bool DvdCommand(int id, qintptr lParam = 0);
    void CloseDvd();
    void UpdateDvdCaption();
    QString DvdDrivePath() const { return m_strDvdDrive; }

private:
    long HandleFileGraphEvents();

    // DVD navigation state, kept up to date by the DVD layer.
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
    QPointer<QMenu> m_pDvdMenu;
    QString m_strDvdDrive;
};
