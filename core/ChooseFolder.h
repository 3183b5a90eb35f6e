#pragma once

#include <QString>

class QWidget;

// Shows the folder chooser with `initialFolder` preselected; on confirmation
// the chosen folder replaces `folder`, on cancel `folder` is left as it was.
void ChooseFolder(QString& folder, QWidget* owner, const QString& initialFolder);
