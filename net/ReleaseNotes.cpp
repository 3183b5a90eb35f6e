/*
 * Copies the answer byte by byte and stops at the first piece, one or two bytes, that would exceed
 * the limit.
 */
#include "net/ReleaseNotes.h"

#include "net/CHttpClient.h"

QByteArray ReleaseNotesWithLineBreaks(const QByteArray& answer)
{
    QByteArray notes;
    for (char c : answer) {
        const QByteArray piece = c == '|' ? QByteArray("\r\n") : QByteArray(1, c);
        if (notes.size() + piece.size() > CHttpClient::kAnswerCapacity)
            break;
        notes += piece;
    }
    return notes;
}
