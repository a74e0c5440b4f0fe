#pragma once

#include <QString>

namespace wnk {

namespace sim {
class SimulatedLine;
}

// The built-in simulated line: what the programs talk to when no real port is
// named, under this port name.
inline const QString kBuiltInPortName = QStringLiteral("SIM");
constexpr int kBuiltInStations = 5;

// Puts stations 1..5 on the line, their memory seeded from the definition file
// in appDir, as a new user's first controllers. A missing or damaged file leaves
// the memory empty without a message: it shows when the program loads it itself.
void SeedBuiltInLine(sim::SimulatedLine& line, const QString& appDir);

} // namespace wnk
