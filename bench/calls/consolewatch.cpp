#include "consolewatch.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace talmor::e2e {

long ResidentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

int OpenDescriptors() {
    const QDir fds("/proc/self/fd");
    if (!fds.exists()) {
        return -1;
    }
    // The listing's own descriptor is closed again by the time it returns.
    return static_cast<int>(
        fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

std::optional<QJsonObject> ConsoleWatch::activeConsole(uint32_t operatorId) {
    const auto consoles = control_.get("/api/consoles");
    for (const QJsonValue& entry : consoles ? consoles->array() : QJsonArray()) {
        const QJsonObject console = entry.toObject();
        if (console.value("operator").toInt() == static_cast<int>(operatorId) &&
            console.value("state").toString() == "active") {
            return console;
        }
    }
    return std::nullopt;
}

int ConsoleWatch::unacknowledged(uint32_t operatorId) {
    const auto console = activeConsole(operatorId);
    return console ? console->value("unacknowledged").toInt() : -1;
}

bool ConsoleWatch::settled(uint32_t operatorId) {
    const auto console = activeConsole(operatorId);
    return console && console->value("ready").toBool() &&
           console->value("unacknowledged").toInt() == 0;
}

std::optional<InjectedCalls> ConsoleWatch::inject(int category, int count) {
    const auto answer = control_.post(
        QString("/api/calls/inject?category=%1&user=2001&count=%2").arg(category).arg(count));
    if (!answer) {
        return std::nullopt;
    }
    return InjectedCalls{static_cast<uint32_t>(answer->object().value("callId").toInteger()),
                         static_cast<uint32_t>(answer->object().value("lastCallId").toInteger())};
}

} // namespace talmor::e2e
