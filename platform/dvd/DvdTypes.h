#pragma once

#include <QString>
#include <QtGlobal>

// The codes and records of the DVD graph's interface: domains, events, user
// operations, time codes, attributes and the render status.
namespace dvd {

enum DVD_DOMAIN {
    DVD_DOMAIN_FirstPlay = 1,
    DVD_DOMAIN_VideoManagerMenu = 2,
    DVD_DOMAIN_VideoTitleSetMenu = 3,
    DVD_DOMAIN_Title = 4,
    DVD_DOMAIN_Stop = 5,
};

enum DVD_MENU_ID {
    DVD_MENU_Title = 2,
    DVD_MENU_Root = 3,
    DVD_MENU_Subpicture = 4,
    DVD_MENU_Audio = 5,
    DVD_MENU_Angle = 6,
    DVD_MENU_Chapter = 7,
};

enum DVD_RELATIVE_BUTTON {
    DVD_Relative_Upper = 1,
    DVD_Relative_Lower = 2,
    DVD_Relative_Left = 3,
    DVD_Relative_Right = 4,
};

// Presentation mode preferences, in the order of the presentation menu.
enum DVD_PREFERRED_DISPLAY_MODE {
    DISPLAY_CONTENT_DEFAULT = 0,
    DISPLAY_16x9 = 1,
    DISPLAY_4x3_PANSCAN_PREFERRED = 2,
    DISPLAY_4x3_LETTERBOX_PREFERRED = 3,
};

enum DVD_OPTION_FLAG {
    DVD_ResetOnStop = 1,
    DVD_NotifyParentalLevelChange = 2,
    DVD_HMSF_TimeCodeEvents = 3,
};

// Flags of the navigation commands; the graph always carries a command out
// before returning and always flushes what was queued before it.
enum DVD_CMD_FLAGS {
    DVD_CMD_FLAG_None = 0,
    DVD_CMD_FLAG_Flush = 1,
    DVD_CMD_FLAG_SendEvents = 2,
    DVD_CMD_FLAG_Block = 4,
};

// The event codes of the graph's event queue.
enum DvdEventCode : long {
    EC_DVD_DOMAIN_CHANGE = 257,
    EC_DVD_TITLE_CHANGE = 258,
    EC_DVD_CHAPTER_START = 259,
    EC_DVD_AUDIO_STREAM_CHANGE = 260,
    EC_DVD_SUBPICTURE_STREAM_CHANGE = 261,
    EC_DVD_ANGLE_CHANGE = 262,
    EC_DVD_BUTTON_CHANGE = 263,
    EC_DVD_VALID_UOPS_CHANGE = 264,
    EC_DVD_STILL_ON = 265,
    EC_DVD_STILL_OFF = 266,
    EC_DVD_CURRENT_TIME = 267,
    EC_DVD_ERROR = 268,
    EC_DVD_WARNING = 269,
    EC_DVD_CHAPTER_AUTOSTOP = 270,
    EC_DVD_NO_FP_PGC = 271,
    EC_DVD_PLAYBACK_RATE_CHANGE = 272,
    EC_DVD_PARENTAL_LEVEL_CHANGE = 273,
    EC_DVD_PLAYBACK_STOPPED = 274,
    EC_DVD_ANGLES_AVAILABLE = 275,
    EC_DVD_PLAYPERIOD_AUTOSTOP = 276,
    EC_DVD_BUTTON_AUTO_ACTIVATED = 277,
    EC_DVD_CMD_START = 278,
    EC_DVD_CMD_END = 279,
    EC_DVD_DISC_EJECTED = 280,
    EC_DVD_DISC_INSERTED = 281,
    EC_DVD_CURRENT_HMSF_TIME = 282,
    EC_DVD_KARAOKE_MODE = 283,
};

enum DVD_ERROR {
    DVD_ERROR_Unexpected = 1,
    DVD_ERROR_CopyProtectFail = 2,
    DVD_ERROR_InvalidDVD1_0Disc = 3,
    DVD_ERROR_InvalidDiscRegion = 4,
    DVD_ERROR_LowParentalLevel = 5,
    DVD_ERROR_MacrovisionFail = 6,
    DVD_ERROR_IncompatibleSystemAndDecoderRegions = 7,
    DVD_ERROR_IncompatibleDiscAndDecoderRegions = 8,
};

enum DVD_WARNING {
    DVD_WARNING_InvalidDVD1_0Disc = 1,
    DVD_WARNING_FormatNotSupported = 2,
    DVD_WARNING_IllegalNavCommand = 3,
    DVD_WARNING_Open = 4,
    DVD_WARNING_Seek = 5,
    DVD_WARNING_Read = 6,
};

// Bits of a user-operations mask; a set bit forbids the operation.
enum VALID_UOP_FLAG : quint32 {
    UOP_FLAG_Play_Title_Or_AtTime = 0x1,
    UOP_FLAG_Play_Chapter = 0x2,
    UOP_FLAG_Play_Title = 0x4,
    UOP_FLAG_Stop = 0x8,
    UOP_FLAG_ReturnFromSubMenu = 0x10,
    UOP_FLAG_Play_Chapter_Or_AtTime = 0x20,
    UOP_FLAG_PlayPrev_Or_Replay_Chapter = 0x40,
    UOP_FLAG_PlayNext_Chapter = 0x80,
    UOP_FLAG_Play_Forwards = 0x100,
    UOP_FLAG_Play_Backwards = 0x200,
    UOP_FLAG_ShowMenu_Title = 0x400,
    UOP_FLAG_ShowMenu_Root = 0x800,
    UOP_FLAG_ShowMenu_SubPic = 0x1000,
    UOP_FLAG_ShowMenu_Audio = 0x2000,
    UOP_FLAG_ShowMenu_Angle = 0x4000,
    UOP_FLAG_ShowMenu_Chapter = 0x8000,
    UOP_FLAG_Resume = 0x10000,
    UOP_FLAG_Select_Or_Activate_Button = 0x20000,
    UOP_FLAG_Still_Off = 0x40000,
    UOP_FLAG_Pause_On = 0x80000,
    UOP_FLAG_Select_Audio_Stream = 0x100000,
    UOP_FLAG_Select_SubPic_Stream = 0x200000,
    UOP_FLAG_Select_Angle = 0x400000,
    UOP_FLAG_Select_Karaoke_Audio_Presentation_Mode = 0x800000,
    UOP_FLAG_Select_Video_Mode_Preference = 0x1000000,
};

struct DVD_HMSF_TIMECODE {
    quint8 bHours = 0;
    quint8 bMinutes = 0;
    quint8 bSeconds = 0;
    quint8 bFrames = 0;

