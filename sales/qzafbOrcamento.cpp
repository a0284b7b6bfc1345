/*
 * Lists the store's quotes in a grid and runs the actions on the selected one, from editing and
 * status changes to selling, printing and e-mail. Buttons, row activation and F2 to F4 lead to
 * handlers that identify the quote by the UID text of the current grid row. Orcamentos turns one
 * query into a snapshot; Refresh puts it in the grid and selects the same quote again, so handlers
 * call it after a change. Document work goes through static slots that all instances share and
 * that can be replaced from outside.
 */
#include "sales/qzafbOrcamento.h"

#include <QAction>
#include <QLayout>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/AcoesOrcamento.h"
#include "sales/DireitosVenda.h"
#include "sales/qzaDmOrc.h"
#include "sales/qzaFrmAposOrc.h"
#include "sales/qzaFrmConfig_Orcamento.h"
#include "sales/qzaFrmImprimeOrcamento.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmOrcamento.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;
using qz::widgets::SummaryKind;

namespace {

// Null stays blank, so a value that was never filled in can be told apart from an explicit "Não".
QString SimNaoTexto(const QVariant &v) {
    return v.isNull() ? QString() : v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// A quote without validity keeps no end date: blank, not the zero date.
QVariant DataVazia(const qz::db::Field &f) {
    return f.isNull() || f.asDateTime().isZero() ? QVariant() : f.value();
}

// Blank instead of 0 for a quote never sold, a discount of nothing.
QVariant ZeroVazio(const QVariant &v) {
    return v.isNull() || v.toLongLong() == 0 ? QVariant() : v;
}

QString MsgDocIndisponivel() {
    return QStringLiteral("Os documentos do orçamento (impressão, PDF e e-mail) ainda não estão disponíveis "
                          "neste programa.");
}

} // namespace

namespace {

// Throws when there is no open database, unlike Refresh, which just returns: here the user asked
// for something and has to be told why it did not happen.
TdmOrc &dmOrcamentos() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    return CriaDmOrc(d->Db());
}

} // namespace

// The slot is created on the first call and returned by reference, so assigning to the result
// replaces the printing for every list. Left empty, it makes Documento report that documents are
// unavailable.
std::function<void(const QString &)> &TfbOrcamento::Imprime() {
    static std::function<void(const QString &)> slot = [](const QString &aUID) {
        TdmOrc &dm = dmOrcamentos();
        // Localiza comes first because Imprimir is given only the data module, not the UID; when
        // the quote isn't found, nothing is printed.
        if (dm.Localiza(aUID)) TFrmImprimeOrcamento::Imprimir(dm);
    };
    return slot;
}
std::function<void(const QString &)> &TfbOrcamento::SalvaPDF() {
    static std::function<void(const QString &)> slot = [](const QString &aUID) {
        TdmOrc &dm = dmOrcamentos();
        if (!gRecibo().DocOk(TipoDocRecibo::Orcamento)) {
            // Without a configured print model, a user who is not an administrator gets an error,
            // while an administrator is offered the settings. DocOk is asked again after the
            // dialog, since accepting it does not prove that the model is now complete; if it is
            // still not, no PDF is made.
            if (!UsuarioAtualAdmin())
                throw EVeltrin(QStringLiteral(
                    "Ainda não foi feito a configuração do modelo de impressão do Orçamento."));
            if (!SimNao(QStringLiteral("É necessário ajustar os parâmetros de impressão. Deseja fazer isso "
                                       "agora?")) ||
                !TFrmConfig_Orcamento::Editar(true) || !gRecibo().DocOk(TipoDocRecibo::Orcamento))
                return;
        }
        dm.Gera_PDF(aUID);
    };
    return slot;
}
std::function<void(const QString &)> &TfbOrcamento::EnviaEmail() {
    static std::function<void(const QString &)> slot = [](const QString &aUID) {
        TFrmAposOrc::Editar(dmOrcamentos(), aUID, true);
    };
    return slot;
}
std::function<void(const QString &)> &TfbOrcamento::Opcoes() {
    // The UID is ignored because the options belong to no single quote; the button passes an empty
    // string.
    static std::function<void(const QString &)> slot = [](const QString &) {
        TFrmConfig_Orcamento::Editar(false);
    };
    return slot;
}

