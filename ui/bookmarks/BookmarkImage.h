#pragma once

#include <QIcon>

// Image 0 of the bookmark list (bitmap 178): a 16 x 16 ribbon on a transparent ground.
QIcon BookmarkImage();
