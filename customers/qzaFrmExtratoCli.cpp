/*
 * Builds one customer's account statement, shows it in a grid and starts the operations on that
 * account. Mostrar sets the customer and calls Atualiza, which takes the lines from Monta, keeps
 * in FVisiveis those the check box lets through and loads them into the grid by way of mt. The
 * current grid row is used as an index into FVisiveis, so both must keep the same order. The
 * action buttons share one wrapper that reports exceptions and refreshes the button states.
 * Paying, adjusting, zeroing and cancelling finish with Atualiza, because FSaldo is only as fresh
 * as the last rebuild.
 */
#include "customers/qzaFrmExtratoCli.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "customers/qzaFrmExtratoFiltro.h"
#include "engine/qzDerivados.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzSalvaCC.h"
#include "payments/qzaFrmDebitoPgto2.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmConfigRec.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/SaveDialog.h"
#include "shell/qzaFrmOpcoes.h"

using qz::Currency;
using qz::db::FieldType;

namespace {

// This pair is the key of the stored check box state: the toggled handler writes it and Mostrar
// reads it back. Changing either text makes users lose the state they saved.
const QString FormExtrato = QStringLiteral("TfrmExtratoCli");
const QString ChaveApenasDeb = QStringLiteral("apenasdeb");

// Monta drops a row whose type is not listed here, so a new transaction type that moves the
// account has to be added or it stays out of both the list and the debt-mode balance.
bool tipoDoExtrato(int aTipo) {
    switch (aTipo) {
    case ttCreditoMais:
    case ttCreditoMenos:
    case ttVenda:
    case ttPagDebito:
    case ttDevolucao:
    case ttCreditoCC:
    case ttCorrecaoCC:
        return true;
    default:
        return false;
    }
}

// Compared with tipoDoExtrato, sales and returns are left out: on those lines AtualizaBotoes
// offers the details button instead of cancelling.
bool tipoCancelavel(int aTipo) {
    return aTipo == ttCreditoMais || aTipo == ttCreditoMenos || aTipo == ttPagDebito ||
           aTipo == ttCreditoCC || aTipo == ttCorrecaoCC;
}

// Used twice on purpose: on the listed type to enable the button, and in ImprimirRecibo on the
// type read again from the database.
bool tipoComRecibo(int aTipo) {
    return aTipo == ttPagDebito || aTipo == ttCreditoCC;
}

// Tells the user about a refusal itself, so callers just return on false. Without an open TDados
// the answer is also false, with the same message.
bool direito(int aDireito) {
    TDados *d = TDados::Dados();
    if (d && d->TemDireitoAtual(aDireito)) return true;
    MsgInfo(QStringLiteral("Você não possui direito de executar essa operação"), true);
    return false;
}

} // namespace

std::function<void(const QString &)> &TfrmExtratoCli::MostraPasta() {
    // A function-local static handed out by reference, so assigning to the result replaces the
    // handler for the whole process. The default does nothing while TdmComp has no handler set.
    static std::function<void(const QString &)> f = [](const QString &aArquivo) {
        if (const auto &mostra = TdmComp::MostraArquivo()) mostra(aArquivo);
    };
    return f;
}

