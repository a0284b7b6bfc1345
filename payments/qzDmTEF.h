#pragma once
// The only writer of the TEF client's requests and reader of its responses: one instance per request or
// reading.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "payments/TefPendencias.h"
#include "payments/TefRequest.h"
#include "payments/TefResponse.h"
#include "platform/core/Currency.h"

namespace qz::db {
class Database;
}

// What the TEF client is told about this program (716-000 to 738-000); kept as settings, these are the
// defaults.
struct TefIdentificacao {
    QString EmpresaCRT = QStringLiteral("Qel"), EmpresaADM = QStringLiteral("Pellum"),
            EmpresaCNC = QStringLiteral("QEL");
    QString SistemaCRT = QStringLiteral("PELLUM"), SistemaADM = QStringLiteral("VuzUruzi"),
            SistemaCNC = QStringLiteral("Pellum");
    QString VersaoCRT = QStringLiteral("C459"), VersaoADM = QStringLiteral("C399"),
            VersaoCNC = QStringLiteral("215");
    QString LayoutCNC = QStringLiteral("C399"), LayoutCNF = QStringLiteral("219");
    QString RegCertCRT, RegCert = QStringLiteral("R7KW2MQ9XT4PZ8NV");
};

class TdmTEF {
public:
    // iStatus of a response that cannot be recorded (no status, no acquirer or no control code).
    static constexpr int kRespostaInvalida = -1;
    // TEF_Tran.StatusCNF.
    enum { CnfPendente = 0, CnfConfirmada = 1, CnfDesfeita = 2 };

    // aPastaCopias is the folder beside the program where "TranTef" keeps the copies of requests and
    // responses.
    TdmTEF(qz::db::Database &aDb, const QString &aPastaCopias, TefIdentificacao aIdent = {});

    void geraVenda(std::uint32_t aID, int aTipoCartao, int aMoeda, int aTipoValor, qz::Currency aValor,
                   const QString &sVersaoLayout, const QString &sSistema, const QString &sVersaoSistema,
                   const QString &sRegCert, const QString &sEmpresa);
    void geraADM();
    void geraCanc(int aIndiceRede, const QString &sData, qz::Currency aValor, const QString &sHora,
                  const QString &sNSU);
    // An approved cancellation made in the client's administrative mode (730-000 = 51), just recorded as
    // the row aIdTEF, is bound to its sale by the cashier (the sale-binding dialog); empty: not bound.
    static std::function<void(std::int64_t aIdTEF)> &VinculaCancelamentoADM();
    // False when there is no complete response yet (the file is left for the next look). Every answered
    // operation is confirmed at once, except an approved one of a sale (Tran given), which waits for
    // confirma() once the sale is stored.
    bool verArq(const QString &Tran, std::int64_t idTEF, const QString &PagEspecie);
    // A response left in the response folder (a crash, a cancelled wait) is read before anything else,
    // with the sale and line noted for its identification; never deleted unread. True when there was one.
    bool leRespostaDeixada();
    // The next ADM or CNC notes this (with its own identification) before its request is written.
    void anotaProximo(const TefPendencia &aPendencia) { m_anotar = aPendencia; }
    // How long a new request waits for the client to take the one before it (then replaces it).
    void setEsperaRequisicaoMs(int aMs) { m_esperaMs = aMs; }
    // The identification of the last request written.
    std::uint32_t idRequisicao() const { return m_idRequisicao; }
    // This PC's operations that wait on a sale.
    TefPendencias pendencias() const;
    // The confirmation of a row still waiting for it; false when it was not waiting.
    bool confirma(std::int64_t aIdTran);

    int iStatus = 0;
    QString sMensagem;
    // ID in TEF_Tran of the row the last reading appended; 0 when none.
    std::int64_t idGravado = 0;

    // The response folder of the store's settings (checked as every request checks it).
    QString pastaRespostas();
    QString pastaReq() const { return m_arqReq; }
    QString pastaResp() const { return m_arqResp; }

private:
    void abreConfig();
    void ApagaRetorno();
    void gravaRequisicao(std::uint32_t aId, bool aCopia);
    void aguardaRequisicaoAnterior();
    void geraCNF(std::uint32_t aId, const QString &aRede, const QString &aControle);
    std::int64_t linhaDaIdentificacao(const qz::payments::TefResponse &aResp);
    void marcaCnf(std::int64_t aIdTran, int aStatus);
    std::int64_t gravaTran(const qz::payments::TefResponse &aResp, const QString &aTran,
                           const QString &aPagEspecie, int aS);
    void gravaCanc(const qz::payments::TefResponse &aResp, std::int64_t aIdTEF, int aS);
    void salvaCopia(const qz::payments::TefResponse &aResp, int aS);
    QString pastaTranTef() const;

    qz::db::Database &m_db;
    QString m_pastaCopias;
    TefIdentificacao m_ident;
    QString m_arqReq, m_arqResp, m_layout;
    qz::payments::TefRequest mArq;
    std::optional<TefPendencia> m_anotar;
    std::uint32_t m_idRequisicao = 0;
    int m_esperaMs = 3000;
};
