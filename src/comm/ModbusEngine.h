#pragma once

#include "comm/ModbusLink.h"
#include "comm/ProtocolEngine.h"

#include <QString>

#include <functional>

namespace wnk {

// Upload, download, fix, type read and the station download of the
// multi-station run over MODBUS RTU, served from MODTimer.
class ModbusEngine : public ProtocolEngine {
public:
    ModbusEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                 const LinkTiming& timing = LinkTiming::Classic());

    void ModbusDispatch();
    bool ModbusReadImage();
    int ModbusWriteImage(bool showMessage);
    void ModbusStore();
    QString ModbusReadTypeCode();
    void ModbusStationDownload();
    // The status polls of the fix without its store command, wait or messages:
    // StoreConfirmed := the store of the current station was seen done.
    void ModbusStoreCheck();

    ModbusLink& link() { return link_; }

protected:
    void dispatch() override { ModbusDispatch(); }

private:
    // Reads the image in blocks and hands each byte with its address on.
    // Returns kTransferDone, kTransferFailed or kTransferStopped.
    int readBlocks(const std::function<void(int address, uint8_t byte)>& take);
    // The store command: write 1 to register 0. True when it was acknowledged.
    bool sendStoreCommand();
    // Reads the store status up to StorePolls times, until it reads done; the
    // port is left open for the caller to close.
    enum class StoreStatus { Done, Busy, Failed };
    StoreStatus pollStore();
    uint8_t station() const;

    ModbusLink link_;
};

} // namespace wnk
