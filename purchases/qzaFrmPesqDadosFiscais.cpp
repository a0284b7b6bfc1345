/*
 * Runs a modal list of one product's DadosFiscais records and turns the chosen one into the data
 * of a return. ObtemDadosFiscais builds the dialog, whose constructor already fills the grid
 * through Lista. Each grid row carries its record's ID, and after Ok the record is read again by
 * that ID. The unit cost then passes through CustoDoMemo, which prefers the price in the memo text
 * to the CustoU column. The function held in the AdicionaXML slot can bring in purchases while the
 * dialog is open, and the list is read again after it.
 */
#include "purchases/qzaFrmPesqDadosFiscais.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzErros.h"
#include "platform/core/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/DadosAbertos.h"
#include "purchases/PurchaseGrid.h"
#include "purchases/qzaFrmDevForCompleta.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

namespace {

// The column of the NF-e key, the one that takes the room left.
constexpr int kPesqDFColChave = 4;

const QString kPesqDFSemXML = QStringLiteral("Não há XML de compra desse produto no banco de dados do QEL. "
                                             "Clique em \"Adicionar XML de compra\" para ler o "
                                             "XML de compra desse produto");

// A memo number cut to 4 decimals; nothing when the memo has no such value.
std::optional<qz::Decimal> pesqDFValor(const QString &aMemo, const char *aNome) {
    const QString v = LeValorLista(aMemo, QString::fromLatin1(aNome)).trimmed();
    // Missing and blank both give nullopt, which the caller keeps apart from a written 0.
    if (v.isEmpty()) return std::nullopt;
    // Cut, not rounded: 12.34567 becomes 12.3456.
    return qz::Decimal::fromDouble(StrToFloatPonto(v)).rounded(4, qz::Rounding::Cut);
}

} // namespace

// The memo wins over aCustoU as soon as it has a vUnCom, even one of 0. Example without vDesc and
// with two currency decimals: vUnCom 12.34567 is cut to 12.3456 and returned as 12.35.
qz::Currency CustoDoMemo(const QString &aDadosFiscais, qz::Currency aCustoU) {
    const auto vUnCom = pesqDFValor(aDadosFiscais, "vUnCom");
    if (!vUnCom) return aCustoU;
    const auto vDesc = pesqDFValor(aDadosFiscais, "vDesc");
    // Without vDesc the memo's qCom is not read and 1 stands in, so the test below passes. With
    // vDesc but no qCom the value is 0, which fails that test.
    const qz::Decimal qCom = vDesc ? pesqDFValor(aDadosFiscais, "qCom").value_or(qz::Decimal::fromInt(0))
                                   : qz::Decimal::fromInt(1);
    // A discount with no quantity to share it over says nothing of the unit: the row's own cost stands.
    if (!(qCom.toDouble() > 0)) return aCustoU;
    const qz::Currency d = vDesc ? qz::Currency::fromDecimal(*vDesc).dividedBy(qCom) : qz::Currency();
    const qz::Currency custo = qz::Currency::fromDecimal(*vUnCom) - d.times(qCom);
    // Halves go away from zero: 0.125 at two decimals becomes 0.13.
    return custo.rounded(qz::programFormat().currencyDecimals, qz::Rounding::HalfAwayFromZero);
}

// The static inside the function is built on first use, so the slot can be filled before any
// dialog exists. The reference lets the caller assign to it, and every dialog shares the same
// function.
TFrmPesqDadosFiscais::TAdicionaXML &TFrmPesqDadosFiscais::AdicionaXML() {
    static TAdicionaXML slot;
    return slot;
}

TFrmPesqDadosFiscais::TFrmPesqDadosFiscais(qz::db::Database &aDb, std::uint32_t aProduto, std::uint32_t aFor,
                                           QWidget *parent)
    : BaseDialog(parent), FDb(aDb), FProduto(aProduto), FFor(aFor) {
    setObjectName(QStringLiteral("FrmPesqDadosFiscais"));
    setWindowTitle(QStringLiteral("Selecione a compra que deseja devolver"));
    auto *raiz = new QVBoxLayout(this);
    lbHeader = new QLabel(QStringLiteral("Selecione a NF de COMPRA do Produto"), this);
    QFont fonte = lbHeader->font();
    fonte.setBold(true);
    lbHeader->setFont(fonte);
    raiz->addWidget(lbHeader);
    grid = qz::purchases::CriaGrade(this,
                                    {QStringLiteral("Data da NF-e"), QStringLiteral("Quant."),
                                     QStringLiteral("Custo"), QStringLiteral("Nro Documento"),
                                     QStringLiteral("Chave da NF-e"), QStringLiteral("Fornecedor")},
                                    kPesqDFColChave);
    raiz->addWidget(grid, 1);
    lbVazio = new QLabel(QStringLiteral("<Não há XML de compra desse produto>"), this);
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->setAlignment(Qt::AlignCenter);
    raiz->addWidget(lbVazio);
    auto *botoes = new QHBoxLayout;
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar XML de compra - F5"), this);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    // Otherwise a focused Adicionar button would take Enter from Ok, the default button.
    btnAdicionar->setAutoDefault(false);
    botoes->addWidget(btnAdicionar);
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    botoes->addWidget(btnOk);
    raiz->addLayout(botoes);
    setConfirmButton(btnOk);
    resize(820, 380);
    connect(btnAdicionar, &QPushButton::clicked, this, &TFrmPesqDadosFiscais::AdicionarXML);
    // With an empty grid Ok explains how to get a purchase and leaves the dialog open, so accept
    // is reached only with at least one row.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Linhas() == 0) {
            MsgInfo(kPesqDFSemXML);
            return;
        }
        accept();
    });
    // Comes last because Lista writes to grid and lbVazio, which must exist by then.
    Lista();
}

