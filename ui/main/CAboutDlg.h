#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

// The about box (dialog 100): the program's name and version, and a button to
// the download page that is shown only when a newer version has been found.
// Controls carry their dialog ids as object names "ctl<id>".
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum ControlId {
        IDC_ABOUT_ICON = 1035,
        IDC_ABOUT_NAME = 1033,
        IDC_ABOUT_LINE2 = 1034,
        IDC_DOWNLOAD = 1039,
        IDC_VERSION = 1040,
        IDOK_BUTTON = 1,
    };

    // `icon` is icon 128 unless a caller supplies another.
    explicit CAboutDlg(QWidget* parent = nullptr, const QIcon& icon = QIcon());

    // This program's version as the box shows it.
    static QString VersionText();

    // A newer version `versionText` is available: shows button 1039 captioned
    // "Download new version: " + versionText.
    void ShowDownloadButton(const QString& versionText);
    void HideDownloadButton();

signals:
    // Button 1039 was clicked; the box stays open.
    void downloadClicked();

private:
    QPushButton* m_downloadButton;
    QLabel* m_versionLabel;
};
