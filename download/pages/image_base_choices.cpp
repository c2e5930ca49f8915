/*
 * Decides what the firmware page offers for a given flash base, and converts description|pattern
 * filters into the Qt file dialog's syntax. ImageBaseChoicesFor has three rows: 0x2000, 0x10000,
 * and a default that serves every other base. IdleModeRadios picks one link's radio states from a
 * row. DialogFileFilter rewrites a row's fileFilter one pair at a time.
 */
#include "download/pages/image_base_choices.h"

#include "download/pages/firmware_image.h"

#include <QStringList>

namespace kalv::download {

namespace {

// The radios offered, their checks left as they are.
constexpr ModeRadioStates offered(bool bootRequest, bool application) {
    // Both checks stay nullopt, so whatever the user last checked survives.
    return {bootRequest, application, std::nullopt, std::nullopt};
}

// One mode alone offered, and checked.
constexpr ModeRadioStates onlyMode(bool bootRequest) {
    // For example, onlyMode(false) gives {false, true, false, true}: the boot-request radio is
    // disabled and unchecked, and the application radio is enabled and checked.
    return {bootRequest, !bootRequest, bootRequest, !bootRequest};
}

} // namespace

ImageBaseChoices ImageBaseChoicesFor(std::uint32_t imageBase) {
    switch (imageBase) {
    case 0x2000:
        // Only the boot-loader's request is offered, on both links.
        return {.binaryFile = false,
                .fileFilter = kHexFileFilter,
                .bootRequestAfterLoad = true,
                .idleSerial = offered(true, false),
                .idleLan = onlyMode(true),
                .waitForRequestCaption = false};
    case 0x10000:
        return {.binaryFile = true,
                .fileFilter = kBinFileFilter,
                .bootRequestAfterLoad = false,
                .idleSerial = offered(false, true),
                .idleLan = onlyMode(false),
                .waitForRequestCaption = false};
    default:
        // Both modes on the serial link, the application mode alone over TCP.
        return {.binaryFile = false,
                .fileFilter = kHexFileFilter,
                .bootRequestAfterLoad = false,
                .idleSerial = offered(true, true),
                .idleLan = onlyMode(false),
                .waitForRequestCaption = imageBase == kImageBase};
    }
}

const ModeRadioStates& IdleModeRadios(const ImageBaseChoices& choices, bool lanMode) {
    return lanMode ? choices.idleLan : choices.idleSerial;
}

QString DialogFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // "Intel HEX File (*.hex)|*.hex||" splits into four parts. Pair 0 already names "(*.hex)" and
    // is kept as it is. At i = 2 the empty description stops the loop. A trailing part without a
    // partner is never read.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        if (description.isEmpty())
            break; // the closing "||"
        QString patterns = parts[i + 1];
        // A ';' becomes a blank, so "*.hex;*.ihx" turns into "*.hex *.ihx". This is the form both
        // the dialog and the contains() check use.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString named = QLatin1Char('(') + patterns + QLatin1Char(')');
        entries << (description.contains(named) ? description
                                                : description + QLatin1Char(' ') + named);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace kalv::download
