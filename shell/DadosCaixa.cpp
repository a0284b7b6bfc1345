// The main data module's cash-register actions: the open-register state, opening, closing and reopening
// through the store server, the closing report, e-mail and CSV, the register ranges of the cash screen and
// the running balance per payment means.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "base/qzDebugLog.h"
#include "cloud/qzMetrics.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/qzBaseArquivos.h"
#include "objects/qzCaixas.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/CodePage.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace {

// Passed to ImpressoraOk, GetImpressora and GetImpSerial in GeraRelCaixa: the value has to be the
// same in the three calls, or the printer that was checked would not be the one printed to.
constexpr int TipoDocRelCaixa = 8;

// A step after the close was sent: the close stands, so an empty slot is only noted.
template <typename F> bool disponivel(const F &aSlot, const char *aNome) {
    if (aSlot) return true;
    LogDebugClass(QStringLiteral("TDados"),
                  QStringLiteral("%1 - ainda não disponível").arg(QLatin1String(aNome)));
    return false;
}

// What a posting locks when it writes the cash chain: a sale from another terminal cannot slip in between.
QStringList tabelasSaldoEsp() {
    // Shared by getSaldoAntEsp and updateSaldoAnt, so that the reading and the writing side lock
    // the same set.
    return {QStringLiteral("Caixa"), QStringLiteral("Tran"), QStringLiteral("PagEspecies")};
}

} // namespace

void TDados::RefreshCaixaAberto() {
    qz::db::Table &t = Tab().tbCaixa;
    // The key is looked up in whatever index is current, since none is set here. Methods below
    // that switch the index of tbCaixa take a ViewGuard first; new code that does so must as well,
    // or this search would run on the wrong column.
    if (t.findKey({true})) {
        Estado.AberturaCaixa = t.field(QStringLiteral("Abertura")).asDateTime();
        Estado.CaixaAberto = t.field(QStringLiteral("ID")).asInt();
        Estado.CaixaAuto = t.field(QStringLiteral("Auto")).asBool();
        Estado.CaixaNaoAuto = !Estado.CaixaAuto;
    } else {
        Estado.AberturaCaixa = qz::DateTime();
        // The other methods test for `< 1`, so -1 counts as closed just as 0 would.
        Estado.CaixaAberto = -1;
        Estado.CaixaAuto = false;
        Estado.CaixaNaoAuto = false;
    }
    // The hook and the forms come after Estado is complete, so that they read the new state and
    // not a half-filled one.
    Chama(Ganchos.RefreshCaixaAberto, "RefreshCaixaAberto");
    AvisaTodosForms();
}

// Tells whether the register is still closed after the user had a chance to open it. With
// CaixaAberto at -1 the user is asked; if register 12 gets opened, AbreCaixa refreshes Estado and
// the result is false. Callers stop on true.
bool TDados::CaixaFechado() {
    if (Estado.CaixaAberto < 1) {
        MsgInfo(
            QStringLiteral("O caixa está fechado. É necessário abrir o caixa para executar essa operação."),
            true);
        AbreCaixa();
    }
    return Estado.CaixaAberto < 1;
}

// Does nothing when a register is open. The balance from SaldoInicialCx goes to the dialog, and
// the same variable is then sent to the server; a cancelled dialog leaves the state as it was.
void TDados::AbreCaixa() {
    if (Estado.CaixaAberto >= 1) return;
    qz::Currency saldo = SaldoInicialCx();
    if (!Dialogo(DialogosDados().TFrmAbrirCaixa_Abrir, "TFrmAbrirCaixa.Abrir")(saldo)) return;
    FCM->AbrirCaixa(saldo, 0);
    TMetrics::Instance().FeatureUsed(QStringLiteral("feCX_open"));
    RefreshCaixaAberto();
}

// Uses the same server call as AbreCaixa, but with the number of an existing register where
// AbreCaixa sends 0, and with a zero balance. Estado is not refreshed in this method.
void TDados::ReAbreCaixa(std::int32_t aCaixa) {
    FCM->AbrirCaixa(qz::Currency(), std::uint32_t(aCaixa));
}

// The opening balance is zero unless the configuration says that the balance is carried over.
qz::Currency TDados::SaldoInicialCx() {
    if (!ConfigGlobal().ManterSaldoCaixa) return qz::Currency();
    return DmCaixa().SaldoCarregado(0);
}

bool TDados::EditaSaldoInicialCx(qz::Currency aSaldo) {
    if (Estado.CaixaAberto < 1) return false;
    return DmCaixa().EditaSaldoInicial(Estado.CaixaAberto, aSaldo);
}

