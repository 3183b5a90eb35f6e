#pragma once

#include "app/AppMessage.h"
#include "app/CPlayerApp.h"
#include "ui/playlist/CZadideListview.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Stands in for the main window: records the play requests it is sent, and
// answers that the files in `unplayable` cannot be opened.
class PlayRequestRecorder : public QObject {
public:
    struct Request {
        int kind;
        QString path;
    };

    std::vector<Request> requests;
    QStringList unplayable;

    bool event(QEvent* event) override
    {
        if (event->type() != AppMessageEvent::eventType())
            return QObject::event(event);
        auto* message = static_cast<AppMessageEvent*>(event);
        if (message->message == WM_PLAY_REQUEST) {
            requests.push_back({static_cast<int>(message->wParam), message->text});
            if (unplayable.contains(message->text))
                message->result = PLAY_REQUEST_FAILED;
        }
        return true;
    }

    int LastKind() const { return requests.empty() ? -1 : requests.back().kind; }
    QString LastPath() const { return requests.empty() ? QString() : requests.back().path; }
};

// The playlist options back to their defaults, so every test starts alike.
inline void ResetPlaylistSettings()
{
    PlayerSettings& settings = App().settings;
    settings.playlistLoopPlay = 0;
    settings.playlistAutoSave = 1;
    settings.playlistAutoPlay = 0;
    settings.playlistShuffle = 0;
    App().m_switchingMedia = 0;
    App().m_mediaPlayer = nullptr;
}

// Flash movie rows "/movies/<name>.swf" for each name, in order.
inline void AddMovies(CZadideListview& view, const QStringList& names)
{
    for (const QString& name : names)
        view.AddFile(QStringLiteral("/movies/") + name + QStringLiteral(".swf"), 3);
}

// The display names of the rows, in order.
inline QStringList RowNames(const CListViewEx& view)
{
    QStringList names;
    for (int row = 0; row < view.RowCount(); ++row)
        names.append(view.ItemText(row, 0));
    return names;
}
