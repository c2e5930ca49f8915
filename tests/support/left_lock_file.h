#pragma once
// A port's lock file as a run that was killed as root leaves it: no running
// program holds it, and the opener may not write it (read-only), so that the
// serial port library cannot take it over.
#include "tests/support/child_process.h"
#include "tests/support/without_root.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <sys/stat.h>

namespace kalv::test {

// Makes the lock file in a child that ends without removing it; false when
// it could not be made.
inline bool leaveUnwritableLockFile(const QString& lockName) {
    const bool made = runInChild(
                          [&](int) {
                              QLockFile left(lockName);
                              ::_exit(left.tryLock(0) ? 0 : 1);
                              return 1;
                          },
                          QDeadlineTimer(kHangMs))
                          .endedWell;
    return made && ::chmod(QFile::encodeName(lockName).constData(), 0444) == 0;
}

} // namespace kalv::test
