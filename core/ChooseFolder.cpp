/*
 * Asks the shell backend for a folder and overwrites the caller's string only when the answer is
 * not empty.
 */
#include "core/ChooseFolder.h"

#include "platform/shell/Shell.h"

namespace {

const QString kFolderChooserTitle = QStringLiteral("Choose the directory to save captured image...");

}  // namespace

void ChooseFolder(QString& folder, QWidget* owner, const QString& initialFolder)
{
    const QString chosen = shell::backend().chooseFolder(owner, kFolderChooserTitle, initialFolder);
    if (!chosen.isEmpty())
        folder = chosen;
}
