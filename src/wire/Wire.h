#pragma once

// wire/ is what goes over the line, with nothing of how a program drives it:
// the MODBUS RTU frames of the controllers (the maker's memory-block function
// among them) with their CRC, the own word protocol's frames with their
// checksum, the protocols' named function codes, exception codes, fixed
// addresses and lengths, and the pacing of an exchange (LinkTiming). The
// engines in comm/ and the simulated controllers in sim/ both build and judge
// their frames here, so the two sides of the wire cannot drift apart. It
// stands on nothing but Qt's byte arrays.

#include "wire/LinkTiming.h"
#include "wire/ModbusFrames.h"
#include "wire/OwnFrames.h"
