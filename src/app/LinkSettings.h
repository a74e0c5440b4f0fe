#pragma once

#include "comm/LineSettings.h"

#include <QString>

#include <cstdint>

namespace wnk {

class AppContext;
class SerialPort;
struct CommSettings;

// The Comm menu's choices. A port choice leaves the line settings alone; a baud
// rate or parity choice applies the whole settings text to the port. The port is
// only open during a transfer, so a choice holds from the next transfer on.
void ChoosePort(AppContext& app, SerialPort& port, const QString& name);
void ChooseBaudRate(AppContext& app, SerialPort& port, int32_t baudRate);
void ChooseParity(AppContext& app, SerialPort& port, const QString& parityLetter);
// Fast transfers on or off, from the next transfer on.
void ChooseFastTiming(AppContext& app, bool fast);

// The line in force in a few words: "COM1  9600,N,8,1  MODBUS  fast transfers".
QString LineSummary(const CommSettings& line);

// "COM1".."COM5" give 1..5, any other name 0.
int16_t ComPortNumber(const QString& name);

// The number typed into a station-number field: the integer value of its first
// three characters (digits end at the first non-digit; nothing numeric gives 0).
int ReadStationNumber(const QString& text);

// Selects the station typed into the station form. False (nothing changed) when
// the number is outside 1..255. copyMapVersion: the OK button also copies the map
// version of station record 0 into the newly selected record.
bool SelectStation(AppContext& app, const QString& text, bool copyMapVersion);

} // namespace wnk
