#pragma once

#include "platform/flash/player/HtmlText.h"
#include "platform/flash/player/TextFormat.h"

#include <QRectF>
#include <QString>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace flash {

struct EditTextCharacter;

// A live dynamic or input text field: its styled text, its settings and,
// while it has the focus, its caret. Laid out on demand with Qt's text
// layout in stage twips (a point of the format is a pixel, 20 twips).
class TextField {
public:
    static constexpr double kGutter = 40.0;    // between the border and the text, in twips
    static constexpr qsizetype kMaxLength = 1 << 20;

    TextField();
    // A field as DefineEditText describes it.
    explicit TextField(const EditTextCharacter& character);

    QRectF bounds;           // twips, in the field's own coordinates
    bool html = false;
    bool multiline = false;
    bool wordWrap = false;
    bool password = false;
    bool editable = false;   // an input field
    bool selectable = true;
    bool border = false;
    bool background = false;
    bool embedFonts = false;
    bool condenseWhite = false;
    QRgb borderColor = 0x000000;
    QRgb backgroundColor = 0xFFFFFF;
    int maxChars = 0;        // 0: no limit
    std::optional<QString> restrict;  // unset: any character may be typed; empty: none
    QString autoSize = QStringLiteral("none");  // "none", "left", "center", "right"
    QString variable;
    std::optional<QString> boundValue;  // the variable's value the field last showed or stored
    int hscroll = 0;         // twips
    TextFormat newTextFormat = TextFormat::defaults();
    // The outlines the file laid out, shown while the text is as the file gave it.
    const EditTextCharacter* decodedOutlines = nullptr;

    const StyledText& styled() const { return m_styled; }
    QString text() const { return m_styled.text; }
    void setText(const QString& text);
    QString htmlText() const;
    void setHtmlText(const QString& html);
    int length() const { return static_cast<int>(m_styled.text.size()); }
    // Changes since the field was made; 0 while it is as the file gave it.
    quint64 revision() const { return m_revision; }

    // The format common to characters [begin, end); a caret position gives
    // the format of the character before it.
    TextFormat formatOf(int begin, int end) const;
    void setFormat(int begin, int end, const TextFormat& format);
    void replaceText(int begin, int end, const QString& text);
    // The text colour of every character.
    void setTextColor(QRgb color);

    // Lines: the first shown (from 1), the last that may come first, the last shown.
    int scroll() const;
    void setScroll(int line);
    int maxScroll() const;
    int bottomScroll() const;
    int maxHScroll() const;
    // Where the line scroll() shows first starts, in document twips.
    double scrollTop() const;
    // The laid-out text's size in twips.
    QSizeF textSize() const;
    // The text as it is drawn: its layout in field twips, from the top left of the text area.
    const QTextDocument& document() const;

    // Editing while focused: the caret and the selection, as character indices.
    int caret = 0;
    int selectionBegin = 0;
    int selectionEnd = 0;
    // Types `text` at the caret over the selection, as restrict, maxChars
    // and multiline allow; true when the text changed.
    bool typeText(const QString& text);
    // Backspace, Delete, arrows, Home, End and Enter (Qt key codes); true when handled.
    bool pressKey(int qtKey);
    void replaceSelection(const QString& text);
    // After a change of a setting that moves the text (wrapping, sizing).
    void relayout();

private:
    QString allowed(const QString& typed) const;
    bool restrictAllows(QChar c) const;
    void changed();
    void fitAutoSize();

    StyledText m_styled;
    int m_scroll = 1;
    quint64 m_revision = 0;
    mutable std::unique_ptr<QTextDocument> m_document;
};

}  // namespace flash