TfrmExtratoCli::TfrmExtratoCli(QWidget *parent) : BaseDialog(parent), mt(QStringLiteral("mt")) {
    setObjectName(QStringLiteral("frmExtratoCli"));
    setWindowTitle(QStringLiteral("Extrato do Cliente"));
    resize(900, 560);
    // The field names must match the grid columns below and the mt.field calls in Atualiza.
    // TipoTran and Cli are stored without having a column.
    mt.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    mt.addField(QStringLiteral("ID"), FieldType::Int32);
    mt.addField(QStringLiteral("Tipo"), FieldType::WideString, 200);
    mt.addField(QStringLiteral("TipoTran"), FieldType::Int32);
    mt.addField(QStringLiteral("Cli"), FieldType::WideString, 200);
    mt.addField(QStringLiteral("Obs"), FieldType::WideMemo);
    mt.addField(QStringLiteral("SaldoA"), FieldType::Money);
    mt.addField(QStringLiteral("Valor"), FieldType::Money);
    mt.addField(QStringLiteral("Saldo"), FieldType::Money);

    auto *lay = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Extrato da Conta"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnPagar = new QPushButton(QStringLiteral("Pagar Conta"), this);
    btnPagar->setObjectName(QStringLiteral("btnPagar"));
    btnZerar = new QPushButton(QStringLiteral("Zerar Conta"), this);
    btnZerar->setObjectName(QStringLiteral("btnZerar"));
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar Conta"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    for (QPushButton *b : {btnFiltrar, btnPagar, btnZerar, btnAtualizar})
        topo->addWidget(b);
    topo->addStretch();
    lay->addLayout(topo);

    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    using qz::widgets::GridColumn;
    grid->setColumns({GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data / Hora"), 130),
                      GridColumn::make(QStringLiteral("ID"), QStringLiteral("Num"), 70),
                      GridColumn::make(QStringLiteral("Tipo"), QStringLiteral("Descrição"), 300),
                      GridColumn::make(QStringLiteral("Valor"), QStringLiteral("Valor Movimentado"), 130),
                      GridColumn::make(QStringLiteral("Saldo"), QStringLiteral("Saldo"), 130),
                      GridColumn::make(QStringLiteral("SaldoA"), QStringLiteral("Saldo Inicial"), 110),
                      GridColumn::make(QStringLiteral("Obs"), QStringLiteral("Observação"), 200)});
    grid->setColumnVisible(QStringLiteral("SaldoA"), false);
    grid->setColumnVisible(QStringLiteral("Obs"), false);
    // Colours are taken from FVisiveis and not from the cell text. The range check covers a row
    // that has no entry there. On the start and final lines (ID 0) the description is bold and the
    // amounts keep their normal colour.
    grid->setCellHook(
        [this](const qz::widgets::GridModel &, int aLinha, int aColuna, qz::widgets::CellStyle &s) {
            if (aLinha < 0 || aLinha >= int(FVisiveis.size())) return;
            const TLinhaExtratoCli &l = FVisiveis[std::size_t(aLinha)];
            const QString campo = grid->columns()[std::size_t(aColuna)].field;
            if (l.ID == 0) {
                s.bold = campo == u"Tipo";
                return;
            }
            // Negative amounts are red and positive ones blue. Zero depends on the column: a
            // balance of 0 is blue, a moved amount of 0 is light grey, which marks lines that did
            // not change the account.
            if (campo == u"Valor" || campo == u"Saldo") {
                const Currency v = campo == u"Valor" ? l.Valor : l.Saldo;
                if (v < Currency())
                    s.foreground = Qt::red;
                else if (v > Currency() || campo == u"Saldo")
                    s.foreground = Qt::blue;
                else
                    s.foreground = QColor::fromRgb(0xC0, 0xC0, 0xC0);
            }
        });
    lay->addWidget(grid, 1);
    cbApenasDeb = new QCheckBox(QStringLiteral("Mostrar transações que impactaram no movimento"), this);
    cbApenasDeb->setObjectName(QStringLiteral("cbApenasDeb"));
    lay->addWidget(cbApenasDeb);

    auto *baixo = new QHBoxLayout;
    btnDetalhes = new QPushButton(QStringLiteral("Ver detalhes da Transação"), this);
    btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar Transação"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnRecibo = new QPushButton(QStringLiteral("Imprimir Recibo de Pagamento"), this);
    btnRecibo->setObjectName(QStringLiteral("btnRecibo"));
    btnOpcoesRecibo = new QPushButton(this);
    btnOpcoesRecibo->setObjectName(QStringLiteral("btnOpcoesRecibo"));
    btnOpcoesRecibo->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                              style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    btnOpcoesRecibo->setToolTip(QStringLiteral("Opções do recibo de pagamento de débito"));
    // The button has an icon and no text, so screen readers need a name from somewhere else.
    btnOpcoesRecibo->setAccessibleName(btnOpcoesRecibo->toolTip());
    btnImprimir = new QPushButton(QStringLiteral("Imprimir Extrato"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnPdf = new QPushButton(QStringLiteral("Salvar extrato em PDF"), this);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton *b :
         {btnDetalhes, btnCancelar, btnRecibo, btnOpcoesRecibo, btnImprimir, btnPdf, btnFechar}) {
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter
        // could press one of these, cancelling a transaction for example.
        b->setAutoDefault(false);
        baixo->addWidget(b);
    }
    lay->addLayout(baixo);

    // Turns a member function into a click handler. An exception must not leave a slot and pass
    // through Qt's event loop, so it ends here as a message, and the buttons are refreshed whether
    // or not the action failed.
    const auto acao = [this](void (TfrmExtratoCli::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                // The text is decoded as UTF-8, so an exception thrown by an action must carry its
                // accented message in that encoding.
                MsgInfo(QString::fromUtf8(e.what()), true);
            }
            AtualizaBotoes();
        };
    };
    connect(btnFiltrar, &QPushButton::clicked, this, acao(&TfrmExtratoCli::Filtrar));
    connect(btnPagar, &QPushButton::clicked, this, acao(&TfrmExtratoCli::Pagar));
    connect(btnZerar, &QPushButton::clicked, this, acao(&TfrmExtratoCli::Zerar));
    connect(btnAtualizar, &QPushButton::clicked, this, acao(&TfrmExtratoCli::AtualizarConta));
    connect(btnDetalhes, &QPushButton::clicked, this, acao(&TfrmExtratoCli::Detalhes));
    connect(btnCancelar, &QPushButton::clicked, this, acao(&TfrmExtratoCli::CancelarTran));
    connect(btnRecibo, &QPushButton::clicked, this, acao(&TfrmExtratoCli::ImprimirRecibo));
    connect(btnOpcoesRecibo, &QPushButton::clicked, this, acao(&TfrmExtratoCli::OpcoesRecibo));
    connect(btnImprimir, &QPushButton::clicked, this, acao(&TfrmExtratoCli::ImprimirExtrato));
    connect(btnPdf, &QPushButton::clicked, this, acao(&TfrmExtratoCli::SalvarPdf));
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaBotoes(); });
    // Stores the choice first and then rebuilds, which also reads the transactions again. Mostrar
    // blocks this signal while it restores the stored state.
    connect(cbApenasDeb, &QCheckBox::toggled, this, [this](bool v) {
        if (TDados *d = TDados::Dados()) d->GravaCfgFormBool(FormExtrato, ChaveApenasDeb, v);
        Atualiza();
    });
}

