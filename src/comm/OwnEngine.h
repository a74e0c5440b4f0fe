#pragma once

#include "comm/OwnLink.h"
#include "comm/ProtocolEngine.h"

#include <QString>

namespace wnk {

// Upload, download, fix and type read over the maker's own word protocol.
// One word per exchange; no station address, so no multi-station run.
class OwnEngine : public ProtocolEngine {
public:
    OwnEngine(SerialPort& port, Clock& clock, const CommSettings& settings);

    TypeCode readTypeCode(const StationRecord& station) override;
    CommResult readImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) override;
    CommResult writeImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) override;
    StoreResult store(const StationRecord& station) override;
    ProgressTicks progressTicks() const override { return {150, 150, 60}; }

    OwnLink& link() { return link_; }

private:
    void paceLink(const LinkTiming& timing, qint64 charUs) override;
    bool exchange(uint8_t command, int address, uint8_t dataHigh = 0, uint8_t dataLow = 0);

    OwnLink link_;
};

} // namespace wnk
