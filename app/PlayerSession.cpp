/*
 * Ties the saver to this object's settings, read at each call.
 */
#include "app/PlayerSession.h"

#include "app/SettingsStore.h"

PlayerSession::PlayerSession()
    : saveSettings([this](int group) { SettingsStore().Save(settings, group); })
{
}
