/*
 * Shows the new-version message with its release notes and turns the user's choice into a result
 * code. The constructor builds the widgets and then fetches the notes on the calling thread, so it
 * can hold that thread until the service answers or times out. Buttons arrive through OnCommand,
 * Escape and the close box through reject; both end in done, which stores the switch.
 */
#include "net/CUpgradeDlg.h"

#include "net/ReleaseNotes.h"
#include "net/UpgradeService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sizes of the dialog's template, 268 x 29 and 268 x 106 dialog units.
constexpr QSize kMessageSize(402, 47);
constexpr QSize kNotesSize(402, 172);

QString DisplayText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

// `settings` is kept by reference and written in done, so it must outlive the dialog.
CUpgradeDlg::CUpgradeDlg(const QString& message, PlayerSettings& settings,
                         SettingsSaver saveSettings, QWidget* owner)
    : QDialog(owner),
      m_settings(settings),
      m_saveSettings(std::move(saveSettings)),
      m_message(new QLabel(DisplayText(message), this)),
      m_notes(new QPlainTextEdit(this)),
      m_noCheckUpgrade(new QCheckBox(QStringLiteral("Don't check new version."), this)),
      m_continue(AddButton(QStringLiteral("Ok"), IDC_UPGRADE_CONTINUE)),
      m_download(AddButton(QStringLiteral("Download new version"), IDC_DOWNLOAD_NEW_VERSION))
{
    setWindowTitle(QStringLiteral("Korvane New Version Check"));
    m_message->setMinimumSize(kMessageSize);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setWordWrap(true);
    m_notes->setReadOnly(true);
    m_notes->setMinimumSize(kNotesSize);
    m_continue->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_noCheckUpgrade);
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_download);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_notes, 1);
    layout->addLayout(buttons);

    m_noCheckUpgrade->setChecked(m_settings.noCheckUpgrade != 0);
    LoadUpgradeInfo();
}

QPushButton* CUpgradeDlg::AddButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

void CUpgradeDlg::OnCommand(int id)
{
    if (id == IDC_UPGRADE_CONTINUE)
        done(RESULT_CONTINUE);
    else if (id == IDC_DOWNLOAD_NEW_VERSION)
        done(RESULT_DOWNLOAD);
}

// QDialog's own reject() ends with 0, which here is RESULT_CONTINUE; cancelling needs a number of
// its own.
void CUpgradeDlg::reject()
{
    done(RESULT_CANCEL);
}

void CUpgradeDlg::done(int result)
{
    // Stored and saved before QDialog::done ends the dialog, so the code after exec() already sees
    // the new setting.
    m_settings.noCheckUpgrade = m_noCheckUpgrade->isChecked() ? 1 : 0;
    if (m_saveSettings)
        m_saveSettings(SETTINGS_GENERAL_PAGE);
    QDialog::done(result);
}

void CUpgradeDlg::LoadUpgradeInfo()
{
    const std::optional<QByteArray> answer = upgrade::FetchServiceAnswer(upgrade::ReleaseNotesUrl());
    if (!answer || answer->isEmpty())
        return;
    // Line breaks are expanded on the raw bytes, where the length limit counts; decoding comes
    // after, so AnswerText can deal with a character cut at the end.
    m_notes->setPlainText(DisplayText(upgrade::AnswerText(ReleaseNotesWithLineBreaks(*answer))));
}
