// The main data module's address and supplier services over `endereco` and `Cliente`.
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "engine/qzDMServ.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEndereco.h"
#include "objects/qzLocalIni.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ShellRoutines.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace {

bool usadoEmEntrega(qz::db::Database &aDb, const QString &aID) {
    qz::db::Query q(aDb, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE endereco_entrega = :e"));
    q.setParam(QStringLiteral("e"), aID);
    q.open();
    // COUNT returns a row even when no sale matches, so the field can be read without an isEmpty
    // test.
    return q.field(0).asInt64() > 0;
}

// The SQL passed in must name its sum S, because the column is set to money under that name before
// it is read.
qz::Currency somaClientes(qz::db::Database &aDb, const QString &aSql) {
    qz::db::Query q(aDb, aSql);
    q.open();
    q.setFieldType(QStringLiteral("S"), qz::db::FieldType::Money);
    return q.isEmpty() ? qz::Currency() : q.field(0).asCurrency();
}

// The owner's row in Cliente, by ID, on a cursor of its own.
bool achaCliente(qz::db::Table &aCli, std::int64_t aID) {
    aCli.open();
    return aID > 0 && aCli.findKey({qz::Variant(aID)});
}

// An empty text clears the clipboard, so that the user does not paste an address copied earlier by
// mistake.
void copiaParaClipboard(const QString &aTexto) {
    if (QClipboard *c = QGuiApplication::clipboard()) {
        if (aTexto.isEmpty())
            c->clear();
        else
            c->setText(aTexto);
    }
}

} // namespace

// Reads the main address from the customer's own row and makes sure that `endereco` holds it too,
// adding it there if needed. So this look-up can write to both tables. An unknown customer gives
// nullopt.
std::optional<TqzEndereco> TDados::EndPrincipal(std::int32_t aCliente) {
    qz::db::Table &t = Tab().tbCli;
    if (!t.findKey({aCliente})) return std::nullopt;
    TqzEndereco e;
    e.LoadFromDataset(t);
    if (t.field(QStringLiteral("endereco_id")).isNull() || !AchaEnd(e.enID)) {
        // An empty or damaged stored id was replaced at load: the row takes the new one, so that the next
        // look finds the address instead of adding another.
        if (t.field(QStringLiteral("endereco_id")).asString() != e.enID.toString()) {
            t.edit();
            t.field(QStringLiteral("endereco_id")).setString(e.enID.toString());
            t.post();
        }
        qz::db::Table &end = Tab().tbEnd;
        end.insert();
        e.SaveToDataset(end);
        end.post();
    }
    return e;
}

bool TDados::EditEndPrincipal(std::int32_t aCliente, bool aValidarNFe) {
    // Going through EndPrincipal first guarantees the address row that EditEnd looks for.
    const std::optional<TqzEndereco> e = EndPrincipal(aCliente);
    return e && EditEnd(e->enID, aValidarNFe);
}

// The user edits a copy in memory, and the transaction starts after the dialog closes, so no lock
// is held while someone types. False means that the address was not found or the dialog was
// cancelled, and nothing is written.
bool TDados::EditEnd(const qz::Guid &aID, bool aValidarNFe) {
    if (!AchaEnd(aID)) return false;
    TqzEndereco e;
    e.LoadFromDataset(Tab().tbEnd);
    if (!Dialogo(DialogosDados().TFrmEndereco_Editar, "TFrmEndereco.Editar")(e, aValidarNFe, false))
        return false;
    // A cursor of its own, so that the shared tbCli is not moved under a form that shows it.
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(Db(), {QStringLiteral("endereco"), QStringLiteral("Cliente")});
    tr.watch(Tab().tbEnd);
    tr.watch(cli);
    // The dialog may have moved the shared cursor.
    if (!AchaEnd(aID)) return false;
    qz::db::Table &end = Tab().tbEnd;
    end.edit();
    e.SaveToDataset(end);
    end.post();
    // The owner's copy of its main address follows it.
    if (achaCliente(cli, e.enCliente) &&
        cli.field(QStringLiteral("endereco_id")).asString().compare(e.enID.toString(), Qt::CaseInsensitive) ==
            0) {
        // Reached when the edited address is the customer's main one; a change to a secondary
        // address must not overwrite the copy in Cliente.
        cli.edit();
        e.SaveToDataset(cli);
        cli.post();
    }
    tr.commit();
    return true;
}

QString TDados::UrlMapa(const QString &aEndereco, const QString &aOrigem) {
    QString base = IniLocal().value(DadosCfg::MapaBase, QStringLiteral("https://www.google.com")).trimmed();
    // The configured base may end in slashes, and the paths below begin with one.
    while (base.endsWith(u'/'))
        base.chop(1);
    if (aOrigem.isEmpty()) return base + QStringLiteral("/maps?q=") + UrlEncode(aEndereco);
    // Start and destination are encoded separately and joined afterwards, so the slash between
    // them remains a separator.
    return base + QStringLiteral("/maps/dir/") + UrlEncode(aOrigem) + u'/' + UrlEncode(aEndereco);
}

