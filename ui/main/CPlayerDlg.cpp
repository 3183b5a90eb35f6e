#include "ui/main/CPlayerDlg.h"

CPlayerDlg::CPlayerDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Korvane"));
    resize(612, 418);
}
