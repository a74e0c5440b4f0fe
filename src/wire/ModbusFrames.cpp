/*
 * Builds the MODBUS RTU requests the controllers understand, each paired with the byte length of
 * its good answer, and reads the few answers the program interprets. The anonymous helpers lay out
 * high-byte-first words and the shared station, function and address head, which every request
 * starts with. The public builders return their bytes without a CRC, so a caller runs them through
 * WithCrc before sending. ComputeCrc16 underlies both WithCrc and CrcIsGood. ModbusRequestLength
 * works the other way round, telling from the first bytes of a request how many bytes make it
 * whole.
 */
#include "wire/ModbusFrames.h"

namespace wnk {

namespace {

// High byte first, as MODBUS orders register words; only the low 16 bits of w reach the frame.
void appendWord(QByteArray& b, int w) {
    b.append(static_cast<char>((w >> 8) & 0xFF));
    b.append(static_cast<char>(w & 0xFF));
}

QByteArray header(uint8_t station, uint8_t function, int address) {
    QByteArray b;
    b.append(static_cast<char>(station));
    b.append(static_cast<char>(function));
    appendWord(b, address);
    return b;
}

QByteArray blockHeader(uint8_t station, int address, uint8_t kind, int count) {
    QByteArray b = header(station, modbus::kMemoryBlock, address);
    b.append(static_cast<char>(modbus::kSelector0));
    b.append(static_cast<char>(modbus::kSelector1));
    b.append(static_cast<char>(kind));
    b.append(static_cast<char>(kind));
    // The high byte always goes out as 0x00 and the low byte as the count's low byte, so a read of
    // 60 words ends its header with 0x00 0x3C.
    appendWord(b, count & 0xFF);
    return b;
}

// A register request: the register, then a count (read) or a value (write).
QByteArray registerRequest(uint8_t station, uint8_t function, int address, int word) {
    QByteArray b = header(station, function, address);
    appendWord(b, word);
    return b;
}

} // namespace

// Bitwise reflected CRC: each byte is XORed into the low end, then eight right shifts, with 0xA001
// XORed in whenever a 1 falls out. With a count of zero the start value 0xFFFF comes back
// unchanged.
uint16_t ComputeCrc16(const uint8_t* bytes, qsizetype count) {
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = (crc & 1u) != 0;
            crc >>= 1;
            if (low) crc ^= 0xA001;
        }
    }
    return crc;
}

// Takes the bytes by value, so the CRC is appended to its own copy and that copy is returned.
QByteArray WithCrc(QByteArray bytes) {
    const uint16_t crc = ComputeCrc16(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
    return bytes;
}

bool CrcIsGood(const QByteArray& frame) {
    // Fewer than three bytes cannot hold one byte of content plus two CRC bytes, so such a frame
    // never passes.
    if (frame.size() < 3) return false;
    const uint16_t crc = ComputeCrc16(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size() - 2);
    return static_cast<uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[frame.size() - 1]) == (crc >> 8);
}

ModbusRequest ModbusBlockRead(uint8_t station, int address, int words) {
    // Answer: station, function, byte count, two bytes a word, then two CRC bytes, so 2 * words +
    // 5; 60 words expect 125 bytes.
    return {blockHeader(station, address, modbus::kBlockRead, words), 2 * words + 5};
}

ModbusRequest ModbusBlockWrite(uint8_t station, int address, const QByteArray& data) {
    // The answer echoes the first six bytes.
    return {blockHeader(station, address, modbus::kBlockWrite, static_cast<int>(data.size())) + data, 8};
}

ModbusRequest ModbusStoreCommand(uint8_t station) {
    // The answer is the echo.
    return {registerRequest(station, modbus::kWriteSingle, modbus::kStoreRegister, modbus::kStoreValue), 8};
}

ModbusRequest ModbusStoreStatus(uint8_t station) {
    // Asks for one register; the answer is station, function, byte count, one word and the CRC, 7
    // bytes.
    return {registerRequest(station, modbus::kReadHolding, modbus::kStoreRegister, 1), 7};
}

ModbusRequest ModbusTypeRead(uint8_t station) {
    return {registerRequest(station, modbus::kReadInput, modbus::kTypeRegister, modbus::kTypeRegisterCount),
            2 * modbus::kTypeRegisterCount + 5};
}

// Keeps the request's station and its function with the exception bit set, so function 0x12
// answers as 0x92; the request must hold at least two bytes.
QByteArray ModbusException(const QByteArray& request, uint8_t code) {
    QByteArray a;
    a.append(request.at(0));
    a.append(static_cast<char>(static_cast<uint8_t>(request.at(1)) | modbus::kExceptionFlag));
    a.append(static_cast<char>(code));
    return WithCrc(a);
}

int ModbusRequestLength(const QByteArray& head) {
    // With fewer than two bytes the function is not yet known, so 0 asks for more bytes rather
    // than giving up.
    if (head.size() < 2) return 0;
    switch (static_cast<uint8_t>(head.at(1))) {
    case modbus::kReadHolding:
    case modbus::kReadInput:
    case modbus::kWriteSingle:
        return 8;
    case modbus::kMemoryBlock:
        // The selector letter tells read from write; a write carries byte 9 data bytes.
        if (head.size() < modbus::kBlockHeaderLength) return 0;
        // Byte 6 is the first selector letter; a write is 10 header bytes, 2 CRC bytes and the
        // data count from byte 9, so 60 data bytes make 72.
        if (head.at(6) == modbus::kBlockWrite)
            return modbus::kBlockHeaderLength + 2 + static_cast<uint8_t>(head.at(9));
        // A read carries no data: header plus CRC, 12 bytes.
        return modbus::kBlockHeaderLength + 2;
    default:
        return -1;
    }
}

bool ModbusStoreDone(const QByteArray& answer) {
    // Looks only at the low byte of the status word, index 4 of the answer; the answer must
    // already be a whole read answer, since at() is not range-checked here.
    return static_cast<uint8_t>(answer.at(modbus::kReadDataOffset + 1)) == 0;
}

QByteArray ModbusTypeCode(const QByteArray& answer) {
    QByteArray code;
    for (int i = 0; i < modbus::kTypeRegisterCount; ++i)
        code.append(answer.at(modbus::kReadDataOffset + 2 * i + 1));
    return code;
}

} // namespace wnk
