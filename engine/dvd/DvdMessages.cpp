/*
 * Turns the DVD layer's status records, event codes and operation masks into the texts shown to
 * the user. The functions keep no state and show nothing themselves. An empty string from the
 * first three means there is nothing to tell, whereas UopText always returns at least its heading.
 */
#include "engine/dvd/DvdMessages.h"

#include <array>
#include <utility>

using namespace dvd;

namespace dvd_messages {

// Collects the faults section by section: failed streams, video port, volume, closed captions. The
// sections are independent, so one status can give lines from several of them.
QString RenderStatusText(const AM_DVD_RENDERSTATUS& status)
{
    QString text;
    if (status.iNumStreamsFailed >= 1) {
        text += QStringLiteral("* %1 out of %2 DVD-Video streams failed to render properly!\n")
                    .arg(status.iNumStreamsFailed)
                    .arg(status.iNumStreams);
        // The flag is a set of bits and more than one can be set: a value of 5 (1 + 4) lists the
        // video and the subpicture stream. These lines appear only below the count of failed
        // streams.
        if (status.dwFailedStreamsFlag & 1)
            text += QStringLiteral("    - video stream\n");
        if (status.dwFailedStreamsFlag & 2)
            text += QStringLiteral("    - audio stream\n");
        if (status.dwFailedStreamsFlag & 4)
            text += QStringLiteral("    - subpicture stream\n");
    }
    // A negative HRESULT is a failure. The cast to quint32 makes it print as its bit pattern, so
    // -1 reads 0xffffffff and not as a negative number.
    if (status.hrVPEStatus < 0)
        text += QStringLiteral("* Video port error 0x%1\n").arg(quint32(status.hrVPEStatus), 8, 16, QLatin1Char('0'));
    // An invalid volume takes precedence: with both flags set, only this line is written.
    if (status.bDvdVolInvalid)
        text += QStringLiteral("* Specified DVD-Video volume was invalid!\n");
    else if (status.bDvdVolUnknown)
        text += QStringLiteral("* No valid DVD-Video volume could be located!\n");
    if (status.bNoLine21In)
        text += QStringLiteral("* The video decoder doesn't produce closed captioning data.\n");
    if (status.bNoLine21Out)
        text += QStringLiteral("* Decoded closed caption data not rendered properly!\n");
    // Cuts by characters, not by lines, so a very long text could end in the middle of a line; a
    // shorter one is returned whole.
    return text.left(1000);
}

// Most texts name the cause first and then, after a blank line, say that the disc cannot be
// played. A code without a case gives an empty string, so a caller has to test for that before
// showing a box.
QString ErrorText(long code)
{
    switch (code) {
    case DVD_ERROR_Unexpected:
        return QStringLiteral("An unexpected error (possibly incorrectly authored content)\nwas encountered.\n\n"
                              "Can't playback this DVD-Video disc.");
    case DVD_ERROR_CopyProtectFail:
        return QStringLiteral("Key exchange for DVD copy protection failed.\n\n"
                              "Can't playback this DVD-Video disc on this system.");
    case DVD_ERROR_InvalidDVD1_0Disc:
        return QStringLiteral("This DVD-Video disc is incorrectly authored for v1.0  of the spec.\n\n"
                              "Can't playback this disc.");
    case DVD_ERROR_InvalidDiscRegion:
        return QStringLiteral("This DVD-Video disc cannot be played, because it is not\n"
                              "authored to play in the current system region.\n\n"
                              "Can't playback this DVD-Video disc on this system.");
    case DVD_ERROR_LowParentalLevel:
        return QStringLiteral("Player parental level is set lower than the lowest parental\n"
                              "level available in this DVD-Video content.\n\n"
                              "Can't playback this DVD-Video disc.");
    case DVD_ERROR_MacrovisionFail:
        return QStringLiteral("This DVD-Video content is protected by Macrovision which\n"
                              "could not be set up on this system.\n\n"
                              "Can't playback this DVD-Video disc on this system.");
    case DVD_ERROR_IncompatibleSystemAndDecoderRegions:
        return QStringLiteral("The region of the DVD decoder does not match the region\n"
                              "of this system.\n\n"
                              "Can't playback this DVD-Video disc on this system.");
    case DVD_ERROR_IncompatibleDiscAndDecoderRegions:
        return QStringLiteral("The region of this DVD-Video disc does not match the region\n"
                              "of the DVD decoder.\n\n"
                              "Can't playback this DVD-Video disc on this system.");
    default:
        return {};
    }
}

// Only failures to open, seek or read a disc file have a text. Other warning codes fall to the
// default and give an empty string.
QString WarningText(long code)
{
    switch (code) {
    case DVD_WARNING_Open:
        return QStringLiteral("A file on the DVD disc could not be opened.  Playback may not continue.");
    case DVD_WARNING_Seek:
        return QStringLiteral("Could not move to a different part of a file on the DVD disc.  "
                              "Playback may not continue.");
    case DVD_WARNING_Read:
        return QStringLiteral("Could not read part of a file on the DVD disc.  Playback may not continue.");
    default:
        return {};
    }
}

// The mask lists what is forbidden, but the text lists what is allowed, so the test below is
// inverted. A mask of 0 prints all 25 names; a mask of just UOP_FLAG_Stop leaves out that one
// line.
QString UopText(const QString& what, quint32 mask)
{
    // The array size must match the rows. Too many rows do not compile; a size larger than the
    // rows would add entries with bit 0 and no name, which no mask can forbid, so each would print
    // as a blank line. The rows' order is the order of the lines in the box.
    static constexpr std::array<std::pair<quint32, const char*>, 25> kLines = {{
        {UOP_FLAG_Play_Title_Or_AtTime, "UOP_FLAG_Play_Title_Or_AtTime"},
        {UOP_FLAG_Play_Chapter, "UOP_FLAG_Play_Chapter"},
        {UOP_FLAG_Play_Title, "UOP_FLAG_Play_Title"},
        {UOP_FLAG_Stop, "UOP_FLAG_Stop"},
        {UOP_FLAG_ReturnFromSubMenu, "UOP_FLAG_ReturnFromSubMenu"},
        {UOP_FLAG_Play_Chapter_Or_AtTime, "UOP_FLAG_Play_Chapter_Or_AtTime"},
        {UOP_FLAG_PlayPrev_Or_Replay_Chapter, "UOP_FLAG_PlayPrev_Or_Replay_Chapter"},
        {UOP_FLAG_PlayNext_Chapter, "UOP_FLAG_PlayNext_Chapter"},
        {UOP_FLAG_Play_Forwards, "UOP_FLAG_Play_Forwards"},
        {UOP_FLAG_Play_Backwards, "UOP_FLAG_Play_Backwards"},
        {UOP_FLAG_ShowMenu_Title, "UOP_FLAG_ShowMenu_Title"},
        {UOP_FLAG_ShowMenu_Root, "UOP_FLAG_ShowMenu_Root"},
        {UOP_FLAG_ShowMenu_SubPic, "UOP_FLAG_ShowMenu_SubPic"},
        {UOP_FLAG_ShowMenu_Audio, "UOP_FLAG_ShowMenu_Audio"},
        {UOP_FLAG_ShowMenu_Angle, "UOP_FLAG_ShowMenu_Angle"},
        {UOP_FLAG_ShowMenu_Chapter, "UOP_FLAG_ShowMenu_Chapter"},
        {UOP_FLAG_Resume, "UOP_FLAG_Resume"},
        {UOP_FLAG_Select_Or_Activate_Button, "UOP_FLAG_Select_Or_Activate_Button"},
        {UOP_FLAG_Still_Off, "UOP_FLAG_Still_Off"},
        {UOP_FLAG_Pause_On, "UOP_FLAG_Pause_On"},
        {UOP_FLAG_Select_Audio_Stream, "UOP_FLAG_Select_Audio_Stream"},
        {UOP_FLAG_Select_SubPic_Stream, "UOP_FLAG_Select_SubPic_Stream"},
        {UOP_FLAG_Select_Angle, "UOP_FLAG_Select_Angle"},
        {UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode, "UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode"},
        {UOP_FLAG_Select_Video_Mode_Preference, "UOP_FLAG_Select_Video_Mode_Preference"},
    }};
    QString text = QStringLiteral("Changing %1 is not valid at this time (prohibited by DVD).\n\n"
                                  "The valid user operations (UOPS) allowed now are:\n")
                       .arg(what);
    for (const auto& [bit, name] : kLines) {
        if (!(mask & bit))
            text += QStringLiteral("\t%1\n").arg(QLatin1String(name));
    }
    return text;
}

}  // namespace dvd_messages