void TDados::AbreMapa(const QString &aEndereco, const QString &aOrigem) {
    // The text is already encoded; strict mode keeps QUrl from trying to repair it.
    QDesktopServices::openUrl(QUrl(UrlMapa(aEndereco, aOrigem), QUrl::StrictMode));
}

// Returns the store's address on one line. If none is stored, the user is asked for it, and it is
// saved and set in the configuration for the next call. An empty result means that the dialog was
// cancelled or is already open.
QString TDados::EndLoja() {
    // The route button of the dialog that asks for the store's address must not ask again.
    if (FPedindoEndLoja) return QString();
    TqzEndereco e;
    const qz::Guid loja = ConfigGlobal().Endereco_LojaGuid();
    if (!loja.isEmpty() && AchaEnd(loja)) {
        e.LoadFromDataset(Tab().tbEnd);
        return e.ResumoLinhaUnica();
    }
    MsgInfo(QStringLiteral("Informe o endereço da sua loja para que possa ser montado a rota."));
    {
        // Clears the flag on cancel and on an exception too; left set, it would make later calls
        // return empty. The block ends before the saving, so the flag covers the dialog alone.
        struct Pedindo {
            bool &f;
            ~Pedindo() { f = false; }
        } pedindo{FPedindoEndLoja = true};
        if (!Dialogo(DialogosDados().TFrmEndereco_Editar, "TFrmEndereco.Editar")(e, true, false))
            return QString();
    }
    qz::db::Table &end = Tab().tbEnd;
    end.insert();
    e.SaveToDataset(end);
    // Set after SaveToDataset, which fills the row: the store's address belongs to no customer.
    end.field(QStringLiteral("cliente_id")).setNull();
    end.post();
    CM().ProcessaMensagens();
    TqzConfig &cfg = ConfigGlobal();
    // The cache is brought up to date before the new address is set, since an update after it
    // could replace the value about to be saved.
    cfg.AtualizaCache();
    cfg.SetEndereco_Loja(e.enID.toString());
    CM().SalvaAlteracoesObj(cfg, false);
    return e.ResumoLinhaUnica();
}

void TDados::OpenEndGMaps(const qz::Guid &aID, bool aRota) {
    if (!AchaEnd(aID)) return;
    TqzEndereco e;
    // Copied before EndLoja is called, which moves the same shared cursor to the store's address.
    e.LoadFromDataset(Tab().tbEnd);
    QString loja;
    if (aRota) {
        loja = EndLoja();
        if (loja.isEmpty()) return;
    }
    AbreMapa(e.ResumoLinhaUnica(), loja);
}

// Copies the delivery address of a sale or, failing that, the customer's own address. A missing
// sale, or one without a customer, clears the clipboard.
void TDados::CopiarEnderecoEntrega(std::int32_t aTran) {
    qz::db::Table tran(Db(), QStringLiteral("Tran"), QStringLiteral("IID"));
    tran.open();
    if (!tran.findKey({qz::Variant(aTran)}) || tran.field(QStringLiteral("Cliente")).asInt64() <= 0) {
        copiaParaClipboard(QString());
        return;
    }
    TqzEndereco e;
    const std::optional<qz::Guid> entrega =
        qz::Guid::tryParse(tran.field(QStringLiteral("endereco_entrega")).asString());
    // The sale must be marked for delivery, and its id must be readable and still exist in
    // `endereco`; if one of these fails, the customer's address is used below.
    if (tran.field(QStringLiteral("Entregar")).asBool() && entrega && !entrega->isEmpty() &&
        AchaEnd(*entrega)) {
        e.LoadFromDataset(Tab().tbEnd);
        copiaParaClipboard(e.Resumo());
        return;
    }
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    if (!achaCliente(cli, tran.field(QStringLiteral("Cliente")).asInt64())) {
        copiaParaClipboard(QString());
        return;
    }
    e.LoadFromDataset(cli);
    copiaParaClipboard(e.Resumo());
}

void TDados::ApagaEnd(const qz::Guid &aID, bool aCheckEndPri) {
    if (AchaEnd(aID)) ApagaEndAtual(aCheckEndPri);
}

