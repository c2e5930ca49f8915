/*
 * Routes each received reply to the handler registered for its letter and turns handler exceptions
 * into log text; also decodes setting acknowledgements and the battery-test record.
 */
#include "monitor/link/reply_dispatch.h"

#include "monitor/link/scheduler.h"

#include <exception>

namespace kalv::monitor {

void ReplyDispatcher::setHandler(char letter, ReplyHandler handler) {
    handlers_[letter] = std::move(handler);
}

std::optional<QString> ReplyDispatcher::DispatchReply(const Reply& reply) const {
    const auto it = handlers_.find(reply.ReplyCommand);
    // No handler, or an empty one, means the reply is dropped with no message.
    if (it == handlers_.end() || !it->second)
        return std::nullopt;
    try {
        it->second(reply);
    } catch (const std::exception& e) {
        return QStringLiteral("'%1' frame: %2")
            .arg(QString(QLatin1Char(reply.ReplyCommand)), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("'%1' frame could not be read.").arg(QLatin1Char(reply.ReplyCommand));
    }
    return std::nullopt;
}

std::optional<bool> SettingAck(const Reply& reply) {
    // Empty data reads as 0, which is neither answer, so it gives nullopt.
    const char answer = reply.ReplyData.isEmpty() ? 0 : reply.ReplyData.at(0);
    if (answer != '1' && answer != '0')
        return std::nullopt;
    return answer == '1';
}

std::optional<QString> HandleSettingAck(RequestSlot& s, const Reply& reply, const QString& now) {
    const std::optional<bool> accepted = SettingAck(reply);
    if (!accepted)
        return std::nullopt;
    const std::uint8_t kind = kindOfLetter(reply.ReplyCommand);
    // A command of that letter still waiting to be sent is newer than this answer.
    const bool answersHeldCommand = kind != KindIdle && s.RequestKind == kind && s.SendPending == 0;
    if (s.RequestKind == KindIdle || answersHeldCommand)
        returnToIdle(s);
    const QString text =
        *accepted ? QStringLiteral("Setting Sucess! <<---") : QStringLiteral("Setting Fail! <<---");
    return text + now;
}

QString HandleBattTestLoad(BatteryState& s, const Reply& reply, const QString& now) {
    // Data shorter than 18 characters is stored whole.
    s.BattTestSettings = reply.ReplyData.left(18);
    s.BattLoadPending = 0;
    return QStringLiteral("BattTest Test Load Sucess! <<---") + now;
}

} // namespace kalv::monitor