// Rebuilds the whole grid, so it can be called again after an import. The supplier is matched by
// the CNPJ stored with the purchase, not by the code in FFor.
void TFrmPesqDadosFiscais::Lista() {
    grid->setRowCount(0);
    QString sql =
        QStringLiteral("select ID, DataNF, Quant, CustoU, ChaveNFE, NomeFor from DadosFiscais where "
                       "Produto = :p");
    QString cnpj;
    if (FFor != 0) {
        // The module's customers may predate the supplier's last edit on another terminal.
        DadosDaLoja().Tab().tbCli.refresh();
        cnpj = DadosDaLoja().ObtemCNPJFor(std::int32_t(FFor));
        sql += QStringLiteral(" and CNPJFor = :c");
    }
    qz::db::Query q(FDb, sql + QStringLiteral(" order by DataNF, ID"));
    q.setParam(QStringLiteral("p"), std::int64_t(FProduto));
    // Bound under the same condition that added :c to the SQL; the two tests must stay alike.
    if (FFor != 0) q.setParam(QStringLiteral("c"), cnpj);
    q.open();
    // The types are set after open and before the first read, because the loop takes these columns
    // as a date and as money.
    q.setFieldType(QStringLiteral("DataNF"), qz::db::FieldType::Date);
    q.setFieldType(QStringLiteral("CustoU"), qz::db::FieldType::Money);
    for (q.first(); !q.eof(); q.next()) {
        const QString chave = q.field(QStringLiteral("ChaveNFE")).asString();
        qz::purchases::AdicionaLinha(*grid,
                                     {qz::purchases::TextoData(q.field(QStringLiteral("DataNF"))),
                                      NumeroAtivo(q.field(QStringLiteral("Quant")).asDouble()),
                                      MoedaStr(q.field(QStringLiteral("CustoU")).asCurrency()),
                                      QString::number(NroDocumentoChave(chave)), chave,
                                      q.field(QStringLiteral("NomeFor")).asString()},
                                     q.field(QStringLiteral("ID")).asInt64());
    }
    // An empty result shows the label; otherwise the first row, the oldest purchase, becomes
    // current so that Ok has something to choose.
    lbVazio->setVisible(grid->rowCount() == 0);
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

int TFrmPesqDadosFiscais::Linhas() const {
    return grid->rowCount();
}

void TFrmPesqDadosFiscais::AdicionarXML() {
    try {
        // An empty std::function would throw bad_function_call when called; this gives the user a
        // readable message through the same catch.
        if (!AdicionaXML())
            throw EVeltrin(QStringLiteral(
                "A importação do XML da nota fiscal ainda não está disponível neste programa."));
        AdicionaXML()(this);
        // Read again after every import that returns normally, since the slot gives back no result
        // to tell whether something was added.
        Lista();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmPesqDadosFiscais.AdicionarXML"), e);
    }
}

void TFrmPesqDadosFiscais::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F5) {
        AdicionarXML();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// The output parameters are written only on the path that returns true; each earlier return leaves
// them as the caller passed them, aFor included.
bool TFrmPesqDadosFiscais::ObtemDadosFiscais(std::uint32_t aProduto, std::uint32_t &aFor, double &aQuant,
                                             qz::Currency &aCustoU, QString &aDadosFiscais) {
    TDados &d = DadosDaLoja();
    TFrmPesqDadosFiscais dlg(d.Db(), aProduto, aFor);
    // Esc or the close box choose nothing, whatever row is focused.
    if (!dlg.runModal()) return false;
    // Read from the grid after the dialog closes but while dlg still exists. An ID of 0 counts as
    // no row.
    const qlonglong id = qz::purchases::IDAtual(*dlg.grid);
    if (id == 0) return false;
    qz::db::Query q(
        d.Db(),
        QStringLiteral("select CNPJFor, Quant, CustoU, DadosFiscais from DadosFiscais where ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(id));
    q.open();
    // The record may have been deleted by another terminal since the list was read.
    if (q.isEmpty()) return false;
    q.setFieldType(QStringLiteral("CustoU"), qz::db::FieldType::Money);
    d.Tab().tbCli.refresh();
    // The customers are refreshed first so that the CNPJ is looked up in current data. A negative
    // code becomes 0 before the cast, which would otherwise turn -1 into 4294967295.
    aFor = std::uint32_t(std::max(d.ObtemCodFor(q.field(QStringLiteral("CNPJFor")).asString()), 0));
    aQuant = q.field(QStringLiteral("Quant")).asDouble();
    aDadosFiscais = q.field(QStringLiteral("DadosFiscais")).asString();
    aCustoU = CustoDoMemo(aDadosFiscais, q.field(QStringLiteral("CustoU")).asCurrency());
    return true;
}
