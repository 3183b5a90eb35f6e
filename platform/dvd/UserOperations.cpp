/*
 * Turns libdvdread's user-operation bit fields into one mask and names single bits of it. The two
 * tables run in the same order, and an entry's index is its bit number, so they must be changed
 * together.
 */
#include "platform/dvd/UserOperations.h"

namespace dvd {

quint32 uopMask(const user_ops_t& ops)
{
    // Listed in mask order, bits 0 to 24: ops.stop at index 3 becomes 1 << 3 = 8.
    const unsigned bits[] = {
        ops.title_or_time_play, ops.chapter_search_or_play, ops.title_play, ops.stop,
        ops.go_up, ops.time_or_chapter_search, ops.prev_or_top_pg_search, ops.next_pg_search,
        ops.forward_scan, ops.backward_scan, ops.title_menu_call, ops.root_menu_call,
        ops.subpic_menu_call, ops.audio_menu_call, ops.angle_menu_call, ops.chapter_menu_call,
        ops.resume, ops.button_select_or_activate, ops.still_off, ops.pause_on,
        ops.audio_stream_change, ops.subpic_stream_change, ops.angle_change,
        ops.karaoke_audio_pres_mode_change, ops.video_pres_mode_change,
    };
    quint32 mask = 0;
    for (size_t i = 0; i < std::size(bits); ++i)
        mask |= quint32(bits[i] != 0) << i;
    return mask;
}

// Expects exactly one bit: 8 gives "UOP_FLAG_Stop", while 0, a combination or a bit past the table
// gives an empty string. The result is static and not the caller's to free.
const char* uopName(quint32 flag)
{
    static const char* const names[] = {
        "UOP_FLAG_Play_Title_Or_AtTime", "UOP_FLAG_Play_Chapter", "UOP_FLAG_Play_Title",
        "UOP_FLAG_Stop", "UOP_FLAG_ReturnFromSubMenu", "UOP_FLAG_Play_Chapter_Or_AtTime",
        "UOP_FLAG_PlayPrev_Or_Replay_Chapter", "UOP_FLAG_PlayNext_Chapter", "UOP_FLAG_Play_Forwards",
        "UOP_FLAG_Play_Backwards", "UOP_FLAG_ShowMenu_Title", "UOP_FLAG_ShowMenu_Root",
        "UOP_FLAG_ShowMenu_SubPic", "UOP_FLAG_ShowMenu_Audio", "UOP_FLAG_ShowMenu_Angle",
        "UOP_FLAG_ShowMenu_Chapter", "UOP_FLAG_Resume", "UOP_FLAG_Select_Or_Activate_Button",
        "UOP_FLAG_Still_Off", "UOP_FLAG_Pause_On", "UOP_FLAG_Select_Audio_Stream",
        "UOP_FLAG_Select_SubPic_Stream", "UOP_FLAG_Select_Angle",
        "UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode", "UOP_FLAG_Select_Video_Mode_Preference",
    };
    for (size_t i = 0; i < std::size(names); ++i) {
        if (flag == (1u << i))
            return names[i];
    }
    return "";
}

}  // namespace dvd
