#pragma once

#include <QByteArray>

#include <cstdint>

namespace wnk {

namespace own {

// A request is six bytes: checksum, command, address (high, low), data (high,
// low); an answer four: checksum, command, data (high, low). The checksum is
// the low byte of the sum of the bytes after it. There is no station address.
constexpr int kRequestLength = 6;
constexpr int kAnswerLength = 4;
constexpr uint8_t kRead = 1;
constexpr uint8_t kWrite = 2;

// The words that hold the identification, two characters each (read only).
constexpr int kTypeAddress1 = 0x0042;
constexpr int kTypeAddress2 = 0x0044;
// Written to the command word ("TEST_CMD"), it starts the store; the word's
// high byte reads 0 once the store is done.
constexpr int kStoreWord = 0x4000;

} // namespace own

// The low byte of the sum of bytes from .. to (both included).
uint8_t OwnChecksum(const QByteArray& bytes, qsizetype from, qsizetype to);
// A request frame, checksum in front.
QByteArray OwnRequest(uint8_t command, int address, int data);
// An answer frame, checksum in front.
QByteArray OwnAnswer(uint8_t command, int data);
// True when the frame starts with a whole answer whose checksum is right;
// bytes after the answer do not count.
bool OwnAnswerIsGood(const QByteArray& frame);

} // namespace wnk
