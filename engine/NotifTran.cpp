/*
 * Packs transaction notes to and from their 17 bytes and passes each to the receiver the host
 * installed. Ownership moves with the pointer: the receiver gets it, or the note is freed here
 * when there is none.
 */
#include "engine/NotifTran.h"

#include <utility>

#include "base/qzDebugLog.h"
#include "engine/GlobalSink.h"

namespace {

qz::engine::GlobalSink<TNotifTranSink> &sinkNotas() {
    // Built on first use, so a host may install its sink even during static initialization.
    static qz::engine::GlobalSink<TNotifTranSink> s;
    return s;
}

} // namespace

QByteArray TNotifTran::Bytes() const {
    QByteArray b;
    b.reserve(Tamanho);
    b.append(char(Tipo));
    b.append(UID.toBytes());
    return b;
}

TNotifTran TNotifTran::DeBytes(QByteArrayView bytes) {
    // Checked before any indexing, so a short or long message never yields a partial note.
    if (bytes.size() != Tamanho)
        throw qz::GuidError(QStringLiteral("Notificação de transação com %1 bytes (esperados 17)")
                                .arg(bytes.size())
                                .toStdString());
    TNotifTran n;
    n.Tipo = std::uint8_t(bytes[0]);
    n.UID = qz::Guid::fromBytes(bytes.sliced(1));
    return n;
}

TNotifTranSink SetNotifTranSink(TNotifTranSink sink) {
    return sinkNotas().replace(std::move(sink));
}

void EnviaNotifTran(std::unique_ptr<TNotifTran> nota) {
    if (!nota) return;
    // This shared pointer keeps the receiver alive through the call, even if another thread
    // replaces it meanwhile.
    const std::shared_ptr<const TNotifTranSink> sink = sinkNotas().current();
    if (!sink) {
        LogDebug(QStringLiteral("TDM.NotificaHost - H: 0 - Tipo: %1 - UID: %2")
                     .arg(nota->Tipo)
                     .arg(nota->UID.toString()));
        return;
    }
    try {
        (*sink)(std::move(nota));
    } catch (const std::exception &e) {
        LogException(nullptr, QStringLiteral("TDM.NotificaHost"), e);
    }
}
