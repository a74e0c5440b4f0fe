/*
 * Creates the raw pseudo-terminal pair behind the simulated serial device. open allocates the
 * master, grants and unlocks it, opens the slave by its name and puts both ends into raw mode. A
 * failing step stores its errno text in error_ and returns false; descriptors already opened stay
 * open until the destructor closes them.
 */
#include "sim/PtyLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace wnk::sim {

namespace {

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver; cfmakeraw leaves both
    // bits as they were, so they are set here.
    t.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

PtyLine::~PtyLine() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool PtyLine::open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error_ = systemError("posix_openpt");
        return false;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error_ = systemError("grantpt/unlockpt");
        return false;
    }
    const char* name = ptsname(master_);
    if (!name) {
        error_ = systemError("ptsname");
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error_ = systemError("open slave");
        return false;
    }
    // Binary bytes both ways: no echo, no line editing, no newline translation.
    if (!makeRaw(slave_) || !makeRaw(master_)) {
        error_ = systemError("tcsetattr");
        return false;
    }
    return true;
}

} // namespace wnk::sim
