/*
 * Finds one font size for a group of buttons by trying smaller and smaller sizes until every text
 * fits the contents area its button's style leaves.
 */
#include "res/ButtonFont.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace res {

namespace {

bool TextFits(const QPushButton& button, const QString& text, const QFont& font)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(0, 0), button.size());
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QSize needed = QFontMetrics(font).size(Qt::TextShowMnemonic | Qt::TextSingleLine, text);
    return needed.width() <= contents.width() && needed.height() <= contents.height();
}

}  // namespace

QFont FittingButtonFont(QFont font, const std::vector<ButtonText>& texts, int smallestPixels)
{
    int pixels = QFontInfo(font).pixelSize();
    // The limit itself is not measured: from 12 down to 8, sizes 12 to 9 are tried and 8 is taken
    // even if a text overflows. A font already at or below the limit keeps its pixel size.
    for (; pixels > smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        if (std::all_of(texts.begin(), texts.end(),
                        [&font](const ButtonText& entry) { return TextFits(*entry.first, entry.second, font); }))
            break;
    }
    font.setPixelSize(pixels);
    return font;
}

}  // namespace res