// Runs in three stages: checks and questions that can still stop the close, the close itself, then
// the notes, report, e-mail and CSV. An exception in the last stage does not take the close back,
// so nothing that may refuse belongs after FecharCaixa.
void TDados::FechaCaixa() {
    // Kept in a local because a refresh of Estado during the close can replace CaixaAberto, while
    // the steps below still need the number of the register being closed.
    const std::int32_t id = Estado.CaixaAberto;
    TDialogosDados &d = DialogosDados();
    // The checks are made here; the dialogs tell the user why the register stays open.
    if (TemVendaHomo()) {
        const TCancelarHomMsg msg{
            QStringLiteral("Cancelar transação feita em modo homologação."),
            QStringLiteral("Existe uma transação feita em modo homologação."),
            QStringLiteral("Toda transação feita em modo homologação precisa ser cancelada."),
            QStringLiteral("Cancele a venda realizada para poder fechar o Caixa.")};
        if (Dialogo(d.TFrmNFCeCancelarHomo_ExisteVendaHomo, "TFrmNFCeCancelarHomo.ExisteVendaHomo")(msg))
            return;
    }
    // Here the dialog has the last word: true keeps the register open, false lets the close go on
    // although rejected entries were found.
    if (TemInutRej() && Dialogo(d.TFrmInutRejeitada_ExisteRejInut, "TFrmInutRejeitada.ExisteRejInut")())
        return;

    // When PedirSaldoF is off these stay at zero and empty: the close is sent with a zero balance
    // and the register row is not edited below.
    qz::Currency saldo;
    QString obs;
    QString idLoja;
    if (ConfigGlobal().PedirSaldoF) {
        if (!Dialogo(d.TFrmFecharCaixa_Fechar, "TFrmFecharCaixa.Fechar")(saldo, obs, idLoja)) return;
    } else if (!PerguntaSim(QStringLiteral("Deseja realmente fechar o caixa atual?"))) {
        return;
    }
    FCM->FecharCaixa(id, saldo);
    TMetrics::Instance().FeatureUsed(QStringLiteral("feCX_close"));

    qz::db::Table &t = Tab().tbCaixa;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("IID"));
    // Remembered because the report step further down reads the same row and must not do so when
    // the search failed.
    const bool achou = t.findKey({id});
    // Both fields are written as soon as one has text, so a note without an IDLivre also stores an
    // empty IDLivre.
    if (achou && (!obs.isEmpty() || !idLoja.isEmpty())) {
        t.edit();
        try {
            t.field(QStringLiteral("Obs")).setString(obs);
            t.field(QStringLiteral("IDLivre")).setString(idLoja);
            t.post();
        } catch (...) {
            // Takes the shared table out of edit mode before the error goes on, so that it is not
            // left with a half-made change.
            t.cancel();
            throw;
        }
    }
    // The report needs the row to show the register as closed; if it still reads as open, the
    // report is skipped and the e-mail and CSV steps go on.
    if (ConfigGlobal().RelCaixaAuto && achou && !t.field(QStringLiteral("Aberto")).asBool() &&
        disponivel(d.TdmCaixa_Processa, "TdmCaixa.Processa")) {
        // Processa gets the register's number and runs first, as GeraRelCaixa takes no number and
        // reads its range from TdmCaixa.
        d.TdmCaixa_Processa(id);
        GeraRelCaixa(false);
    }
    if (disponivel(d.TdmCaixa_GeraEmailFechamento, "TdmCaixa.GeraEmailFechamento"))
        d.TdmCaixa_GeraEmailFechamento();
    if (disponivel(d.TdmCaixa_ExpCSV, "TdmCaixa.tConfig") && d.TdmCaixa_ExpCSV() &&
        disponivel(d.TdmCaixa_exportaSH, "TdmCaixa.exportaSH") &&
        disponivel(d.TdmCaixa_getUltCaixa, "TdmCaixa.getUltCaixa")) {
        QDir().mkpath(CaminhoPrograma(QStringLiteral("Exportacao")));
        std::int32_t ini = 0;
        std::int32_t fim = 0;
        // Saved as one list item: the file ends with an empty line.
        const QString texto =
            d.TdmCaixa_exportaSH(d.TdmCaixa_getUltCaixa(), ini, fim) + QStringLiteral("\r\n");
        // The name is built from ini and fim, so exportaSH has to run before this line; 7 and 9
        // give Caixa_7_9.csv. QSaveFile replaces an existing file at commit, so a failed write
        // leaves the earlier one whole.
        QSaveFile f(CaminhoPrograma(QStringLiteral("Exportacao/Caixa_%1_%2.csv").arg(ini).arg(fim)));
        if (!f.open(QIODevice::WriteOnly) || f.write(qz::Win1252::encode(texto)) < 0 || !f.commit())
            throw std::runtime_error(
                QStringLiteral("Não foi possível gravar o arquivo %1.").arg(f.fileName()).toStdString());
    }
}

// Estado is refreshed before the cash screen is told, so the screen reads the new register. The
// slot is optional, and without it only the refresh happens.
void TDados::CMAoAbrirFecharCx() {
    RefreshCaixaAberto();
    if (DialogosDados().TfbCaixa_AbriuFechouCx) DialogosDados().TfbCaixa_AbriuFechouCx();
}

