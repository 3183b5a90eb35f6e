/*
 * Builds the disc's pop-up menus and keeps their check marks in step with the graph. The Fill
 * methods ask the graph what the disc offers and rebuild one popup; the Check methods only move
 * the mark. Each item's command number is a base number plus the stream, title, chapter, angle or
 * language it stands for, so that offset is what links an item to the disc. When the graph's
 * opening query fails, the popup stays as it was.
 */
#include "engine/dvd/DvdMenus.h"

#include "platform/dvd/DvdGraph.h"
#include "res/DvdCommandIds.h"
#include "res/PopupMenu181.h"

#include <QLocale>
#include <QMenu>

using namespace dvd;

// A code that QLocale does not know gives the C locale, so the raw code is returned and the menu
// item still has a text.
QString LanguageName(const QString& code)
{
    if (code.isEmpty())
        return {};
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return code;
    return QLocale::languageToString(locale.language());
}

// Popups appear in the root in the order they are added here. The raw pointers are children of
// m_root and live exactly as long as it does.
DvdMenus::DvdMenus(MessageSink showMessage)
    : m_showMessage(std::move(showMessage)), m_root(std::make_unique<QMenu>())
{
    m_title = AddPopup(QStringLiteral("Tilte"));
    m_chapter = AddPopup(QStringLiteral("Chapter"));
    m_angle = AddPopup(QStringLiteral("Angle"));
    m_audio = AddPopup(QStringLiteral("Audio"));
    m_subpicture = AddPopup(QStringLiteral("Subpicture"));
    m_language = AddPopup(QStringLiteral("Language"));
    m_presentation = AddPopup(QStringLiteral("Presentation"));
}

DvdMenus::~DvdMenus() = default;

QMenu* DvdMenus::AddPopup(const QString& text)
{
    auto* menu = new QMenu(text, m_root.get());
    m_root->addMenu(menu);
    return menu;
}

// Sets or clears the mark on each item of the popup in one pass. A number that no item carries
// therefore leaves the popup without any mark.
void DvdMenus::CheckOnly(QMenu* menu, int command)
{
    for (QAction* item : menu->actions())
        item->setChecked(res::CommandIdOf(item) == command);
}

// Clears no other mark, so it suits a popup that was just refilled with unchecked items. An empty
// popup is left alone.
void DvdMenus::CheckFirst(QMenu* menu)
{
    const auto items = menu->actions();
    if (!items.isEmpty())
        items.first()->setChecked(true);
}

namespace {

QAction* AddCheckItem(QMenu* menu, const QString& text, int command)
{
    QAction* item = res::AddCommand(menu, text, command);
    item->setCheckable(true);
    return item;
}

}  // namespace

// Items are numbered by stream, not by row. With three streams of which stream 1 has no language,
// the popup gets ID_DVD_AUDIO_FIRST + 0 and + 2, and CheckAudio still finds the right item for
// current = 2.
void DvdMenus::FillAudio(const DvdGraph& graph)
{
    int count = 0;
    int current = 0;
    if (Failed(graph.GetCurrentAudio(count, current)))
        return;
    m_audio->clear();
    for (int i = 0; i < count; ++i) {
        QString code;
        const HRESULT result = graph.GetAudioLanguage(i, code);
        if (Failed(result)) {
            m_showMessage(QStringLiteral("GetAudioLanguage Failed for language #%1!  hr=0x%2")
                              .arg(i).arg(quint32(result), 0, 16));
            continue;
        }
        if (code.isEmpty())
            continue;  // no language: no item, and the next streams keep their numbers
        AddCheckItem(m_audio, LanguageName(code), ids::ID_DVD_AUDIO_FIRST + i);
    }
    CheckAudio(graph);
}

void DvdMenus::CheckAudio(const DvdGraph& graph)
{
    int count = 0;
    int current = 0;
    if (Succeeded(graph.GetCurrentAudio(count, current)))
        CheckOnly(m_audio, ids::ID_DVD_AUDIO_FIRST + current);
}

// Angles count from 1, so the base number itself is free for the disabled "Default Angle" item
// shown when there is no choice. The first item is marked whatever the current angle is;
// CheckAngle moves the mark.
void DvdMenus::FillAngles(const DvdGraph& graph)
{
    int count = 0;
    int current = 0;
    if (Failed(graph.GetCurrentAngle(count, current)))
        return;
    m_angle->clear();
    if (count > 1) {
        for (int i = 1; i <= count; ++i)
            AddCheckItem(m_angle, QStringLiteral("Angle %1").arg(i), ids::ID_DVD_ANGLE_FIRST + i);
    } else {
        AddCheckItem(m_angle, QStringLiteral("Default Angle"), ids::ID_DVD_ANGLE_FIRST)->setEnabled(false);
    }
    CheckFirst(m_angle);
}

void DvdMenus::CheckAngle(const DvdGraph& graph)
{
    // With a single angle the popup holds only the item numbered ID_DVD_ANGLE_FIRST. Going on with
    // current = 1 would look for the base plus 1, match nothing and take the mark off "Default
    // Angle", hence the early return.
    int count = 0;
    int current = 0;
    if (Failed(graph.GetCurrentAngle(count, current)) || count <= 1)
        return;
    CheckOnly(m_angle, ids::ID_DVD_ANGLE_FIRST + current);
}

void DvdMenus::EnableAngles(bool available)
{
    const auto items = m_angle->actions();
    if (!items.isEmpty())
        items.first()->setEnabled(available);
}

// Subpicture numbers lie in two ranges. The whole stream number is added in both, so stream 19
// gives ID_DVD_SUBPICTURE_FIRST + 19 and stream 20 gives ID_DVD_SUBPICTURE_HIGH_FIRST + 20, not +
// 0.
int DvdMenus::SubpictureCommand(int stream)
{
    return stream < 20 ? ids::ID_DVD_SUBPICTURE_FIRST + stream : ids::ID_DVD_SUBPICTURE_HIGH_FIRST + stream;
}

