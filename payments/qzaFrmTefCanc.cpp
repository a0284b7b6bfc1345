/*
 * Asks for a sale's number and marks one of that sale's TEF_Tran rows as cancelled, on behalf of a
 * cancellation row already recorded there. Mostrar runs the dialog on the open store, and
 * btnOkClick closes it only once Vincula has committed a change. Vincula goes from the typed
 * number to the sale's UID, takes the amount and NSU from the cancellation row, and uses the
 * amount to choose among the sale's operations.
 */
#include "payments/qzaFrmTefCanc.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TfrmTefCanc::TfrmTefCanc(qz::db::Database &aDb, std::int64_t aIdCanc, QWidget *AOwner)
    : BaseDialog(AOwner), FDb(aDb), FIdCanc(aIdCanc) {
    setObjectName(QStringLiteral("frmTefCanc"));
    setWindowTitle(QStringLiteral("Informar Nro Original do Documento TEF"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("<b>Aviso sobre cancelamento TEF</b>"), this);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    layout->addWidget(titulo);
    lbAviso =
        new QLabel(QStringLiteral("Foi feito um cancelamento TEF no modo administrativo. Informe o número da "
                                  "transação (venda) a que o pagamento cancelado pertence."),
                   this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setWordWrap(true);
    layout->addWidget(lbAviso);
    lbNumero = new QLabel(QStringLiteral("Número da Transação:"), this);
    lbNumero->setObjectName(QStringLiteral("lbNumero"));
    edNumero = new QLineEdit(this);
    edNumero->setObjectName(QStringLiteral("edNumero"));
    // Empty text can still reach Ok, since the validator only restrains typing; Vincula checks the
    // conversion again.
    edNumero->setValidator(new QIntValidator(1, 2147483647, edNumero));
    lbNumero->setBuddy(edNumero);
    layout->addWidget(lbNumero);
    layout->addWidget(edNumero);
    std::tie(btnOk, btnCancelar) = addConfirmRow(layout, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TfrmTefCanc::Mostrar(std::int64_t aIdCanc) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) {
        LogDebug(QStringLiteral("TfrmTefCanc - loja fechada, cancelamento %1 sem venda").arg(aIdCanc));
        return;
    }
    TfrmTefCanc frm(d->Db(), aIdCanc);
    frm.runModal();
}

// A false result leaves the dialog open for another number. An exception is shown here, so it does
// not escape the Qt signal handler, and the dialog stays open then too.
void TfrmTefCanc::btnOkClick() {
    try {
        if (Vincula()) accept();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("btnOkClick"), e);
    }
}

bool TfrmTefCanc::Vincula() {
    TDados *d = TDados::Dados();
    if (!d || !d->TemDireitoAtual(drTEF)) throw EVeltrin(QStringLiteral("Usuário sem permissão."));
    bool ok = false;
    const std::int64_t numero = edNumero->text().trimmed().toLongLong(&ok);
    qz::db::Table tran(FDb, QStringLiteral("Tran"), QStringLiteral("IID"));
    tran.open();
    if (!ok || !tran.findKey({qz::Variant(numero)})) return false;
    const QString venda = tran.field(QStringLiteral("UID")).asString();

    qz::db::Table canc(FDb, QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
    canc.open();
    // Stays zero, with nsu empty, when the cancellation row is not found; the sale's first
    // eligible operation is then taken. Otherwise valorAdm counts, and valorVenda stands in when
    // valorAdm is zero.
    qz::Currency valor;
    QString nsu;
    if (canc.findKey({qz::Variant(FIdCanc)})) {
        valor = canc.field(QStringLiteral("valorAdm")).asCurrency();
        if (valor.isZero()) valor = canc.field(QStringLiteral("valorVenda")).asCurrency();
        nsu = canc.field(QStringLiteral("NSU")).asString();
    }

    qz::db::Table t(FDb, QStringLiteral("TEF_Tran"), QStringLiteral("ITran"));
    qz::db::TransactionGuard tr(FDb, {QStringLiteral("TEF_Tran")});
    tr.watch(t);
    t.open();
    const qz::Variant chave(venda);
    // Equal bounds keep the cursor on the rows of this one sale.
    t.setRange({chave}, {chave});
    // The cancelled operation: an approved one of the cancelled amount, else the first approved one.
    std::int64_t escolhida = 0, primeira = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(QStringLiteral("StatusOper")).asInt() != 0 ||
            t.field(QStringLiteral("Cancelado")).asBool())
            continue;
        const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
        if (!primeira) primeira = id;
        // With eligible operations of 50.00 and 30.00, a cancelled amount of 30.00 picks the
        // second, while 40.00 matches neither and leaves the first. Of two equal amounts the
        // earlier in the range wins.
        if (!escolhida && !valor.isZero() && t.field(QStringLiteral("valorVenda")).asCurrency() == valor)
            escolhida = id;
    }
    if (!escolhida) escolhida = primeira;
    if (!escolhida) {
        edNumero->setFocus();
        throw EVeltrin(QStringLiteral("Nenhum pagamento realizado com TEF para o documento informado."));
    }
    // The search ran to the end of the range, so the cursor must be brought back to the chosen row
    // before edit.
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("ID")).asInt64() == escolhida) break;
    t.edit();
    t.field(QStringLiteral("Cancelado")).setBool(true);
    t.field(QStringLiteral("DtComp_Canc")).setDateTime(qz::DateTime::now());
    // With a status other than 0 the row is passed over by later searches for an eligible
    // operation.
    t.field(QStringLiteral("StatusOper")).setInt(2);
    if (!nsu.isEmpty()) t.field(QStringLiteral("NSU_Canc")).setString(nsu);
    t.post();
    tr.commit();
    return true;
}
