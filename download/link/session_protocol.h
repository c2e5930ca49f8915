#pragma once
// What a colon-record protocol tells its link session, and what the session
// reports to the page. A protocol is plain logic: each call takes what the
// link delivered (and the time) and returns SessionEffects.
//
//   class MyProtocol : public SessionProtocol {
//       SessionEffects Connected(std::uint32_t now) override; // queue the first request
//       SessionEffects LineReceived(std::span<const std::uint8_t> line,
//                                   std::uint32_t now) override; // parse, queue the next
//       SessionEffects IdlePass(std::uint32_t now) override;     // time-outs, periodic work
//       SessionEffects Stop(std::uint32_t now) override;         // the page's stop flag
//       SessionEffects LinkLost() override;                      // one message, finished
//   };
//
// Set `finished` to end the session once the queued bytes are out. A
// `question` is put to the user on the GUI thread while the worker waits (no
// idle pass runs meanwhile); its answer comes back through Answer().
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kalv::download {

// A message box for the user. blocksWorker: the worker waits until it is
// closed; otherwise the worker goes on at once.
struct SessionMessage {
    bool error = false;
    QString text;
    bool blocksWorker = true;
};

// A text for one of the page's controls, by the control's name.
struct SessionField {
    QString name;
    QString text;
};

// Rows for the page's result list: its new row count, when set, then the
// cells (one text a column) of the rows from firstRow on.
struct SessionRows {
    std::optional<std::size_t> rowCount;
    int firstRow = 0;
    std::vector<QStringList> cells;
};

// Why a session's link did not open.
enum class LinkFailure {
    SerialPort, // the COM port does not open
    Socket,     // no socket
    Connection, // TCP: no connection within the connection tests
};

struct SessionEffects {
    std::vector<std::uint8_t> toSend;      // frames and records to queue, each whole
    std::optional<std::uint32_t> reopenAt; // serial: close, reopen at this speed, then Reopened()
    std::optional<QString> question;       // Yes/No; answered through Answer()
    std::optional<int> progressRange;      // progress bar range 0..value
    std::optional<int> progressPosition;
    std::optional<QString> status; // status line
    std::vector<SessionRows> rows;
    std::vector<SessionField> fields;
    std::vector<SessionMessage> messages;
    bool finished = false; // the session ends once the queued bytes are out
};

class SessionProtocol {
public:
    virtual ~SessionProtocol() = default;
    // The link is open and the ring empty (TCP: the connect has only started).
    virtual SessionEffects Started(std::uint32_t) { return {}; }
    // The link carries data: serial at once, TCP once the connection is up.
    virtual SessionEffects Connected(std::uint32_t now) = 0;
    // True while received bytes go to RawByte instead of the line assembly.
    virtual bool WantsRawBytes() const { return false; }
    virtual SessionEffects RawByte(std::uint8_t, std::uint32_t) { return {}; }
    // One complete colon line (':' to LF).
    virtual SessionEffects LineReceived(std::span<const std::uint8_t> line, std::uint32_t now) = 0;
    // A pass with nothing received and nothing to send.
    virtual SessionEffects IdlePass(std::uint32_t now) = 0;
    // How long the wait after an idle pass may last when nothing arrives and
    // the page does nothing: until the next idle pass with work to do. At
    // least 1 ms; 1 by default, a pass every millisecond, as passes that are
    // counted need.
    virtual std::uint32_t IdleWaitMs(std::uint32_t /*now*/) const { return 1; }
    // The page set its stop flag (seen once).
    virtual SessionEffects Stop(std::uint32_t now) = 0;
    // The answer to the last question (No also when the page closes).
    virtual SessionEffects Answer(bool, std::uint32_t) { return {}; }
    // Serial: the port is open again at the speed asked for.
    virtual SessionEffects Reopened(std::uint32_t) { return {}; }
    // The link went away: the session ends at once.
    virtual SessionEffects LinkLost() = 0;
    // The box shown when the link does not open (the session ends after it).
    virtual QString NotOpenedText(LinkFailure failure) const;
    // What follows that box, once it is closed.
    virtual SessionEffects NotOpened(LinkFailure) { return {}; }
};

inline QString SessionProtocol::NotOpenedText(LinkFailure failure) const {
    switch (failure) {
    case LinkFailure::SerialPort:
        return QStringLiteral("Fail To Open The Serial Port.");
    case LinkFailure::Socket:
        return QStringLiteral("Fail To Open The Socket.");
    case LinkFailure::Connection:
        break;
    }
    return QStringLiteral("Cannot conneted Device.");
}

// Where a session's reports go (the page worker carries them to the GUI thread).
class SessionReporter {
public:
    virtual ~SessionReporter() = default;
    virtual void status(const QString& text) = 0;
    virtual void progressRange(int maximum) = 0;
    virtual void progressPosition(int position) = 0;
    virtual void rows(const SessionRows&) {}
    virtual void field(const QString& name, const QString& text) = 0;
    virtual void message(const SessionMessage& message) = 0;
    // Yes/No on the GUI thread; waits for the answer (No when the page closes).
    virtual bool ask(const QString& text) = 0;
};

} // namespace kalv::download
