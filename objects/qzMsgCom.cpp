/*
 * A single table ties each event id to its name, payload kind and block size, and the lookups, the
 * copy and the debug lines all read it, so an id without a row counts as carrying no data.
 * EnviaMsg takes ownership of a payload and passes it to the one process-wide poster that
 * SetPostaMsg installs, or frees it when there is no window or no poster.
 */
#include "objects/qzMsgCom.h"

#include <mutex>
#include <utility>

#include "base/qzDebugLog.h"

namespace {

struct TInfoMsg {
    int Id;
    const char *Nome;
    TTipoDadoMsg Tipo;
    int Tamanho;
};

// Tamanho matters only in tdmBloco rows, because TamDadoMsg answers 0 for the other kinds. An
// event added without a row would lose its payload in CopiaDadoMsg.
constexpr TInfoMsg Mensagens[] = {
    {qzmc_AtualizaObj, "qzmc_AtualizaObj", tdmObjeto, 0},
    {qzmc_NovoObj, "qzmc_NovoObj", tdmObjeto, 0},
    {qzmc_DestroiObj, "qzmc_DestroiObj", tdmBloco, 55},
    {qzmc_ServidorDesativado, "qzmc_ServidorDesativado", tdmNenhum, 0},
    {qzmc_ShutDown, "qzmc_ShutDown", tdmBloco, 3},
    {qzmc_TransfArqEv, "qzmc_TransfArqEv", tdmBloco, 0},
    {qzmc_ChatEv, "qzmc_ChatEv", tdmObjeto, 0},
    {qzmc_AbriuFechouCaixa, "qzmc_AbriuFechouCaixa", tdmNenhum, 0},
    {qzmc_ObtemProcesso, "qzmc_ObtemProcesso", tdmBloco, 10},
    {qzmc_FinalizaProcesso, "qzmc_FinalizaProcesso", tdmBloco, 6},
    {qzmc_SiteBloqueado, "qzmc_SiteBloqueado", tdmObjeto, 0},
    {qzmc_SuporeRemEv, "qzmc_SuporeRemEv", tdmBloco, 4},
    {qzmc_HorarioEv, "qzmc_HorarioEv", tdmBloco, 8},
    {qzmc_CapturaTela, "qzmc_CapturaTela", tdmBloco, 6},
    {qzmc_Tela, "qzmc_Tela", tdmObjeto, 0},
    {qzmc_MonitorOnOffEv, "qzmc_MonitorOnOffEv", tdmBloco, 4},
    {qzmc_NFEUpdatedEv, "qzmc_NFEUpdatedEv", tdmBloco, 17},
    {qzmc_NFConfigUpdatedEv, "qzmc_NFConfigUpdatedEv", tdmNenhum, 0},
    {qzmc_InstalaDependEv, "qzmc_InstalaDependEv", tdmBloco, 108},
    {qzmc_TableUpdatedEv, "qzmc_TableUpdatedEv", tdmBloco, 1},
};

const TInfoMsg *Info(int Msg) {
    for (const auto &m : Mensagens)
        if (m.Id == Msg) return &m;
    return nullptr;
}

std::mutex mutexPosta;
// A function-local static is built on first use, so a poster can be installed even during static
// initialization. Callers must hold mutexPosta.
TPostaMsgFunc &Posta() {
    static TPostaMsgFunc posta;
    return posta;
}

std::uintptr_t Endereco(const TDadoMsg &Dado) {
    if (const auto *s = std::get_if<std::unique_ptr<qz::MemoryStream>>(&Dado))
        return reinterpret_cast<std::uintptr_t>(s->get());
    if (const auto *b = std::get_if<QByteArray>(&Dado))
        return reinterpret_cast<std::uintptr_t>(b->constData());
    return 0;
}

} // namespace

QString NomeMsg(int Msg) {
    if (const TInfoMsg *m = Info(Msg)) return QString::fromLatin1(m->Nome);
    return QStringLiteral("MsgID: ") + QString::number(Msg);
}

TTipoDadoMsg TipoDadoMsg(int Msg) {
    const TInfoMsg *m = Info(Msg);
    return m ? m->Tipo : tdmNenhum;
}

int TamDadoMsg(int Msg) {
    const TInfoMsg *m = Info(Msg);
    return m && m->Tipo == tdmBloco ? m->Tamanho : 0;
}

void LiberaDadoMsg(int, TDadoMsg &Dado) {
    try {
        Dado = std::monostate();
    } catch (...) {
    }
}

// The table decides the form of the copy, not what Dado holds: a mismatch gives an empty stream or
// a zeroed block. For qzmc_ShutDown (3 bytes), a 2-byte source gains one zero and a 5-byte source
// keeps its first three.
TDadoMsg CopiaDadoMsg(int Msg, const TDadoMsg &Dado) {
    switch (TipoDadoMsg(Msg)) {
    case tdmObjeto:
        if (const auto *s = std::get_if<std::unique_ptr<qz::MemoryStream>>(&Dado); s && *s)
            return std::make_unique<qz::MemoryStream>((*s)->data());
        return std::make_unique<qz::MemoryStream>();
    case tdmBloco: {
        QByteArray bloco(TamDadoMsg(Msg), '\0');
        if (const auto *b = std::get_if<QByteArray>(&Dado))
            std::copy_n(b->constData(), std::min(b->size(), bloco.size()), bloco.data());
        return bloco;
    }
    case tdmNenhum:
        break;
    }
    return std::monostate();
}

// Hands back the previous poster, so the caller can put it back later.
TPostaMsgFunc SetPostaMsg(TPostaMsgFunc posta) {
    std::lock_guard lock(mutexPosta);
    return std::exchange(Posta(), std::move(posta));
}

void EnviaMsg(TJanelaMsg H, int Msg, std::uintptr_t WParam, TDadoMsg Dado) {
    if (H == 0) {
        LogDebug(QStringLiteral("qzMsgCom.EnviaMsg - H: 0 - Msg: ") + NomeMsg(Msg));
        LiberaDadoMsg(Msg, Dado);
        return;
    }
    LogDebug(QStringLiteral("qzMsgCom.EnviaMsg - H: %1 - Msg: %2 - WParam: %3 - LParam: %4")
                 .arg(H)
                 .arg(NomeMsg(Msg))
                 .arg(WParam)
                 .arg(Endereco(Dado)));
    TPostaMsgFunc posta;
    {
        // The lock covers only the copy. The poster runs outside it, so one that calls EnviaMsg or
        // SetPostaMsg itself does not deadlock on this non-recursive mutex.
        std::lock_guard lock(mutexPosta);
        posta = Posta();
    }
    if (!posta) {
        LogDebug(QStringLiteral("qzMsgCom.EnviaMsg - nenhuma janela de eventos instalada; ") + NomeMsg(Msg) +
                 QStringLiteral(" descartada"));
        LiberaDadoMsg(Msg, Dado);
        return;
    }
    posta(H, Msg, WParam, std::move(Dado));
}
