#pragma once

#include <QByteArray>
#include <QString>

namespace wnk {

// A frame in words for the communication log: "station 1, block read, address
// 0x0358, count 20 words, CRC good". request: the program sent it (else it is
// an answer). A piece too short to tell is said to be incomplete.
QString DescribeModbusFrame(const QByteArray& frame, bool request);
QString DescribeOwnFrame(const QByteArray& frame, bool request);

// "exception 02 (illegal data address)" for a MODBUS exception answer with a
// good CRC; empty for any other frame.
QString ModbusExceptionText(const QByteArray& frame);

// True when the bytes end a whole frame: MODBUS with a good CRC, own protocol
// a whole answer or request with a good checksum.
bool FrameLooksWhole(const QByteArray& bytes, bool modbus, bool request);

} // namespace wnk
