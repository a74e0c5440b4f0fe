#pragma once

#include "comm/CommResult.h"

#include <array>
#include <cstdint>

namespace wnk {

constexpr int kImageSize = 680;

struct ImageCell {
    uint8_t CellValue = 0;
    int16_t Changed = 0; // True (-1): a value the program put here that a download's merge must keep
};

using ImageCells = std::array<ImageCell, kImageSize>;

// Request flags and results shared by the requesters and the protocol dispatcher.
struct CommState {
    ImageCells ImageBuffer{};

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
    bool QuietTypeRead = false;
    bool CommBusy = false;
    // The last upload, download or type read went through; for a station
    // download, its writes (whatever its store command did).
    bool LastTransferOk = false;
    bool BreakRequested = false;

    // How the last upload, download, station download or type read ended.
    CommResult LastResult;
    // How the last fix's store ended.
    StoreResult LastStore;
    // Transfers and fixes the dispatcher has ended, so that a command can tell
    // whether the results above are its own.
    int TransfersEnded = 0;
    int FixesEnded = 0;
};

} // namespace wnk
