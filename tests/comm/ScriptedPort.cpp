/*
 * Plays the far end of a serial line on a virtual clock. Each write records its bytes and time,
 * then schedules the next queued reply one byte every byteUs after its delay; arriveAt adds bytes
 * tied to no write. bytesWaiting and readAll see only bytes whose time has come, so the clock must
 * advance to make them readable.
 */
#include "ScriptedPort.h"

#include "comm/ModbusLink.h"

#include <algorithm>

namespace wnk::test {

void ScriptedPort::schedule(qint64 firstUs, const QByteArray& bytes, qint64 byteUs) {
    for (qsizetype i = 0; i < bytes.size(); ++i) pending_.push_back({firstUs + i * byteUs, bytes[i]});
    // The stable sort keeps bytes due at the same time in the order they were scheduled.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.atUs < b.atUs; });
}

void ScriptedPort::arriveAt(qint64 atUs, const QByteArray& bytes, qint64 byteUs) {
    schedule(atUs, bytes, byteUs);
}

bool ScriptedPort::open() {
    if (failOpen) return false;
    ++opens;
    open_ = true;
    return true;
}

void ScriptedPort::write(const QByteArray& bytes) {
    const qint64 now = clock_.nowUs();
    writes.append({now, bytes});
    if (replies_.empty()) return;
    const Reply r = replies_.front();
    replies_.pop_front();
    schedule(now + r.delayUs, r.bytes, r.byteUs);
}

int ScriptedPort::bytesWaiting() {
    const qint64 now = clock_.nowUs();
    return static_cast<int>(
        std::count_if(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.atUs <= now; }));
}

QByteArray ScriptedPort::readAll() {
    const qint64 now = clock_.nowUs();
    QByteArray out;
    // Stops at the first byte still due later, relying on the time order.
    while (!pending_.empty() && pending_.front().atUs <= now) {
        out.append(pending_.front().byte);
        pending_.pop_front();
    }
    return out;
}

QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

} // namespace wnk::test
