/*
 * Returns the acronym window's lines as fixed Latin-1 text, one entry per line in order: a
 * measurement list, a divider, an alarm list and a closing divider.
 */
#include "monitor/forms/history_acronyms.h"

namespace kalv::monitor {

QStringList historyAcronymLines() {
    // Each entry becomes one memo line exactly as written, with its blank entries and its leading
    // and trailing spaces, since the form joins them with newlines and nothing else.
    static const char* const kLines[] = {
        "        ( Measurement List )",
        "",
        " DC(V) : DC Output Voltage",
        " LC(A)  : DC Load Current",
        " BC(A)  : Battery Current",
        " BT(C)  : Battery Temperature",
        " BL1(V) : Battery Left1 Voltage",
        " BR1(V) : Battery Right1 Voltage",
        " BL2(V) : Battery Left2 Voltage",
        " BR2(V) : Battery Right2 Voltage",
        "------------------------------------------",
        "           ( Alarm List )",
        "",
        " AF : AC Input Fail",
        " OV : DC High Voltage",
        " UV : DC Low Voltage",
        " BE :  Battery Low Voltage",
        " BR1 : Battry1 Breaker Open",
        " BF1 : LVD1 Open",
        " BR2 : Battry2 Breaker Open",
        " BF2 : LVD2 Open",
        " U1~4 : Unit1~4 Fail",
        " DN : DC Breaker Open ",
        " BP :  Battery Temp. Sensor Fail",
        " RP :  Rack Temp. Sensor Fail",
        " R1 : Battery Right1 Fail ",
        " L1 : Battery Left1 Fail ",
        " R2 : Battery Right2 Fail ",
        " L2 : Battery Left2 Fail ",
        " CMU : Alarm B'd Communication Fail",
        " DCH : Battery Discharge Fail",
        " cfg : Shelf Configuration Fail",
        " AFU : AC#1 (Upper) Voltage Fail",
        " AFL : AC#2 (Lower) Voltage Fail",
        " B1HT : Battery1 High Temp.",
        " B1LT : Battery1 Low Temp.",
        " B2HT : Battery2 High Temp.",
        " B2LT : Battery2 Low Temp.",
        "",
        "------------------------------------------",
        "       ",
    };
    QStringList lines;
    // fromLatin1 maps each byte to one character; the entries are plain ASCII, so the text comes
    // out unchanged.
    for (const char* line : kLines)
        lines.append(QString::fromLatin1(line));
    return lines;
}

} // namespace kalv::monitor