TfrmExtratoCli::~TfrmExtratoCli() = default;

void TfrmExtratoCli::OpcoesRecibo() {
    TFrmOpcoes::Editar(QStringLiteral("Recibo de Pagamento de Débito"),
                       {ClasseOpcao<TFrmConfigRec_PgDebito>()}, false, this);
}

// Walks the customer's transactions from oldest to newest, carrying the balance from line to line
// in saldo. Without a database the result is still valid: a start and a final line with balance 0.
// Callers may therefore rely on at least two lines.
std::vector<TLinhaExtratoCli> TfrmExtratoCli::Monta(std::int32_t aCli, bool aContaCorrente, bool aFiltrou,
                                                    qz::DateTime aDI, qz::DateTime aDF) {
    std::vector<TLinhaExtratoCli> linhas;
    TDados *d = TDados::Dados();
    TLinhaExtratoCli inicio;
    // This date and the one of the final line merely bracket the transactions; Atualiza does not
    // copy the date of a line with ID 0 to the grid.
    inicio.DataHora = qz::DateTime::encode(1900, 1, 1);
    inicio.Tipo = QStringLiteral("Inicio");
    linhas.push_back(inicio);
    if (d) {
        // The fields are read below by position, so a new column belongs at the end.
        // ValorAbertoTran receives the whole query, so a column that looks unread here, such as
        // Debito or CreditoUsado, must not be dropped without checking that function.
        QString sql =
            QStringLiteral("SELECT ID, DataHora, Tipo, Cancelado, PagPend, NomeCliente, Obs, TotLiq, "
                           "Pago, Desconto, Debito, ValorCC, SaldoCC, Total, Frete, OutDesp, tax_incluir, "
                           "CreditoUsado FROM Tran WHERE Cliente = :c");
        if (aFiltrou) sql += QStringLiteral(" AND DataHora >= :di AND DataHora <= :df");
        // The order is part of the calculation, since each debt-mode balance builds on the line
        // before. ID settles transactions with the same time.
        sql += QStringLiteral(" ORDER BY DataHora, ID");
        qz::db::Query q(d->Db(), sql);
        q.setParam(QStringLiteral("c"), std::int64_t(aCli));
        // The two parameters exist in the SQL under this same condition, so the bindings and the
        // text have to change together.
        if (aFiltrou) {
            q.setParam(QStringLiteral("di"), aDI);
            q.setParam(QStringLiteral("df"), aDF);
        }
        q.open();
        if (aFiltrou && !q.isEmpty()) linhas.front().Saldo = q.field(12).asCurrency();
        Currency saldo = aContaCorrente ? linhas.front().Saldo : Currency();
        for (q.first(); !q.eof(); q.next()) {
            const int tipo = int(q.field(2).asInt64());
            // Cancelled transactions, those with a pending payment and other types are skipped
            // before saldo is touched, so they leave no trace in the running balance.
            if (q.field(3).asBool() || q.field(4).asBool() || !tipoDoExtrato(tipo)) continue;
            TLinhaExtratoCli l;
            l.DataHora = q.field(1).asDateTime();
            l.ID = std::int32_t(q.field(0).asInt64());
            l.Tipo = TipoTranStr(std::uint8_t(tipo));
            l.TipoTran = tipo;
            l.Cli = q.field(5).asString();
            l.Obs = q.field(6).asString();
            // The balance before this transaction, which is the one carried over from the previous
            // kept line.
            l.SaldoA = saldo;
            if (aContaCorrente) {
                // ValorCC and SaldoCC are shown as stored; nothing is added up in this mode.
                l.Valor = q.field(11).asCurrency();
                l.Saldo = q.field(12).asCurrency();
            } else {
                // Stays 0 for the credit and correction types, which do not move the debt. Such
                // lines are the ones the check box hides.
                Currency v;
                if (tipo == ttVenda) {
                    // The part of the sale left owing.
                    v = -ValorAbertoTran(q);
                    l.Tipo += u' ' + MoedaStr(q.field(7).asCurrency());
                } else if (tipo == ttPagDebito) {
                    // A discount settles debt just as money does: 90 paid with a discount of 10
                    // takes 100 off the debt.
                    v = q.field(8).asCurrency() + q.field(9).asCurrency();
                    l.Tipo += u' ' + MoedaStr(v);
                } else if (tipo == ttDevolucao) {
                    // The part of a return that reduced the debt comes from its items and is what
                    // moves the balance. The description shows the larger sum, that part plus the
                    // net total of the items.
                    qz::db::Query m(d->Db(), QStringLiteral("SELECT SUM(DebDev), SUM(TotLiq) FROM MovEst "
                                                            "WHERE Tran = :t"));
                    m.setParam(QStringLiteral("t"), std::int64_t(l.ID));
                    m.open();
                    v = m.field(0).asCurrency();
                    l.Tipo += u' ' + MoedaStr(m.field(1).asCurrency() + v);
                }
                l.Valor = v;
                l.Saldo = saldo + v;
                // In debt mode the balance never turns into credit.
                if (l.Saldo > Currency()) {
                    // The excess is taken off the moved amount too, so that the previous balance
                    // plus Valor still gives Saldo. With a balance of -30 and a payment of 50 the
                    // sum is 20, so Valor becomes 30 and Saldo 0, while the description keeps the
                    // 50.
                    l.Valor -= l.Saldo;
                    l.Saldo = Currency();
                }
            }
            saldo = l.Saldo;
            linhas.push_back(l);
        }
    }
    TLinhaExtratoCli fim;
    fim.DataHora = qz::DateTime::encode(2099, 12, 31);
    fim.Tipo = QStringLiteral("Saldo Final");
    // Must be read before fim is appended. The start line guarantees that back() exists, so a
    // customer without transactions ends with the start balance.
    fim.Saldo = linhas.back().Saldo;
    linhas.push_back(fim);
    return linhas;
}

