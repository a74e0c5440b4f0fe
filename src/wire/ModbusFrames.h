#pragma once

#include <QByteArray>

#include <cstdint>

namespace wnk {

// CRC-16 as MODBUS RTU uses it (reflected 0xA001, start 0xFFFF, no final XOR).
uint16_t ComputeCrc16(const uint8_t* bytes, qsizetype count);
// The bytes followed by their CRC, low byte first.
QByteArray WithCrc(QByteArray bytes);
// True when the frame ends with the right CRC of the bytes before it.
bool CrcIsGood(const QByteArray& frame);

namespace modbus {

// The functions the controllers know.
constexpr uint8_t kReadHolding = 0x03; // the store status
constexpr uint8_t kReadInput = 0x04;   // the identification
constexpr uint8_t kWriteSingle = 0x06; // the store command
constexpr uint8_t kMemoryBlock = 0x12; // the maker's block read and write of the parameter memory

// An exception answer sets this bit in the function code; the exception code
// follows it. The whole answer is five bytes.
constexpr uint8_t kExceptionFlag = 0x80;
constexpr int kExceptionLength = 5;
constexpr uint8_t kIllegalFunction = 0x01;
constexpr uint8_t kIllegalAddress = 0x02;
constexpr uint8_t kIllegalValue = 0x03;
constexpr uint8_t kDeviceFailure = 0x04;

// Memory block request: station, function, address (high, low), the selector
// 0xF8 0x64 and "RR" (read) or "WW" (write), 0x00, the count (words to read,
// bytes written); a write's data follows.
constexpr uint8_t kSelector0 = 0xF8;
constexpr uint8_t kSelector1 = 0x64;
constexpr uint8_t kBlockRead = 'R';
constexpr uint8_t kBlockWrite = 'W';
constexpr int kBlockHeaderLength = 10;
// The blocks the program moves at a time.
constexpr int kReadBlockWords = 60;
constexpr int kWriteBlockBytes = 60;
// The most words one read may ask for: the answer's byte count is one byte.
constexpr int kMaxReadWords = 125;

// A read answer: station, function, byte count, then the data and the CRC.
constexpr int kByteCountOffset = 2;
constexpr int kReadDataOffset = 3;

// Writing 1 to register 0 starts the store; register 0 reads 0 once it is done.
constexpr int kStoreRegister = 0x0000;
constexpr int kStoreValue = 0x0001;
// The identification: four input registers, one character each in the low byte.
constexpr int kTypeRegister = 0x0010;
constexpr int kTypeRegisterCount = 4;

// The longest MODBUS RTU frame.
constexpr int kMaxFrameLength = 256;

} // namespace modbus

// A request without its CRC and the length of its good answer, CRC included.
struct ModbusRequest {
    QByteArray bytes;
    int answerLength = 0;
};

ModbusRequest ModbusBlockRead(uint8_t station, int address, int words);
ModbusRequest ModbusBlockWrite(uint8_t station, int address, const QByteArray& data);
ModbusRequest ModbusStoreCommand(uint8_t station);
ModbusRequest ModbusStoreStatus(uint8_t station);
ModbusRequest ModbusTypeRead(uint8_t station);

// The exception answer to a request, CRC included.
QByteArray ModbusException(const QByteArray& request, uint8_t code);

// Length of the request that starts with these bytes, CRC included: > 0 when
// known, 0 when more bytes are needed to tell, -1 when the function is unknown.
int ModbusRequestLength(const QByteArray& head);

// Good answers read: the store status word's low byte is 0 once the store is
// done; the type read's characters.
bool ModbusStoreDone(const QByteArray& answer);
QByteArray ModbusTypeCode(const QByteArray& answer);

} // namespace wnk