    // The time code packed into one event parameter, hours in the lowest byte.
    quint32 packed() const { return bHours | bMinutes << 8 | bSeconds << 16 | quint32(bFrames) << 24; }
    static DVD_HMSF_TIMECODE unpacked(quint32 value)
    {
        return {quint8(value), quint8(value >> 8), quint8(value >> 16), quint8(value >> 24)};
    }
    int totalSeconds() const { return bHours * 3600 + bMinutes * 60 + bSeconds; }
    static DVD_HMSF_TIMECODE fromSeconds(qint64 seconds)
    {
        return {quint8(seconds / 3600), quint8(seconds % 3600 / 60), quint8(seconds % 60), 0};
    }
};

struct DVD_PLAYBACK_LOCATION2 {
    int TitleNum = 0;
    int ChapterNum = 0;
    DVD_HMSF_TIMECODE TimeCode;
    quint32 TimeCodeFlags = 0;
};

struct DVD_VideoAttributes {
    bool fPanscanPermitted = false;
    bool fLetterboxPermitted = false;
    int ulAspectX = 4;
    int ulAspectY = 3;
    int ulFrameRate = 30;  // 25 or 30 (29.97)
    int ulSourceResolutionX = 0;
    int ulSourceResolutionY = 0;
    bool fIsSourceLetterboxed = false;
    bool fIsFilmMode = false;
};

// How rendering a disc went, for the partial-failure report.
struct AM_DVD_RENDERSTATUS {
    qint32 hrVPEStatus = 0;
    bool bDvdVolInvalid = false;
    bool bDvdVolUnknown = false;
    bool bNoLine21In = false;
    bool bNoLine21Out = false;
    int iNumStreams = 0;
    int iNumStreamsFailed = 0;
    quint32 dwFailedStreamsFlag = 0;  // 1 video, 2 audio, 4 subpicture
};

// One event of the queue, with its two parameters.
struct DvdEvent {
    long code = 0;
    qintptr param1 = 0;
    qintptr param2 = 0;
};

}  // namespace dvd
