#pragma once

#include "platform/dvd/DvdDiscInfo.h"

#include <QString>

// The text `dvdinfo SOURCE` prints: titles, chapters, streams with their
// languages and the forbidden user operations.
QString dvdInfoReport(const dvd::DvdDiscInfo& disc);