TfbOrcamento::TfbOrcamento(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbOrcamento"));
    Grid = new qz::widgets::DataGrid(panPri);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Field names are plain ASCII and go through QLatin1String, but titles carry accents
    // ("Número", "Situação") and need fromUtf8 to come out right.
    const auto col = [](const char *campo, const char *titulo, int larg,
                        SummaryKind rodape = SummaryKind::None, const QString &formato = {}) {
        return GridColumn::make(QLatin1String(campo), QString::fromUtf8(titulo), larg, formato, rodape);
    };
    std::vector<GridColumn> cols{
        col("IDSeq", "Número", 70, SummaryKind::Count),
        col("Entregar", "Ent", 40),
        col("CriadoEm", "Criado em", 90, SummaryKind::None, QStringLiteral("dd/mm/yyyy")),
        col("NomeStatus", "Situação", 90),
        col("StatusAlteradoEm", "Situação em", 120),
        col("TotalFinal", "Total Final", 100, SummaryKind::Sum),
        col("NomeCliente", "Cliente", 200),
        col("ValData", "Valido até", 90, SummaryKind::None, QStringLiteral("dd/mm/yyyy")),
        col("IDVenda", "Num.Venda", 80),
        col("tax_total", "Tax", 80),
        col("tax_isento", "Tax Isento", 70),
        col("Total", "Total", 100, SummaryKind::Sum),
        col("Desconto", "Desconto", 90, SummaryKind::Sum),
        col("Obs", "Obs", 200),
        col("UID", "UID", 100),
        col("NomeFunc", "Funcionário", 120),
        col("AprovadoEm", "Aprovado em", 120),
        col("VendidoEm", "Vendido em", 120),
        col("RecusadoEm", "Recusado em", 120),
        col("ExpiradoEm", "Expirado em", 120),
        col("AtualizadoEm", "Atualizado em", 120),
        col("Frete", "Frete", 80),
        col("eMailEnviado", "E-Mail Enviado?", 90),
        col("eMailEnviadoPor", "Enviado Por", 150),
        col("eMailData", "Data / Hora e-mail", 130),
    };
    // Addressed by position: index 0 is "Número", so a column inserted before it would take the
    // centring.
    cols[0].alignment = Qt::AlignCenter;
    cols[1].name = QStringLiteral("Entregar");
    Grid->setColumns(std::move(cols));
    // Hidden columns still hold their values. UID in particular has to stay in the grid, because
    // UIDAtual reads the selected quote from it.
    for (const char *oculta : {"tax_total", "tax_isento", "UID", "AprovadoEm", "VendidoEm", "RecusadoEm",
                               "ExpiradoEm", "AtualizadoEm"})
        Grid->setColumnVisible(QLatin1String(oculta), false);
    // Abroad the tax columns matter; in Brazil taxes are on the fiscal documents.
    Grid->setColumnVisible(QStringLiteral("tax_total"), !ConfigGlobal().PaisBrasil());
    Grid->setFooterVisible(true);
    panPri->layout()->addWidget(Grid);

    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar})
        b->setVisible(true);
    // "Imprimir" here prints the quote, not the list.
    for (QAction *a : BarMgrBar1->actions())
        if (BarMgrBar1->widgetForAction(a) == cmImprimir) a->setVisible(false);
    const auto botao = [this](const char *nome, const char *texto) {
        return BarMgrBar1->addLargeButton(QLatin1String(nome), QString::fromUtf8(texto));
    };
    cmAprovar = botao("cmAprovar", "Aprovar (F2)");
    cmRecusar = botao("cmRecusar", "Recusar (F3)");
    cmGerarPedido = botao("cmGerarPedido", "Gerar Pedido (F4)");
    cmImprimirOrc = botao("cmImprimirOrc", "Imprimir");
    cmOpcoes = botao("cmOpcoes", "Opções");
    cmClonar = botao("cmClonar", "Clonar");
    cmEmail = botao("cmEmail", "Enviar por e-mail");
    cmPDF = botao("cmPDF", "Salvar PDF");

    // Wires a button to a member function through protegido. The inner lambda runs at the click,
    // long after this constructor has ended, so acao is captured by value.
    const auto liga = [this](QToolButton *b, void (TfbOrcamento::*acao)()) {
        connect(b, &QToolButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    liga(cmNovo, &TfbOrcamento::cmNovoClick);
    liga(cmEditar, &TfbOrcamento::cmEditarClick);
    liga(cmApagar, &TfbOrcamento::cmApagarClick);
    liga(cmAprovar, &TfbOrcamento::cmAprovarClick);
    liga(cmRecusar, &TfbOrcamento::cmRecusarClick);
    liga(cmGerarPedido, &TfbOrcamento::cmGerarPedidoClick);
    liga(cmClonar, &TfbOrcamento::cmClonarClick);
    connect(Grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    // Both the slot and the UID are fetched at the click, so a slot replaced after this list was
    // built is still the one used.
    connect(cmImprimirOrc, &QToolButton::clicked, this,
            [this] { protegido([this] { Documento(Imprime(), UIDAtual()); }); });
    connect(cmPDF, &QToolButton::clicked, this,
            [this] { protegido([this] { Documento(SalvaPDF(), UIDAtual()); }); });
    connect(cmEmail, &QToolButton::clicked, this,
            [this] { protegido([this] { Documento(EnviaEmail(), UIDAtual()); }); });
    connect(cmOpcoes, &QToolButton::clicked, this, [this] {
        protegido([this] {
            // Called directly instead of through Documento, which returns without doing anything
            // when the UID is empty.
            if (!Opcoes()) throw EVeltrin(MsgDocIndisponivel());
            Opcoes()(QString());
        });
    });
}

// Reads all quotes, newest first, with IDSeq breaking ties of creation time. The left joins keep a
// quote whose customer or user record is absent; its name is then null. Fields are read below by
// position, so a change to the select list means renumbering them.
GridSnapshot TfbOrcamento::Orcamentos(qz::db::Database &aDb) {
    qz::db::Query q(
        aDb,
        QStringLiteral("select o.IDSeq, o.Entregar, o.CriadoEm, o.Status, o.StatusAlteradoEm, o.TotalFinal, "
                       "c.Nome, o.ValData, o.IDVenda, o.tax_incluido, o.tax_incluir, o.tax_isento, o.Total, "
                       "o.Desconto, o.Obs, o.UID, u.Nome, o.AprovadoEm, o.VendidoEm, o.RecusadoEm, "
                       "o.ExpiradoEm, o.AtualizadoEm, o.Frete, o.eMailEnviado, o.eMailEnviadoPor, "
                       "o.eMailData from Orcamento o left join Cliente c on c.ID = o.Cliente "
                       "left join Usuario u on u.Username = o.Func order by o.CriadoEm desc, o.IDSeq desc"));
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The order must match the values pushed for each row. It drifts from the query in the middle:
    // NomeStatus is inserted at 4, so ValData is query field 7 but column 8, and the two tax
    // fields 9 and 10 merge into column 10. From tax_isento on, both are at the same index again,
    // 11 to 25.
    std::vector<ColumnDef> campos{
        {QStringLiteral("IDSeq"), FieldType::UInt32},
        {QStringLiteral("Entregar"), FieldType::Bool},
        {QStringLiteral("CriadoEm"), FieldType::DateTime},
        {QStringLiteral("Status"), FieldType::UInt8},
        {QStringLiteral("NomeStatus"), FieldType::WideString, 20},
        {QStringLiteral("StatusAlteradoEm"), FieldType::DateTime},
        {QStringLiteral("TotalFinal"), FieldType::Money},
        {QStringLiteral("NomeCliente"), FieldType::WideString, 50},
        {QStringLiteral("ValData"), FieldType::DateTime},
        {QStringLiteral("IDVenda"), FieldType::UInt32},
        {QStringLiteral("tax_total"), FieldType::Money},
        {QStringLiteral("tax_isento"), FieldType::WideString, 3},
        {QStringLiteral("Total"), FieldType::Money},
        {QStringLiteral("Desconto"), FieldType::Money},
        {QStringLiteral("Obs"), FieldType::WideMemo},
        {QStringLiteral("UID"), FieldType::WideString, 38},
        {QStringLiteral("NomeFunc"), FieldType::WideString, 50},
        {QStringLiteral("AprovadoEm"), FieldType::DateTime},
        {QStringLiteral("VendidoEm"), FieldType::DateTime},
        {QStringLiteral("RecusadoEm"), FieldType::DateTime},
        {QStringLiteral("ExpiradoEm"), FieldType::DateTime},
        {QStringLiteral("AtualizadoEm"), FieldType::DateTime},
        {QStringLiteral("Frete"), FieldType::Money},
        {QStringLiteral("eMailEnviado"), FieldType::WideString, 3},
        {QStringLiteral("eMailEnviadoPor"), FieldType::WideString, 100},
        {QStringLiteral("eMailData"), FieldType::DateTime},
    };
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        // Reads from the row the query is on now, so the values must be taken before q.next().
        const auto v = [&q](int i) { return q.field(i).value(); };
        // One tax figure from two fields: 1.50 in tax_incluido and 2.00 in tax_incluir show as
        // 3.50.
        const qz::Currency tax = q.field(9).asCurrency() + q.field(10).asCurrency();
        // One value for each entry of campos, in that order. The GUID is stored as text, the form
        // that UIDAtual returns, Localiza compares and the actions receive.
        linhas.push_back({v(0),
                          v(1),
                          v(2),
                          v(3),
                          QVariant(AcoesOrcamento::NomeStatus(q.field(3).asInt())),
                          v(4),
                          v(5),
                          v(6),
                          DataVazia(q.field(7)),
                          ZeroVazio(v(8)),
                          QVariant(qlonglong(tax.raw())),
                          QVariant(SimNaoTexto(v(11))),
                          v(12),
                          ZeroVazio(v(13)),
                          v(14),
                          QVariant(q.field(15).isNull() ? QString() : q.field(15).asGuid().toString()),
                          v(16),
                          v(17),
                          v(18),
                          v(19),
                          v(20),
                          v(21),
                          v(22),
                          QVariant(SimNaoTexto(v(23))),
                          v(24),
                          v(25)});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// No filter is applied here: the whole list is read again.
void TfbOrcamento::FiltraDados() {
    Refresh();
}

void TfbOrcamento::Refresh() {
    TDados *d = TDados::Dados();
    // Returns quietly, since a reload can be asked for while no database is open; the grid keeps
    // what it had.
    if (!d || !d->DBAberto()) return;
    // The selection must be read before setSnapshot replaces the rows. It is kept as a UID and not
    // as a row number, because a new quote at the top shifts the rows below it.
    const QString atual = Grid->model()->rowCount() > 0 ? UIDAtual() : QString();
    Grid->setSnapshot(Orcamentos(d->Db()));
    if (Grid->model()->rowCount() > 0) {
        // The first row is the default, and stays selected when there was no earlier selection to
        // restore.
        Grid->setCurrentDataRow(0);
        if (!atual.isEmpty()) Localiza(atual);
    }
}

// Reloads the list as well as the rights. Deleting is the one action switched here by a right;
// with no TDados it is disabled.
void TfbOrcamento::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    Refresh();
    TDados *d = TDados::Dados();
    cmApagar->setEnabled(d && d->TemDireitoAtual(drApagarOrcamentos));
}

// F2, F3 and F4 press the matching button, as the captions announce.
void TfbOrcamento::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    QToolButton *b = Key == Qt::Key_F2   ? cmAprovar
                     : Key == Qt::Key_F3 ? cmRecusar
                     : Key == Qt::Key_F4 ? cmGerarPedido
                                         : nullptr;
    // With a modifier, as in Ctrl+F2, the key goes on to the base class. Without one it ends here
    // even if the button is disabled, so the base does not act on it.
    if (b && Shift == Qt::NoModifier) {
        PeekKey(Key);
        // A click, not a direct call of the handler, so the key takes the same path through
        // protegido as the mouse.
        if (b->isEnabled()) b->click();
        return;
    }
    TFrmBase::processKeyDown(Sender, Key, Shift);
}

// An empty string means that no quote is selected; the handlers test for it before doing anything.
QString TfbOrcamento::UIDAtual() const {
    const QVariant uid = Grid->currentValue(QStringLiteral("UID"));
    return uid.isValid() && !uid.isNull() ? uid.toString() : QString();
}

// Moves the current row as it searches, because UIDAtual can read only the current row. Callers
// therefore use it when they want the selection to change.
void TfbOrcamento::Localiza(const QString &aUID) {
    for (int r = 0; r < Grid->model()->rowCount(); ++r) {
        Grid->setCurrentDataRow(r);
        if (UIDAtual() == aUID) return;
    }
}

// No selection is ignored silently, but a missing slot is an error the user sees. The reload comes
// after the slot returns, so values it changed are shown; if it throws, the list is not reloaded.
void TfbOrcamento::Documento(const std::function<void(const QString &)> &aSlot, const QString &aUID) {
    if (aUID.isEmpty()) return;
    if (!aSlot) throw EVeltrin(MsgDocIndisponivel());
    aSlot(aUID);
    Refresh();
}

void TfbOrcamento::cmNovoClick() {
    const QString uid = TFrmOrcamento::Novo();
    if (uid.isEmpty()) return;
    // The new quote is not in the grid until this reload, so Localiza has to come after it. The
    // second Refresh, after the dialog, picks up what was changed there and keeps the new quote
    // selected through its UID.
    Refresh();
    Localiza(uid);
    TFrmAposOrc::Editar(dmOrcamentos(), uid, false, this);
    Refresh();
}

void TfbOrcamento::cmEditarClick() {
    const QString uid = UIDAtual();
    // The list is read again only when the editor returns true. The false argument opens the quote
    // itself; cmClonarClick passes true to start a copy.
    if (!uid.isEmpty() && TFrmOrcamento::Editar(uid, false)) Refresh();
}

void TfbOrcamento::cmClonarClick() {
    const QString uid = UIDAtual();
    // Refresh selects by the old UID, so the selection stays on the quote that was copied, not on
    // the copy.
    if (!uid.isEmpty() && TFrmOrcamento::Editar(uid, true)) Refresh();
}

void TfbOrcamento::cmApagarClick() {
    const QString uid = UIDAtual();
    TDados *d = TDados::Dados();
    // Checked before the question, so the user is not asked to confirm deleting nothing.
    if (uid.isEmpty() || !d) return;
    if (!SimNaoWnd(QStringLiteral("Deseja realmente apagar o orçamento selecionado?"), this, true)) return;
    AcoesOrcamento(d->Db()).Apaga(uid);
    Refresh();
}

// Common path of approving and refusing: the caller gives the action and the start of the
// question. The action travels as an int and is cast back to the enum here.
void TfbOrcamento::MudaStatus(int aAcao, const QString &aPergunta) {
    const auto acao = AcoesOrcamento::Acao(aAcao);
    const QString uid = UIDAtual();
    TDados *d = TDados::Dados();
    if (uid.isEmpty() || !d) return;
    AcoesOrcamento acoes(d->Db());
    // Runs before the question because the question needs the name it returns: "... o orçamento
    // para" plus "Loja Um" becomes "... o orçamento para Loja Um?".
    const QString nome = acoes.Confere(uid, acao);
    if (!SimNaoWnd(aPergunta + QLatin1Char(' ') + nome + QLatin1Char('?'), this)) return;
    // Uses the UID read before the question, so the quote changed is the one that was named in it.
    acoes.Muda(uid, acao);
    Refresh();
}

void TfbOrcamento::cmAprovarClick() {
    MudaStatus(int(AcoesOrcamento::Acao::Aprovar),
               QStringLiteral("Deseja realmente aprovar o orçamento para"));
}

void TfbOrcamento::cmRecusarClick() {
    MudaStatus(int(AcoesOrcamento::Acao::Recusar),
               QStringLiteral("Deseja realmente marcar como recusado o orçamento para"));
}

void TfbOrcamento::cmGerarPedidoClick() {
    const QString uid = UIDAtual();
    TDados *d = TDados::Dados();
    if (uid.isEmpty() || !d) return;
    // The returned name is not needed, as no question follows; the call is made for the Vender
    // action before the sale form opens.
    AcoesOrcamento(d->Db()).Confere(uid, AcoesOrcamento::Acao::Vender);
    // With SAT inactive, an existing homologation sale stops the new one: the dialog explains that
    // it has to be cancelled first, and the quote is left as it is. With SAT active, TemVendaHomo
    // is not even asked.
    if (!d->SATAtivo() && d->TemVendaHomo()) {
        TCancelarHomMsg m{QStringLiteral("Cancelar transação feita em modo homologação."),
                          QStringLiteral("Existe uma transação feita em modo homologação."),
                          QStringLiteral("Toda transação feita em modo homologação precisa ser cancelada."),
                          QStringLiteral("Cancele a venda realizada para poder realizar outra venda.")};
        Dialogo(DialogosDados().TFrmNFCeCancelarHomo_ExisteVendaHomo,
                "TFrmNFCeCancelarHomo.ExisteVendaHomo")(m);
        return;
    }
    // Taken from the selected row, so it is the value of the last reload; a null counts as false.
    const bool entregar = Grid->currentValue(QStringLiteral("Entregar")).toBool();
    // The store server marks the quote sold inside the sale; here the list only shows it.
    if (TFrmME2::VenderOrcamento(uid, entregar) != 0) Refresh();
}