// Runs the whole chain again: mode, lines, balance, visible lines, grid and buttons. Pointers
// obtained from LinhaAtual are invalid afterwards, because FVisiveis is refilled.
void TfrmExtratoCli::Atualiza() {
    FContaCorrente = ConfigGlobal().DebitoCCAtivo();
    FLinhas = Monta(FCli, FContaCorrente, FFiltrou, FDI, FDF);
    // Taken from the full list before the check box filter, so hiding lines never changes the
    // balance that Pagar and Zerar work with.
    FSaldo = FLinhas.back().Saldo;
    FVisiveis.clear();
    for (const TLinhaExtratoCli &l : FLinhas)
        if (!cbApenasDeb->isChecked() || l.ID == 0 || !l.Valor.isZero()) FVisiveis.push_back(l);
    mt.close();
    mt.open();
    for (const TLinhaExtratoCli &l : FVisiveis) {
        mt.append();
        // The start and final lines leave date, number and amount unset, so they do not show the
        // bracketing dates or a transaction number of 0.
        if (l.ID != 0) {
            mt.field(QStringLiteral("DataHora")).setDateTime(l.DataHora);
            mt.field(QStringLiteral("ID")).setInt(l.ID);
            mt.field(QStringLiteral("Valor")).setCurrency(l.Valor);
        }
        mt.field(QStringLiteral("Tipo")).setString(l.Tipo);
        mt.field(QStringLiteral("TipoTran")).setInt(l.TipoTran);
        mt.field(QStringLiteral("Cli")).setString(l.Cli);
        mt.field(QStringLiteral("Obs")).setString(l.Obs);
        mt.field(QStringLiteral("SaldoA")).setCurrency(l.SaldoA);
        mt.field(QStringLiteral("Saldo")).setCurrency(l.Saldo);
        mt.post();
    }
    // With three transactions FVisiveis holds five lines and index 3, the newest transaction, is
    // selected next. With none, index 0 is the start line.
    grid->load(mt);
    // The last transaction, just above the final line.
    SelecionaLinha(int(FVisiveis.size()) - 2 >= 0 ? int(FVisiveis.size()) - 2 : 0);
    // Called directly because the balance or the mode may have changed while the current row
    // stayed the same.
    AtualizaBotoes();
}

