#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
namespace dvd {
class DvdGraph;
}

// The DVD's pop-up menus: a root popup holding "Tilte", "Chapter", "Angle",
// "Audio", "Subpicture", "Language" and "Presentation", filled from what the
// disc reports and checked as its events arrive. Items carry their command
// numbers (res/DvdCommandIds.h); choosing one is carried out by the player.
class DvdMenus {
public:
    // Messages about streams whose language cannot be read go to `showMessage`.
    using MessageSink = std::function<void(const QString&)>;

    explicit DvdMenus(MessageSink showMessage);
    ~DvdMenus();
    DvdMenus(const DvdMenus&) = delete;
    DvdMenus& operator=(const DvdMenus&) = delete;

    QMenu* Root() const { return m_root.get(); }
    QMenu* Titles() const { return m_title; }
    QMenu* Chapters() const { return m_chapter; }
    QMenu* Angles() const { return m_angle; }
    QMenu* Audio() const { return m_audio; }
    QMenu* Subpictures() const { return m_subpicture; }
    QMenu* Languages() const { return m_language; }
    QMenu* Presentation() const { return m_presentation; }

    void FillAudio(const dvd::DvdGraph& graph);
    void CheckAudio(const dvd::DvdGraph& graph);
    void FillAngles(const dvd::DvdGraph& graph);
    void CheckAngle(const dvd::DvdGraph& graph);
    void EnableAngles(bool available);
    // Returns whether subpictures are shown (the disc's own state).
    bool FillSubpictures(const dvd::DvdGraph& graph);
    bool CheckSubpicture(const dvd::DvdGraph& graph);
    // Returns the number of titles, 0 when the disc could not tell.
    int FillTitles(const dvd::DvdGraph& graph);
    void CheckTitle(int title);
    void ClearChapters();
    // Returns the number of chapters of `title`, -1 when the disc could not tell.
    int FillChapters(const dvd::DvdGraph& graph, int title);
    void CheckChapter(int chapter);
    // Returns the disc's menu languages, which the language items index.
    QStringList FillLanguages(const dvd::DvdGraph& graph);
    void UpdatePresentation(const dvd::DvdGraph& graph);

    // The command number of a subpicture stream's item.
    static int SubpictureCommand(int stream);
    // The stream a subpicture item's number selects; -1 for other numbers.
    static int SubpictureStreamOf(int command);

private:
    QMenu* AddPopup(const QString& text);
    void CheckOnly(QMenu* menu, int command);
    void CheckFirst(QMenu* menu);

    MessageSink m_showMessage;
    std::unique_ptr<QMenu> m_root;
    QMenu* m_title = nullptr;
    QMenu* m_chapter = nullptr;
    QMenu* m_angle = nullptr;
    QMenu* m_audio = nullptr;
    QMenu* m_subpicture = nullptr;
    QMenu* m_language = nullptr;
    QMenu* m_presentation = nullptr;
};

// The name of a language code ("en" gives "English"); empty for an empty code.
QString LanguageName(const QString& code);
