#pragma once

#include "comm/OwnLink.h"
#include "comm/ProtocolEngine.h"

#include <QString>

namespace wnk {

// Upload, download, fix and type read over the maker's own word protocol,
// served from ADJTimer. One word per exchange; no station address.
class OwnEngine : public ProtocolEngine {
public:
    OwnEngine(AppContext& app, SerialPort& port, ProgressView& progress,
              const LinkTiming& timing = LinkTiming::Classic());

    void OwnDispatch();
    bool OwnReadImage();
    int OwnWriteImage(bool showMessage);
    void OwnStore();
    QString OwnReadTypeCode();

    OwnLink& link() { return link_; }

protected:
    void dispatch() override { OwnDispatch(); }

private:
    bool exchange(uint8_t command, int address, uint8_t dataHigh = 0, uint8_t dataLow = 0);

    OwnLink link_;
};

} // namespace wnk