// Works on the row where tbEnd stands, so the caller must position it first, as ApagaEnd does. If
// the main address goes, the customer takes another: with A as main and B besides, deleting A
// copies B into Cliente; with no other address, endereco_id stays null.
void TDados::ApagaEndAtual(bool aCheckEndPri) {
    qz::db::Table &end = Tab().tbEnd;
    // Both values are read now, because the row is changed or deleted before they are last used.
    const QString id = end.field(QStringLiteral("endereco_id")).asString();
    const std::int64_t dono = end.field(QStringLiteral("cliente_id")).asInt64();
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    bool eraPrincipal = false;
    if (aCheckEndPri && dono > 0 && cli.findKey({qz::Variant(dono)}) &&
        cli.field(QStringLiteral("endereco_id")).asString().compare(id, Qt::CaseInsensitive) == 0) {
        cli.edit();
        cli.field(QStringLiteral("endereco_id")).setNull();
        cli.post();
        eraPrincipal = true;
    }
    // A sale that was delivered there still prints it: the row stays, without its owner.
    if (dono > 0 && usadoEmEntrega(Db(), id)) {
        end.edit();
        // Owner 0 also takes the row out of the range searched below, so the address just removed
        // cannot be chosen as the new main one.
        end.field(QStringLiteral("cliente_id")).setInt64(0);
        end.post();
    } else {
        end.deleteRecord();
    }
    if (!eraPrincipal) return;
    // Opened after the removal, so the range holds the addresses that remain; the first in the
    // order of I_cliente_pos becomes the main one.
    qz::db::Table outro(Db(), QStringLiteral("endereco"), QStringLiteral("I_cliente_pos"));
    outro.open();
    outro.setRange({qz::Variant(dono)}, {qz::Variant(dono)});
    if (outro.isEmpty()) return;
    TqzEndereco e;
    e.LoadFromDataset(outro);
    if (!cli.findKey({qz::Variant(dono)})) return;
    cli.edit();
    e.SaveToDataset(cli);
    cli.post();
}

QString TDados::ObtemCNPJFor(std::int32_t aFornecedor) {
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    if (!cli.findKey({qz::Variant(aFornecedor)})) return QString();
    // The document may be stored with punctuation: 12.345.678/0001-90 is returned as
    // 12345678000190.
    return SoDigitos(cli.field(QStringLiteral("Cpf")).asString());
}

std::int32_t TDados::ObtemCodFor(const QString &aCNPJ) {
    // Without digits the range would take the first supplier that has no document at all.
    const QString digitos = SoDigitos(aCNPJ);
    if (digitos.isEmpty()) return 0;
    qz::db::Table &t = Tab().tbCli;
    qz::db::ViewGuard guarda(t, qz::db::ViewGuard::Position::Restore);
    t.setIndex(QStringLiteral("ICPF_sodig"));
    t.setRange({qz::Variant(digitos)}, {qz::Variant(digitos)});
    // Several customers can share one document, so the range is walked until a row marked as
    // supplier turns up; 0 means none.
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Fornecedor")).asBool())
            return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    return 0;
}

void TDados::TotalizaDebCli(std::int32_t aCliente) {
    TDM *dm = DM();
    if (!dm) throw std::runtime_error("O banco de dados da loja não está aberto");
    qz::db::ViewGuard guarda(dm->tCli);
    // The engine module has a session of its own.
    qz::db::TransactionGuard tr(dm->DB(), {QStringLiteral("Cliente")});
    tr.watch(dm->tCli);
    dm->tCli.setIndex(QStringLiteral("IID"));
    // Refreshed inside the transaction, so that the sum is written over the current row and not an
    // older reading of it.
    dm->tCli.refresh();
    // The engine's own sum of the customer's debts; the database keeps TemDebito from it.
    if (dm->tCli.findKey({qz::Variant(aCliente)})) dm->RefreshDebitoCliente();
    tr.commit();
}

qz::Currency TDados::TotalDebitos() {
    return somaClientes(Db(), QStringLiteral("SELECT SUM(Debito) AS S FROM Cliente"));
}

qz::Currency TDados::TotalCredValor() {
    // Negative balances are left out and do not reduce the total: 50 and -20 give 50.
    return somaClientes(Db(), QStringLiteral("SELECT SUM(ValorCred) AS S FROM Cliente WHERE ValorCred > 0"));
}

// Deletes the customer and the addresses in one transaction, addresses first, so a failure midway
// does not leave one without the other. An unknown ID returns false before anything is deleted.
bool TDados::ApagaCliente(std::int64_t aID) {
    qz::db::Table cli(Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    qz::db::Table end(Db(), QStringLiteral("endereco"), QStringLiteral("I_endereco_id"));
    qz::db::Table::openAll({&cli, &end});
    qz::db::TransactionGuard guarda(Db(), {QStringLiteral("Cliente"), QStringLiteral("endereco")});
    guarda.watch(cli);
    guarda.watch(end);
    if (!cli.findKey({qz::Variant(qint64(aID))})) return false;
    end.setFilter(QStringLiteral("cliente_id = %1").arg(qint64(aID)));
    end.setFiltered(true);
    // A deleted row drops out of the filter, so the loop goes back to the first row instead of
    // stepping on, which could skip one. The count bounds the loop: 3 addresses mean at most 3
    // rounds.
    for (std::int64_t n = end.recordCount(); n > 0; --n) {
        end.first();
        if (end.eof()) break;
        end.deleteRecord();
    }
    cli.deleteRecord();
    guarda.commit();
    return true;
}
