#pragma once

#include "platform/dvd/DvdTypes.h"

#include <dvdread/ifo_types.h>

namespace dvd {

// A disc's user-operation bits as a VALID_UOP_FLAG mask (a set bit forbids).
quint32 uopMask(const user_ops_t& ops);

// The operation a navigation call needs, by the bit that forbids it.
const char* uopName(quint32 flag);

}  // namespace dvd
