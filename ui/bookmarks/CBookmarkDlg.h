#pragma once

#include <QDialog>

class QLineEdit;

// The bookmark title dialog "Add Bookmark", used for adding and for renaming.
class CBookmarkDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 106;
    static constexpr int IDC_OK = 10021;
    static constexpr int IDC_CANCEL = 1042;
    static constexpr int IDC_LABEL = 1018;
    static constexpr int IDC_TITLE = 1050;
    static constexpr int kMaxTitleLength = 255;

    explicit CBookmarkDlg(QWidget* parent = nullptr);

    // Shows the dialog with `title` in its edit. Returns 1 when the person
    // confirmed (with Ok or Return anywhere in the dialog); `title` then holds the
    // edit's text, cut to 255 characters. Any other result leaves `title` as it was.
    int RunModal(QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_titleEdit;
};
