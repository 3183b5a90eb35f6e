/*
 * Builds a balance sink that asks the slot for its current player on each call, so the slot must
 * outlive the sink.
 */
#include "ui/settings/CPropertySheetSettings.h"

#include <QMenu>  // needed before CMediaPlayer.h, which holds a QPointer<QMenu>
#include "engine/CMediaPlayer.h"
#include "engine/MediaPlayerSlot.h"

CPropertyPage1::BalanceSink BalanceToMediaPlayer(const MediaPlayerSlot& player)
{
    return [&player](long balance) {
        if (CMediaPlayer* current = player.Get())
            current->SetBalance(balance);
    };
}
