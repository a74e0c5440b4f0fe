#pragma once

#include "comm/ModbusLink.h"
#include "comm/ProtocolEngine.h"

#include <QString>

#include <functional>

namespace wnk {

// Upload, download, fix, type read and the station download of the
// multi-station run over MODBUS RTU.
class ModbusEngine : public ProtocolEngine {
public:
    ModbusEngine(SerialPort& port, Clock& clock, const CommSettings& settings);

    TypeCode readTypeCode(const StationRecord& station) override;
    CommResult readImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) override;
    CommResult writeImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) override;
    StoreResult store(const StationRecord& station) override;
    bool servesStations() const override { return true; }
    // Write 1 to register 0; not waited for.
    CommResult sendStoreCommand(const StationRecord& station) override;
    StoreResult checkStore(const StationRecord& station) override;
    ProgressTicks progressTicks() const override { return {10, 40, 60}; }

    ModbusLink& link() { return link_; }

private:
    void paceLink(const LinkTiming& timing, qint64 charUs) override;
    // Reads the image in blocks and hands each byte with its address on; the
    // blocks count as work from workDone of workTotal on.
    Outcome readBlocks(const StationRecord& station, const StopCheck& stop,
                       const std::function<void(int address, uint8_t byte)>& take, int workDone,
                       int workTotal);
    // The store command with the port left open for the caller to close.
    CommResult storeCommand(const StationRecord& station);
    // Reads the store status until it reads done; the port is left open for
    // the caller to close.
    StoreResult pollStore(const StationRecord& station);

    ModbusLink link_;
};

} // namespace wnk
