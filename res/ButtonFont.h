#pragma once

#include <QFont>
#include <QString>

#include <utility>
#include <vector>

class QPushButton;

namespace res {

// A button and a text it must be able to show.
using ButtonText = std::pair<const QPushButton*, QString>;

// The largest font, from `font`'s size down to `smallestPixels`, in which every
// text fits its button (inside its frame and the padding its style or skin gives
// it). The small fixed-size buttons of the player's windows use it.
QFont FittingButtonFont(QFont font, const std::vector<ButtonText>& texts, int smallestPixels = 8);

}  // namespace res