// Puts the period and the user into a one-row memory table for the report, then sends the report
// to a serial printer, to a text printer or to the report view.
void TDados::GeraRelCaixa(bool) {
    TDialogosDados &d = DialogosDados();
    qz::db::MemTable &periodo = Dialogo(d.TdmCaixa_mPeriodo, "TdmCaixa.mPeriodo")();
    struct Esvazia {
        qz::db::MemTable &t;
        ~Esvazia() {
            try {
                // The printer check can return before the table was opened, and this destructor
                // runs on that path too.
                if (t.isOpen()) t.emptyTable();
            } catch (...) {
                // a destructor must not throw
            }
        }
    } esvazia{periodo};
    if (!Dialogo(d.TqzConfigRecibo_ImpressoraOk, "TqzConfigRecibo.ImpressoraOk")(TipoDocRelCaixa)) return;
    const TCXRangeCaixa r = Dialogo(d.TdmCaixa_FCXRange, "TdmCaixa.FCXRange")();
    const bool porPeriodo = Dialogo(d.TdmCaixa_FPeriodo, "TdmCaixa.FPeriodo")();
    if (!periodo.isOpen()) periodo.open();
    periodo.emptyTable();
    periodo.append();
    periodo.field(QStringLiteral("dataIni")).setDateTime(r.Inicio);
    // Turns the end of the range into the last moment to show. For a period, an end of 11 March
    // 00:00 becomes 10 March; for a single register 0.00009 of a day is about 8 seconds, so
    // 18:00:00 becomes 17:59:52.
    periodo.field(QStringLiteral("dataFim")).setDateTime(r.Fim.addDays(porPeriodo ? -1.0 : -0.00009));
    periodo.field(QStringLiteral("User")).setString(UsuarioAtual());
    periodo.post();
    // The flag serves one report. It was read into porPeriodo above; left on, the next report of a
    // single register would lose a whole day from its end.
    Dialogo(d.TdmCaixa_SetFPeriodo, "TdmCaixa.FPeriodo")(false);
    if (Dialogo(d.TqzConfigRecibo_GetRelCXBobina, "TqzConfigRecibo.GetRelCXBobina")()) {
        const QString impressora =
            Dialogo(d.TqzConfigRecibo_GetImpressora, "TqzConfigRecibo.GetImpressora")(TipoDocRelCaixa);
        if (Dialogo(d.TqzConfigRecibo_GetImpSerial, "TqzConfigRecibo.GetImpSerial")(TipoDocRelCaixa))
            Dialogo(d.repCaixa_Bob_ImprimeSerial, "TdmComp.ImprimeSerial")(impressora);
        else
            Dialogo(d.repCaixa_Bob_ImprimeTexto, "PrintTextFile")(impressora);
    } else {
        Dialogo(d.repCaixa_Mostra, "TdmCaixa.repCaixa")();
    }
}

// Collects the registers by opening time and returns false when there are none. The end is moved
// one day on, so that with aFim at 10 March 00:00 the registers opened during 10 March are
// included.
bool TDados::ObtemCXRange(qz::DateTime aInicio, qz::DateTime aFim, TqzCaixas &aCaixas) {
    aCaixas.Clear();
    qz::db::Table &t = Tab().tbCaixa;
    qz::db::ViewGuard guarda(t, qz::db::ViewGuard::Position::Restore);
    t.setIndex(QStringLiteral("IAbertura"));
    t.setRange({aInicio}, {aFim.addDays(1)});
    for (t.first(); !t.eof(); t.next()) {
        aCaixas.DataI = aInicio;
        aCaixas.DataF = aFim.addDays(1);
        aCaixas.AddCaixa(std::uint32_t(t.field(QStringLiteral("ID")).asInt64()));
    }
    aCaixas.Merge();
    return aCaixas.Count() > 0;
}

void TDados::getSaldoAntEsp(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora,
                            TListEsp &aLista) {
    if (!FDM) throw std::runtime_error("O banco de dados da loja não está aberto");
    // Read in the same locked transaction the server's posting uses, so no posting lands half-way.
    qz::db::TransactionGuard tr(FDM->DB(), tabelasSaldoEsp());
    FDM->getSaldoAntEsp(aTran, aCaixa, aDataHora, aLista);
    tr.commit();
}

// Has a transaction guard of its own, as getSaldoAntEsp has; a caller that reads there and writes
// here does not hold the locks between the two calls through these methods.
void TDados::updateSaldoAnt(std::uint32_t aTran, std::uint32_t aCaixa, qz::DateTime aDataHora,
                            const TListEsp &aLista) {
    if (!FDM) throw std::runtime_error("O banco de dados da loja não está aberto");
    qz::db::TransactionGuard tr(FDM->DB(), tabelasSaldoEsp());
    FDM->updateSaldoAnt(aTran, aCaixa, aDataHora, aLista);
    tr.commit();
}

// Returns the lowest ID among the active rows with Tipo 0, where a null Inativo counts as active,
// or 1 when there is no such row.
std::uint16_t TDados::IDEspecie() {
    qz::db::Query q(Db(), QStringLiteral("SELECT ID FROM Especie WHERE Tipo = :tipo AND (Inativo IS NULL OR "
                                         "Inativo = :f) ORDER BY ID"));
    q.setParam(QStringLiteral("tipo"), 0);
    q.setParam(QStringLiteral("f"), false);
    q.open();
    if (q.isEmpty()) return 1;
    return std::uint16_t(q.field(0).asInt());
}
