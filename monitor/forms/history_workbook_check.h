#pragma once
// Whether a written workbook is whole. The workbook library does not report
// a failed write of its own temporary data: a cut-short part then goes into
// a zip container that is itself whole. So the container is read back: its
// end record and directory must span the file, each part must unpack to the
// size and checksum the directory gives, and each XML part must end by
// closing its root element. The value of each number cell of a sheet must be
// a number as XML writes it, which a writer's locale may spoil ("0,5").
#include <QByteArray>
#include <QString>
#include <optional>

namespace kalv::monitor {

// Why the bytes are not a whole workbook; nullopt when they are.
std::optional<QString> workbookFault(const QByteArray& workbook);

} // namespace kalv::monitor
