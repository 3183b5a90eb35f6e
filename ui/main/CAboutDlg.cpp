/*
 * Builds the about box with icon, name, version and OK button. A download button spans the row
 * below and stays hidden until ShowDownloadButton labels it with a version; HideDownloadButton
 * takes it away again. The constructor creates every widget, so both methods can be called at any
 * time afterwards.
 */
#include "ui/main/CAboutDlg.h"

#include "res/ControlId.h"
#include "res/Resources.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent, const QIcon& icon) : QDialog(parent)
{
    // A null icon falls back to the main icon, which then serves both the window and the 32 x 32
    // picture.
    const QIcon mainIcon = icon.isNull() ? res::LoadIcon(res::IDI_MAIN) : icon;
    setWindowTitle(QStringLiteral("Korvane"));
    setWindowIcon(mainIcon);

    auto* iconLabel = SetControlId(new QLabel(this), IDC_ABOUT_ICON);
    iconLabel->setPixmap(mainIcon.pixmap(32, 32));
    auto* nameLabel = SetControlId(new QLabel(QStringLiteral("Korvane"), this), IDC_ABOUT_NAME);
    auto* secondLine = SetControlId(new QLabel(this), IDC_ABOUT_LINE2);
    m_versionLabel = SetControlId(new QLabel(QStringLiteral("Static"), this), IDC_VERSION);
    auto* okButton = SetControlId(new QPushButton(QStringLiteral("OK"), this), IDOK_BUTTON);
    okButton->setDefault(true);
    m_downloadButton = SetControlId(new QPushButton(QStringLiteral("Button2"), this), IDC_DOWNLOAD);
    // Push buttons in a dialog are auto-default, and a focused one would take over Return from OK;
    // this one is kept out of that.
    m_downloadButton->setAutoDefault(false);
    m_downloadButton->hide();

    auto* texts = new QVBoxLayout;
    texts->addWidget(nameLabel);
    texts->addWidget(secondLine);
    texts->addWidget(m_versionLabel);
    texts->addStretch(1);  // the lines stay together at the top, beside the icon
    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(okButton, 0, 2, Qt::AlignTop);
    grid->addWidget(m_downloadButton, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // 269 x 82 dialog units.
    resize(404, 133);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_downloadButton, &QPushButton::clicked, this, &CAboutDlg::downloadClicked);

    // Replaces the placeholder "Static" the label was created with.
    m_versionLabel->setText(VersionText());
}

QString CAboutDlg::VersionText()
{
    return QStringLiteral("3.3");
}

void CAboutDlg::ShowDownloadButton(const QString& versionText)
{
    // The label is rebuilt in full on each call, so "3.4" after "3.3" shows only the newer text.
    m_downloadButton->setText(QStringLiteral("Download new version: ") + versionText);
    m_downloadButton->show();
}

void CAboutDlg::HideDownloadButton()
{
    m_downloadButton->hide();
}
