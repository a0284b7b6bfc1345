#pragma once
// The numbered events the store server sends to its clients, the kind and size of the data each one carries,
// and the routines that post, copy and free that data.
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include <QByteArray>
#include <QString>

#include "platform/core/ByteStream.h"

constexpr int qzmc_AtualizaObj = 11025;
constexpr int qzmc_NovoObj = 11026;
constexpr int qzmc_DestroiObj = 11027;
constexpr int qzmc_ServidorDesativado = 11028;
constexpr int qzmc_ShutDown = 11030;
constexpr int qzmc_TransfArqEv = 11031;
constexpr int qzmc_ChatEv = 11032;
constexpr int qzmc_AbriuFechouCaixa = 11033;
constexpr int qzmc_ObtemProcesso = 11034;
constexpr int qzmc_FinalizaProcesso = 11035;
constexpr int qzmc_SiteBloqueado = 11036;
constexpr int qzmc_SuporeRemEv = 11037;
constexpr int qzmc_HorarioEv = 11039;
constexpr int qzmc_CapturaTela = 11040;
constexpr int qzmc_Tela = 11041;
constexpr int qzmc_MonitorOnOffEv = 11042;
constexpr int qzmc_NFEUpdatedEv = 11043;
constexpr int qzmc_NFConfigUpdatedEv = 11044;
constexpr int qzmc_InstalaDependEv = 11045;
constexpr int qzmc_TableUpdatedEv = 11046;

enum TTipoDadoMsg : std::uint8_t { tdmNenhum, tdmObjeto, tdmBloco };

// The payload of an event: nothing, a memory stream (object) or a raw block. Whoever holds it owns it.
using TDadoMsg = std::variant<std::monostate, std::unique_ptr<qz::MemoryStream>, QByteArray>;

// The name in the table, or "MsgID: " + id.
QString NomeMsg(int Msg);
// tdmNenhum for ids outside the table.
TTipoDadoMsg TipoDadoMsg(int Msg);
// The block size; 0 for objects, none and ids outside the table.
int TamDadoMsg(int Msg);

// Frees the payload (kept for the callers that name the step; the payload frees itself too).
void LiberaDadoMsg(int Msg, TDadoMsg &Dado);
// A payload of its own for a further receiver: a new stream with the same bytes, or a block of exactly
// TamDadoMsg bytes (a shorter source is zero-filled, a longer one cut), nothing for none.
TDadoMsg CopiaDadoMsg(int Msg, const TDadoMsg &Dado);

// Window handles of the user interface that receive events; 0 is no window.
using TJanelaMsg = std::uintptr_t;
// How a message reaches a window; the user-interface layer installs it. It owns the payload from then on.
using TPostaMsgFunc = std::function<void(TJanelaMsg H, int Msg, std::uintptr_t WParam, TDadoMsg Dado)>;
TPostaMsgFunc SetPostaMsg(TPostaMsgFunc posta);

// Writes the debug line and posts the message; to window 0 (or while no poster is installed) it frees the
// payload.
void EnviaMsg(TJanelaMsg H, int Msg, std::uintptr_t WParam, TDadoMsg Dado);
