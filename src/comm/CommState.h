#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace wnk {

constexpr int kImageSize = 680;

struct ImageCell {
    uint8_t CellValue = 0;
    int16_t Changed = 0; // True (-1): a value the program put here that a download's merge must keep
};

// Request flags and results shared by the requesters and the protocol dispatchers.
struct CommState {
    std::array<ImageCell, kImageSize> ImageBuffer{};

    bool UploadRequest = false;
    bool DownloadRequest = false;
    bool StationDownloadRequest = false;
    bool FixRequest = false;
    bool TypeReadRequest = false;
    // Multi-station: read the current station's store status until the store is
    // done, within the fix's limit; StoreConfirmed tells whether it was.
    bool StoreCheckRequest = false;
    bool StoreConfirmed = false;

    bool FixAfterDownload = false;
    int16_t StationDownloadResult = 0; // 0 done, 1 communication failure, 2 stopped by the user
    bool QuietTypeRead = false;
    bool CommBusy = false;
    bool LastTransferOk = false;
    bool BreakRequested = false;

    // Why the port could not be opened the last time it was tried; empty once it opens.
    QString PortError;
};

} // namespace wnk