// The pointer leads into FVisiveis and lasts until the next Atualiza. Copy what is needed before
// anything that may rebuild the lines.
const TLinhaExtratoCli *TfrmExtratoCli::LinhaAtual() const {
    const int r = grid->currentDataRow();
    return r >= 0 && r < int(FVisiveis.size()) ? &FVisiveis[std::size_t(r)] : nullptr;
}

void TfrmExtratoCli::SelecionaLinha(int aLinha) {
    grid->setCurrentDataRow(aLinha);
}

// Derives every button state from the current line, FSaldo and FContaCorrente, so it can be called
// at any time. A balance of exactly 0 counts as credit for the caption of btnPagar.
void TfrmExtratoCli::AtualizaBotoes() {
    const TLinhaExtratoCli *l = LinhaAtual();
    const int tipo = l ? l->TipoTran : 0;
    btnPagar->setText(FSaldo >= Currency() ? QStringLiteral("Crédito em Conta")
                                           : QStringLiteral("Pagar Conta"));
    for (QPushButton *b : {btnPagar, btnZerar, btnAtualizar})
        b->setVisible(FContaCorrente);
    btnCancelar->setEnabled(l && l->ID != 0 && tipoCancelavel(tipo));
    // Details and cancelling exclude each other. On the start and final lines cancelling is off,
    // so this button is on and Detalhes has to reject ID 0 itself.
    btnDetalhes->setEnabled(!btnCancelar->isEnabled());
    btnRecibo->setEnabled(l && l->ID != 0 && tipoComRecibo(tipo));
}

QString TfrmExtratoCli::Titulo() const {
    return QStringLiteral("Extrato de débito de %1").arg(Nome);
}

void TfrmExtratoCli::Filtrar() {
    // Cancelling the dialog leaves the three filter fields as they were, so the earlier period
    // stays in force.
    if (!TfrmExtratoFiltro::editar(FFiltrou, FDI, FDF)) return;
    Atualiza();
}

void TfrmExtratoCli::Pagar() {
    if (!direito(drReceberDebitos)) return;
    // The first argument tells whether the customer owes: true for a balance of -25, false for 0
    // or 40. The statement is rebuilt after the dialog however it was left.
    TfrmDebitoPgto2::Editar(FSaldo < Currency(), std::uint32_t(FCli), false, FSaldo, Nome, 0);
    Atualiza();
}

void TfrmExtratoCli::AtualizarConta() {
    // Same dialog as in Pagar, but the first flag is false whatever the balance is and the flag
    // after the customer is true.
    TfrmDebitoPgto2::Editar(false, std::uint32_t(FCli), true, FSaldo, Nome, 0);
    Atualiza();
}

