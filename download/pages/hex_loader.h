#pragma once
// Reads an Intel HEX file into a firmware image.
//
// Every record is checked (':' start, hex digits only, the length its byte
// count asks for, the record checksum); data (00), extended segment (02) and
// extended linear (04) address records are applied, other types ignored. The
// file must hold at least one end-of-file record (01); records after it are
// read like the others, so that joined files load whole. One end-of-file byte
// (0x1A) as the last character but for line ends is passed over.
// Records wholly below the image base are skipped; one that straddles the base
// or reaches past the 512 KB window refuses the file. A refused file leaves
// the caller's image untouched. A file is read in bounded pieces, never held
// whole: only a line that spans two pieces is kept, at most one record long.
#include "download/pages/firmware_image.h"
#include "download/pages/image_file.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>

namespace kalv::download {

// Codes 0 to 3 are those of every image file (ImageLoadCode).
enum HexLoadCode : std::uint8_t {
    HexLoadOk = ImageLoadOk,
    HexPathEmpty = ImagePathEmpty,
    HexFileMissing = ImageFileMissing,
    HexFileNotOpen = ImageFileNotOpen,
    HexFileCorrupt = 4,
};

struct HexLoadResult {
    std::uint8_t code = HexLoadOk;
    // For HexFileCorrupt: the 1-based line that was refused; 0 when the end
    // record is missing.
    int line = 0;
};

// Loads the file at path; on success replaces image (its base is kept). The
// file is read as it is at each moment: one that shrinks, grows or is replaced
// while it loads gives one of the results above.
HexLoadResult LoadHexImage(const QString& path, FirmwareImage& image);

// The same for HEX text held in memory (the whole file).
HexLoadResult ParseHexImage(QByteArrayView text, FirmwareImage& image);

// HEX text that comes in pieces, cut anywhere: the result is that of
// ParseHexImage over the pieces joined. Both loads above run through it.
class HexImageReader {
public:
    explicit HexImageReader(std::uint32_t imageBase);
    ~HexImageReader();
    HexImageReader(const HexImageReader&) = delete;
    HexImageReader& operator=(const HexImageReader&) = delete;

    // Takes the next piece; false once the text is refused, so that the rest
    // need not be read.
    bool Add(QByteArrayView piece);
    // Ends the text (once): its result; on success the image replaces image.
    HexLoadResult Finish(FirmwareImage& image);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The line of the firmware page that reports a load: the size and CRC on success.
QString HexLoadText(const HexLoadResult& result, const FirmwareImage& image);

} // namespace kalv::download