int DvdMenus::SubpictureStreamOf(int command)
{
    if (command >= ids::ID_DVD_SUBPICTURE_FIRST && command <= ids::ID_DVD_SUBPICTURE_LAST)
        return command - ids::ID_DVD_SUBPICTURE_FIRST;
    // The high range starts at + 20 because SubpictureCommand gives lower streams a number from
    // the first range. Both methods must change together.
    if (command >= ids::ID_DVD_SUBPICTURE_HIGH_FIRST + 20 && command <= ids::ID_DVD_SUBPICTURE_HIGH_LAST)
        return command - ids::ID_DVD_SUBPICTURE_HIGH_FIRST;
    return -1;
}

// A stream whose language fails to read is reported and skipped, and one with an empty code is
// skipped silently; later streams keep their own numbers. False means either that subpictures are
// off or that a query failed.
bool DvdMenus::FillSubpictures(const DvdGraph& graph)
{
    int count = 0;
    int current = 0;
    bool disabled = true;
    if (Failed(graph.GetCurrentSubpicture(count, current, disabled)))
        return false;
    // Every item goes: what is left from the last fill would be listed twice.
    m_subpicture->clear();
    for (int i = 0; i < count; ++i) {
        QString code;
        const HRESULT result = graph.GetSubpictureLanguage(i, code);
        if (Failed(result)) {
            m_showMessage(QStringLiteral("GetSubpictureLanguage Failed for language #%1!  hr=0x%2")
                              .arg(i).arg(quint32(result), 0, 16));
            continue;
        }
        if (!code.isEmpty())
            AddCheckItem(m_subpicture, LanguageName(code), SubpictureCommand(i));
    }
    return CheckSubpicture(graph);
}

bool DvdMenus::CheckSubpicture(const DvdGraph& graph)
{
    int count = 0;
    int current = 0;
    bool disabled = true;
    if (Failed(graph.GetCurrentSubpicture(count, current, disabled)))
        return false;
    // The current stream is marked even while subpictures are switched off; only the return value
    // tells the two states apart.
    CheckOnly(m_subpicture, SubpictureCommand(current));
    return !disabled;
}

// Of the four values the graph reports, only the title count is used. Titles are numbered from 1,
// so title 3 has the number ID_DVD_TITLE_FIRST + 3.
int DvdMenus::FillTitles(const DvdGraph& graph)
{
    int volumes = 0;
    int volume = 0;
    int side = 0;
    int titles = 0;
    if (Failed(graph.GetDVDVolumeInfo(volumes, volume, side, titles)))
        return 0;
    // Cleared first, so a second first-play does not list the titles twice.
    m_title->clear();
    for (int i = 1; i <= titles; ++i)
        AddCheckItem(m_title, QStringLiteral("Title %1").arg(i), ids::ID_DVD_TITLE_FIRST + i);
    CheckFirst(m_title);
    return titles;
}

void DvdMenus::CheckTitle(int title)
{
    CheckOnly(m_title, ids::ID_DVD_TITLE_FIRST + title);
}

void DvdMenus::ClearChapters()
{
    m_chapter->clear();
}

// A failed query returns -1 and keeps the old items, while a title with 0 chapters empties the
// popup and returns 0.
int DvdMenus::FillChapters(const DvdGraph& graph, int title)
{
    int chapters = 0;
    if (Failed(graph.GetNumberOfChapters(title, chapters)))
        return -1;
    m_chapter->clear();
    for (int i = 1; i <= chapters; ++i)
        AddCheckItem(m_chapter, QStringLiteral("Chapter %1").arg(i), ids::ID_DVD_CHAPTER_FIRST + i);
    CheckFirst(m_chapter);
    return chapters;
}

void DvdMenus::CheckChapter(int chapter)
{
    CheckOnly(m_chapter, ids::ID_DVD_CHAPTER_FIRST + chapter);
}

QStringList DvdMenus::FillLanguages(const DvdGraph& graph)
{
    // The full list is returned, empty codes included, because an item's offset is its index
    // there. For "en", "", "fr" the items are + 0 and + 2, and entry 2 of the list is still "fr".
    QStringList languages;
    if (Failed(graph.GetMenuLanguages(languages)))
        return {};
    m_language->clear();
    for (int i = 0; i < languages.size(); ++i) {
        if (languages[i].isEmpty())
            continue;
        AddCheckItem(m_language, QStringLiteral("%1 (%2)").arg(LanguageName(languages[i]), languages[i]),
                     ids::ID_DVD_LANGUAGE_FIRST + i);
    }
    CheckFirst(m_language);
    return languages;
}

void DvdMenus::UpdatePresentation(const DvdGraph& graph)
{
    // If the attributes cannot be read, the failure goes to the message sink and both items keep
    // their enabled state.
    DVD_VideoAttributes attributes;
    const HRESULT result = graph.GetCurrentVideoAttributes(attributes);
    if (Failed(result)) {
        m_showMessage(QStringLiteral("Failed to read video attributes. hr=0x%1").arg(quint32(result), 0, 16));
        return;
    }
    // The popup carries no items of its own; only these two numbers follow the disc.
    if (QAction* panScan = res::FindCommand(m_presentation, ids::ID_DVD_PRESENTATION_FIRST + 2))
        panScan->setEnabled(attributes.fPanscanPermitted);
    if (QAction* letterbox = res::FindCommand(m_presentation, ids::ID_DVD_PRESENTATION_FIRST + 3))
        letterbox->setEnabled(attributes.fLetterboxPermitted);
}