// Brings the account to 0 by posting a correction of the opposite sign and the same size. The
// right, the user's confirmation and an open cash register are all required before anything is
// posted.
void TfrmExtratoCli::Zerar() {
    if (!direito(drCorrigirCredito)) return;
    if (!SimNao(QStringLiteral("Deseja realmente zerar a Conta do Cliente?"))) return;
    TDados *d = TDados::Dados();
    if (!d || d->CaixaFechado()) return;
    try {
        // A balance that is already 0 posts nothing; the statement is just read again.
        if (!FSaldo.isZero()) {
            TqzSalvaCC cc;
            cc.PagDeb = false;
            cc.Troco = Currency();
            cc.SaldoAntCC = FSaldo;
            cc.Func = d->UsuarioAtual();
            cc.Cliente = std::uint32_t(FCli);
            cc.NomeCli = Nome;
            cc.Caixa = std::uint32_t(d->Estado.CaixaAberto);
            cc.CreateGuid();
            cc.AjustarValor = true;
            cc.Desconto = Currency();
            // The engine takes a credit or a debit correction: a debt is zeroed by a credit.
            cc.TipoAjuste = FSaldo < Currency() ? ttCreditoMais : ttCreditoMenos;
            // Must agree with TipoAjuste. A balance of -25 gives ttCreditoMais, Creditar true and
            // Valor 25; a balance of 40 gives ttCreditoMenos, Creditar false and Valor 40.
            cc.Creditar = FSaldo < Currency();
            cc.Valor = FSaldo.abs();
            cc.Obs = QStringLiteral("Conta do Cliente Zerada manualmente pelo usuário:") + u' ' +
                     d->UsuarioAtual();
            d->CM().SalvaCC(cc);
        }
    } catch (...) {
        // The statement is reloaded before the error goes on to the click wrapper, so the message
        // appears over current data.
        Atualiza();
        throw;
    }
    Atualiza();
}

void TfrmExtratoCli::Detalhes() {
    const TLinhaExtratoCli *l = LinhaAtual();
    if (!l || l->ID == 0) return;
    if (FContaCorrente && (l->TipoTran == ttPagDebito || l->TipoTran == ttCreditoCC)) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(l->ID, false);
}

void TfrmExtratoCli::CancelarTran() {
    const TLinhaExtratoCli *l = LinhaAtual();
    if (!l || l->ID == 0) return;
    if (!direito(drCancelarTran)) return;
    // Copied because l points into FVisiveis, which Atualiza replaces.
    const std::int32_t id = l->ID;
    if (TDados *d = TDados::Dados()) d->CancelaTran(id, true);
    Atualiza();
}

void TfrmExtratoCli::ImprimirRecibo() {
    const TLinhaExtratoCli *l = LinhaAtual();
    TDados *d = TDados::Dados();
    if (!l || l->ID == 0 || !d) return;
    // The type is read again instead of relying on the listed line, which may be older than the
    // database. The exception below reaches the user through the click wrapper. The receipt is
    // requested by UID, not by the number shown in the grid.
    qz::db::Query q(d->Db(), QStringLiteral("SELECT Tipo, UID FROM Tran WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(l->ID));
    q.open();
    if (q.isEmpty() || !tipoComRecibo(int(q.field(0).asInt64())))
        throw std::runtime_error("A transação selecionada não possui um recibo de pagamento.");
    Dialogo(DialogosDados().TdmComp_Imprime, "TdmComp.Imprime")(q.field(1).asString(), false);
}

void TfrmExtratoCli::ImprimirExtrato() {
    grid->printPreview(Titulo());
}

void TfrmExtratoCli::SalvarPdf() {
    TSaveDialog dlg;
    dlg.Filter = QStringLiteral("PDF|*.pdf");
    dlg.FileName = QStringLiteral("Extrato_%1.pdf").arg(FCli);
    if (!dlg.Execute(this) || dlg.FileName.trimmed().isEmpty()) return;
    // Made absolute so that the printer and the folder handler get the same full path. A name such
    // as "extrato" becomes "extrato.pdf", while "extrato.PDF" is kept because case is ignored.
    QString arquivo = QFileInfo(dlg.FileName).absoluteFilePath();
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arquivo);
    printer.setPageOrientation(QPageLayout::Landscape);
    grid->print(printer, Titulo());
    // The handler can be replaced, even by an empty one, and calling an empty std::function would
    // throw.
    if (const auto &f = MostraPasta()) f(arquivo);
}

// The customer must be set before Atualiza, since the constructor loads no lines.
void TfrmExtratoCli::Mostrar(std::int32_t aCli, const QString &aNome) {
    TfrmExtratoCli dlg;
    dlg.FCli = aCli;
    dlg.Nome = aNome;
    TDados *d = TDados::Dados();
    {
        // Restoring the check box must not fire its handler, which would write the setting back
        // and build the statement an extra time. Without a database the box starts checked.
        const QSignalBlocker bloqueio(dlg.cbApenasDeb);
        dlg.cbApenasDeb->setChecked(!d || d->LeCfgFormBool(FormExtrato, ChaveApenasDeb, true));
    }
    dlg.Atualiza();
    dlg.runModal();
}
