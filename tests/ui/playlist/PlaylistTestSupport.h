#pragma once

#include "core/AppMessage.h"
#include "core/PlayerSettings.h"
#include "engine/MediaPlayerSlot.h"
#include "ui/playlist/CZadideListview.h"
#include "ui/widgets/CWindowMagnet.h"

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

// What the program hands the playlist window and view; a fresh one has the
// playlist options at their defaults, no media player and no switch under way.
struct PlaylistSurroundings {
    PlayerSettings settings;
    int switchingMedia = 0;
    MediaPlayerSlot player;
    CWindowMagnet magnet;
};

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
