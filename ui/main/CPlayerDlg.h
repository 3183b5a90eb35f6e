#pragma once

#include <QDialog>

// The main player window.
class CPlayerDlg : public QDialog {
    Q_OBJECT

public:
    explicit CPlayerDlg(QWidget* parent = nullptr);
};
