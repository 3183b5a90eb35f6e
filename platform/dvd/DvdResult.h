#pragma once

#include <QtGlobal>

// Results of the DVD graph's operations, with the values and names of the
// COM results the player's DVD layer reports: negative is a failure, S_OK 0,
// S_FALSE 1 (a partial success).
namespace dvd {

using HRESULT = qint32;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT VFW_E_DVD_OPERATION_INHIBITED = HRESULT(0x80040276u);
constexpr HRESULT VFW_E_DVD_INVALIDDOMAIN = HRESULT(0x80040277u);
constexpr HRESULT VFW_E_DVD_NO_BUTTON = HRESULT(0x80040278u);
constexpr HRESULT VFW_E_DVD_DECNOTENOUGH = HRESULT(0x8004027Bu);
constexpr HRESULT VFW_E_DVD_RENDERFAIL = HRESULT(0x8004027Au);
constexpr HRESULT VFW_E_DVD_STREAM_DISABLED = HRESULT(0x8004028Fu);
constexpr HRESULT VFW_E_DVD_INVALID_DISC = HRESULT(0x80040291u);
constexpr HRESULT VFW_E_DVD_NO_ATTRIBUTES = HRESULT(0x80040292u);
constexpr HRESULT VFW_E_WRONG_STATE = HRESULT(0x80040227u);

constexpr bool Failed(HRESULT result) { return result < 0; }
constexpr bool Succeeded(HRESULT result) { return result >= 0; }

}  // namespace dvd
