#pragma once

#include "platform/dvd/DvdTypes.h"

#include <QString>

// The texts the DVD layer shows: how rendering a disc failed, the disc's
// errors and warnings, and which operations a disc allows right now.
namespace dvd_messages {

// The lines of a partial render, at most 1000 characters; empty when the
// status names no fault.
QString RenderStatusText(const dvd::AM_DVD_RENDERSTATUS& status);

// The message for an EC_DVD_ERROR code; empty for a code the player does not know.
QString ErrorText(long code);

// The message for an EC_DVD_WARNING code; empty for the codes that are not told.
QString WarningText(long code);

// The forbidden-operation box's text: changing `what` is not allowed, then one
// line per operation `mask` allows (a set bit forbids).
QString UopText(const QString& what, quint32 mask);

}  // namespace dvd_messages
