#pragma once
// The note the engine sends the host after a transaction changed: 17 bytes, the kind and then the GUID of the
// row. The engine hands each note to the host's sink, which owns it from then on (the store server relays it
// to its clients). With no sink installed a note is dropped, as a post to window 0 would be.
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QByteArrayView>

#include "platform/core/Guid.h"

// The host window message that carried the note.
constexpr int wmTranAlterada = 1037;

// Kinds of note.
constexpr std::uint8_t ntTranSalva = 0;     // saved, or its fiscal state changed (GUID = Tran.UID)
constexpr std::uint8_t ntTranCancelada = 3; // cancelled (GUID = Tran.UID)
constexpr std::uint8_t ntInutilizacao = 4;  // a fiscal number voiding row was created (GUID = nfe_inut.UID)

struct TNotifTran {
    static constexpr int Tamanho = 17;

    std::uint8_t Tipo = 0;
    qz::Guid UID;

    // Byte 0 the kind, bytes 1 to 16 the GUID in its stored layout.
    QByteArray Bytes() const;
    // Exactly 17 bytes, else qz::GuidError.
    static TNotifTran DeBytes(QByteArrayView bytes);
};

using TNotifTranSink = std::function<void(std::unique_ptr<TNotifTran>)>;

// Installed by the host; an empty sink drops the notes. Thread-safe.
TNotifTranSink SetNotifTranSink(TNotifTranSink sink);
// Called on the thread that committed; a sink that throws is logged and ignored.
void EnviaNotifTran(std::unique_ptr<TNotifTran> nota);
