/*
 * Shows and edits a supplier, with its registration, its transactions and its products on three
 * stacked pages. Editar loads an existing row of Cliente, while Novo starts empty or from the
 * issuer of an NF-e; both then run the dialog modally. The transactions and products pages are
 * filled on their first showing and depend on FID, so Novo keeps their buttons disabled. The
 * address lives in FEnd while the form is open, and Salva writes it with the supplier in one
 * transaction, both to the Cliente row and to its own row in endereco.
 */
#include "purchases/qzaFrmCadFornecedor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "cloud/qzMetrics.h"
#include "customers/CaixaCampos.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "purchases/DadosAbertos.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/ExportaGrid.h"
#include "shell/FormManager.h"
#include "shell/GanchosPri.h"

namespace {

// QLineEdit applies the maximum length to text set by code as well as to typing, so aMax also
// bounds what Carrega and Prefill can put in the box.
QLineEdit *linha(QWidget *aPai, const char *aNome, int aMax) {
    auto *e = new QLineEdit(aPai);
    e->setObjectName(QString::fromLatin1(aNome));
    e->setMaxLength(aMax);
    return e;
}

} // namespace

TFrmCadFornecedor::TFrmCadFornecedor(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmCadFornecedor"));
    setWindowTitle(QStringLiteral("Dados do Fornecedor"));
    setSwallowEnter(true);
    auto *raiz = new QHBoxLayout(this);
    auto *nav = new QVBoxLayout;
    btnCadastro = new QPushButton(QStringLiteral("Cadastro"), this);
    btnTransacoes = new QPushButton(QStringLiteral("Transações"), this);
    btnProdutos = new QPushButton(QStringLiteral("Produtos"), this);
    // Each button captures its own copy of n as its page index. The order here must therefore
    // match the order in which the pages are added to the stack below and the numbers tested in
    // MostraPagina.
    int n = 0;
    for (QPushButton *b : {btnCadastro, btnTransacoes, btnProdutos}) {
        b->setCheckable(true);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, n] { MostraPagina(n); });
        ++n;
    }
    btnCadastro->setObjectName(QStringLiteral("btnCadastro"));
    btnTransacoes->setObjectName(QStringLiteral("btnTransacoes"));
    btnProdutos->setObjectName(QStringLiteral("btnProdutos"));
    nav->addStretch();
    raiz->addLayout(nav);

    auto *direita = new QVBoxLayout;
    paginas = new QStackedWidget(this);
    auto *ficha = new QWidget(paginas);
    auto *form = new QFormLayout(ficha);
    edNome = linha(ficha, "edNome", 50);
    edTelefone = linha(ficha, "edTelefone", 15);
    edCelular = linha(ficha, "edCelular", 15);
    edCpf = linha(ficha, "edCpf", 20);
    edRg = linha(ficha, "edRg", 20);
    edEmail = linha(ficha, "edEmail", 100);
    lblCpf = new QLabel(QStringLiteral("CNPJ"), ficha);
    lblRg = new QLabel(QStringLiteral("I.E."), ficha);
    mmObs = new QPlainTextEdit(ficha);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    mmEndereco = new QPlainTextEdit(ficha);
    mmEndereco->setObjectName(QStringLiteral("mmEndereco"));
    mmEndereco->setReadOnly(true);
    mmEndereco->setMaximumHeight(90);
    btnEndereco = new QPushButton(QStringLiteral("Alterar endereço..."), ficha);
    btnEndereco->setObjectName(QStringLiteral("btnEndereco"));
    cbPFisica = new QCheckBox(QStringLiteral("Pessoa Física"), ficha);
    cbPFisica->setObjectName(QStringLiteral("cbPFisica"));
    cbIsentoIE = new QCheckBox(QStringLiteral("Isento de IE"), ficha);
    cbIsentoIE->setObjectName(QStringLiteral("cbIsentoIE"));
    cbNaoContribICMS = new QCheckBox(QStringLiteral("Não é contribuinte de ICMS"), ficha);
    cbNaoContribICMS->setObjectName(QStringLiteral("cbNaoContribICMS"));
    form->addRow(QStringLiteral("Nome"), edNome);
    form->addRow(QStringLiteral("Telefone"), edTelefone);
    form->addRow(QStringLiteral("Celular"), edCelular);
    form->addRow(lblCpf, edCpf);
    form->addRow(lblRg, edRg);
    form->addRow(QStringLiteral("E-mail"), edEmail);
    form->addRow(QStringLiteral("Observações"), mmObs);
    auto *end = new QVBoxLayout;
    end->addWidget(mmEndereco);
    end->addWidget(btnEndereco, 0, Qt::AlignRight);
    form->addRow(QStringLiteral("Endereço"), end);
    form->addRow(cbPFisica);
    form->addRow(cbIsentoIE);
    form->addRow(cbNaoContribICMS);
    paginas->addWidget(ficha);
    // The transactions frame takes this page on its first showing.
    pagTransacoes = new QWidget(paginas);
    pagTransacoes->setObjectName(QStringLiteral("pagTransacoes"));
    auto *tran = new QVBoxLayout(pagTransacoes);
    tran->setContentsMargins(0, 0, 0, 0);
    paginas->addWidget(pagTransacoes);
    FM = new TFormManager(this);

    auto *produtos = new QWidget(paginas);
    auto *lp = new QVBoxLayout(produtos);
    lp->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), produtos);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnExportar = new QPushButton(QStringLiteral("Exportar"), produtos);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then start
    // a print or an export.
    for (QPushButton *b : {btnImprimir, btnExportar}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch();
    lp->addLayout(barra);
    gridProd = new qz::widgets::DataGrid(produtos);
    gridProd->setObjectName(QStringLiteral("gridProd"));
    gridProd->setGroupBoxVisible(false);
    using qz::widgets::GridColumn;
    gridProd->setColumns({GridColumn::make(QStringLiteral("CodigoLoja"), QStringLiteral("Código Loja")),
                          GridColumn::make(QStringLiteral("Ref"), QStringLiteral("Código Ref.")),
                          GridColumn::make(QStringLiteral("NomeProduto"), QStringLiteral("Produto"), 260),
                          GridColumn::make(QStringLiteral("Estoque"), QStringLiteral("Estoque"), 80),
                          GridColumn::make(QStringLiteral("EstoqueMin"), QStringLiteral("Estoque Min."), 80),
                          GridColumn::make(QStringLiteral("EstoqueMax"), QStringLiteral("Estoque Max."), 80),
                          GridColumn::make(QStringLiteral("EstoqueRepor"), QStringLiteral("Repor"), 80)});
    lp->addWidget(gridProd, 1);
    paginas->addWidget(produtos);
    dlgExp.FileName = QStringLiteral("Exportar");
    // The program writes spreadsheets as xlsx.
    dlgExp.Filter = QStringLiteral("Excel|*.xlsx");
    direita->addWidget(paginas, 1);
    auto [salvar, cancelar] =
        addConfirmRow(direita, QStringLiteral("&Salvar - F2"), QStringLiteral("btnSalvar"));
    btnSalvar = salvar;
    btnCancelar = cancelar;
    raiz->addLayout(direita, 1);
    resize(640, 520);

    // accept runs just when Salva returns normally. A failed check or a vanished row arrives as
    // EVeltrin, and the dialog stays open with what the user typed.
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        try {
            Salva();
            accept();
        } catch (const EVeltrin &e) {
            MsgInfo(e.Mensagem());
        }
    });
    connect(btnEndereco, &QPushButton::clicked, this, &TFrmCadFornecedor::EditaEndereco);
    connect(btnImprimir, &QPushButton::clicked, this, &TFrmCadFornecedor::ImprimeProdutos);
    connect(btnExportar, &QPushButton::clicked, this, &TFrmCadFornecedor::ExportaProdutos);
    AplicaCaixaCampo(edNome, QStringLiteral("Nome"));
    AplicaCaixaCampo(edTelefone, QStringLiteral("Telefone"));
    AplicaCaixaCampo(edCelular, QStringLiteral("Celular"));
    AplicaCaixaCampo(edEmail, QStringLiteral("Email"));
    AplicaCaixaCampo(mmObs, QStringLiteral("Obs"));
    // toggled also fires when Carrega sets the box, but at that moment cbIsentoIE still has its
    // earlier state, and clicked does not fire for changes made by code. Editar and Novo therefore
    // call TipoPessoa once more after the fields are filled.
    connect(cbPFisica, &QCheckBox::toggled, this, &TFrmCadFornecedor::TipoPessoa);
    connect(cbIsentoIE, &QCheckBox::clicked, this, &TFrmCadFornecedor::TipoPessoa);
    FEnd.enDefCad = FEnd.enDefCobr = FEnd.enDefEntrega = true;
    // Page 0 reads nothing from the database, so it can be shown here, before Carrega has set FID.
    MostraPagina(0);
}

// The manager is cleared while the dialog's widgets still exist; Qt deletes the child widgets
// after this body has run.
TFrmCadFornecedor::~TFrmCadFornecedor() {
    FM->Clear();
}

// The buttons are checkable and flip by themselves when clicked, so clicking the one for the
// current page would uncheck it. Setting all three from aPagina leaves exactly the shown page
// marked. The two flags make the slower pages load once, on demand.
void TFrmCadFornecedor::MostraPagina(int aPagina) {
    paginas->setCurrentIndex(aPagina);
    btnCadastro->setChecked(aPagina == 0);
    btnTransacoes->setChecked(aPagina == 1);
    btnProdutos->setChecked(aPagina == 2);
    if (aPagina == 1 && !FTransacoesMostradas) MostraTransacoes();
    if (aPagina == 2 && !FProdutosLidos) CarregaProdutos();
}

void TFrmCadFornecedor::MostraTransacoes() {
    // Set before the lookup, so that returning to the page adds neither a second label nor a
    // second page control.
    FTransacoesMostradas = true;
    // The frame class is looked up by name at run time. When none is found the page shows a
    // notice, and the rest of the form works as usual.
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbTran"));
    if (!c) {
        auto *l = new QLabel(
            QStringLiteral("A lista de transações ainda não está disponível neste programa."), pagTransacoes);
        l->setObjectName(QStringLiteral("lblSemTransacoes"));
        l->setAlignment(Qt::AlignCenter);
        pagTransacoes->layout()->addWidget(l);
        l->show();
        return;
    }
    auto *abas = new qz::widgets::PageControl(pagTransacoes);
    abas->setObjectName(QStringLiteral("pcTransacoes"));
    abas->setTabsHidden(true);
    pagTransacoes->layout()->addWidget(abas);
    abas->show();
    FM->SetPageControl(abas);
    // Built out of sight, then shown whole.
    setUpdatesEnabled(false);
    FM->RegistraForm(*c);
    // Operation 1: the transactions of the customer or supplier given as the filter.
    FM->Mostrar(*c, 1, false, qz::Variant(qint64(FID)));
    setUpdatesEnabled(true);
}

void TFrmCadFornecedor::ImprimeProdutos() {
    // The link is looked up by name first, so repeated previews reuse the one made by the first
    // instead of adding the grid again.
    TComponentPrinter::TLink *link = CP.FindLink(QStringLiteral("cplGridProd"));
    if (!link) link = &CP.AddLink(*gridProd, QStringLiteral("cplGridProd"));
    CP.Preview(*link);
}

// Catches std::exception rather than just EVeltrin, so that standard errors raised during the
// export also end in a message instead of leaving the click handler.
void TFrmCadFornecedor::ExportaProdutos() {
    try {
        ExportaGrid(*gridProd, dlgExp, this);
    } catch (const std::exception &e) {
        MsgInfo(QString::fromStdString(e.what()));
    }
}

// Sets labels, visibility and the edRg box from two facts: whether the configured country is
// Brazil and whether the supplier is a person. A Brazilian company sees CNPJ, I.E. and both ICMS
// check boxes; a Brazilian person sees CPF and RG without them; abroad there is just Num.Ident.
// Hidden boxes keep their values, and Salva still writes them.
void TFrmCadFornecedor::TipoPessoa() {
    const bool brasil = ConfigGlobal().PaisBrasil();
    const bool pessoa = cbPFisica->isChecked();
    lblCpf->setText(pessoa ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    lblRg->setText(!brasil  ? QStringLiteral("Num.Ident.")
                   : pessoa ? QStringLiteral("RG")
                            : QStringLiteral("I.E."));
    lblCpf->setVisible(brasil);
    edCpf->setVisible(brasil);
    cbIsentoIE->setVisible(brasil && !pessoa);
    cbNaoContribICMS->setVisible(brasil && !pessoa);
    // The box is locked in one case, a Brazilian company marked as exempt. Checking Pessoa Física
    // unlocks it even if cbIsentoIE stays checked, because the box then holds the RG. Locking does
    // not clear the text.
    edRg->setEnabled(pessoa || !brasil || !cbIsentoIE->isChecked());
}

// Throws before any field or FID is changed when the ID does not exist. On success it switches the
// form to editing, so that Salva updates this row instead of inserting one.
void TFrmCadFornecedor::Carrega(std::int32_t aID) {
    qz::db::Table t(DadosDaLoja().Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(qint64(aID))}))
        throw EVeltrin(QStringLiteral("Fornecedor %1 não encontrado.").arg(aID));
    FID = aID;
    FNovo = false;
    auto s = [&](const char *c) { return t.field(QString::fromLatin1(c)).asString(); };
    edNome->setText(s("Nome"));
    edTelefone->setText(s("Telefone"));
    edCelular->setText(s("Celular"));
    edCpf->setText(s("Cpf"));
    edRg->setText(s("Rg"));
    edEmail->setText(s("Email"));
    mmObs->setPlainText(s("Obs"));
    const qz::db::Field pj = t.field(QStringLiteral("PJuridica"));
    // A null PJuridica counts as a company: the box stays unchecked, and the next save stores
    // true. Only an explicit false marks a person.
    cbPFisica->setChecked(!pj.isNull() && !pj.asBool());
    cbIsentoIE->setChecked(t.field(QStringLiteral("IsentoIE")).asBool());
    cbNaoContribICMS->setChecked(t.field(QStringLiteral("NaoContribICMS")).asBool());
    FEnd.LoadFromDataset(t);
    // A row written before it had an address row gets one now, under a fresh id.
    if (FEnd.enID.isEmpty()) FEnd.enID = qz::Guid::create();
    // The owner comes from the ID just looked up, whatever the address columns held.
    FEnd.enCliente = std::uint32_t(aID);
    mmEndereco->setPlainText(FEnd.Resumo());
    btnTransacoes->setEnabled(true);
    btnProdutos->setEnabled(true);
}

// Cuts the name and phone to the same 50 and 15 characters as their boxes. Nothing is stored here:
// the user sees the values and may change them before Salva.
void TFrmCadFornecedor::Prefill(const TqzEmitenteNFe &aEmit) {
    edNome->setText(aEmit.xNome.left(50));
    edTelefone->setText(aEmit.fone.left(15));
    edCpf->setText(aEmit.CNPJ);
    edRg->setText(aEmit.IE);
    // The form's own address id is kept across Assign, so the new address row is not keyed by
    // whatever id the invoice's address carries. The three default flags are set again for the
    // same reason.
    const qz::Guid id = FEnd.enID;
    FEnd.Assign(aEmit.Endereco);
    FEnd.enID = id;
    FEnd.enDefCad = FEnd.enDefCobr = FEnd.enDefEntrega = true;
    mmEndereco->setPlainText(FEnd.Resumo());
}

// The dialog works on a copy, so cancelling leaves FEnd as it was. A confirmed change reaches only
// FEnd and the summary; the database sees it when Salva runs.
void TFrmCadFornecedor::EditaEndereco() {
    TqzEndereco e;
    e.Assign(FEnd);
    if (!Dialogo(DialogosDados().TFrmEndereco_Editar, "TFrmEndereco.Editar")(e, false, false)) return;
    FEnd.Assign(e);
    mmEndereco->setPlainText(FEnd.Resumo());
    edEmail->setFocus();
}

void TFrmCadFornecedor::Salva() {
    // The registration page comes to the front first, because the name box can't take the focus
    // while another page covers it.
    MostraPagina(0);
    // Trimmed before the check, so a name made of spaces counts as blank.
    const QString nome = edNome->text().trimmed();
    if (nome.isEmpty()) {
        edNome->setFocus();
        throw EVeltrin(QStringLiteral("Nome não pode ser deixado em branco !"));
    }
    TDados &d = DadosDaLoja();
    qz::db::Table cli(d.Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    qz::db::Table end(d.Db(), QStringLiteral("endereco"), QStringLiteral("I_endereco_id"));
    qz::db::Table::openAll({&cli, &end});
    // Both tables are written under one guard, and commit comes after the last post. An exception
    // on the way, such as the one for a deleted row, leaves the method without reaching it, so a
    // supplier is never committed without its address.
    qz::db::TransactionGuard guarda(d.Db(), {QStringLiteral("Cliente"), QStringLiteral("endereco")});
    guarda.watch(cli);
    guarda.watch(end);
    const qz::DateTime agora = qz::DateTime::now();
    const QString usuario = d.UsuarioAtual().left(20);
    if (FNovo) {
        cli.insert();
        cli.field(QStringLiteral("IncluidoEm")).setDateTime(agora);
        cli.field(QStringLiteral("IncluidoPor")).setString(usuario);
        cli.field(QStringLiteral("Inativo")).setBool(false);
        cli.field(QStringLiteral("TipoFor")).setInt(0);
    } else {
        // The row is looked up again because it may have been deleted since Carrega read it; the
        // dialog can stay open for a long time.
        if (!cli.findKey({qz::Variant(qint64(FID))}))
            throw EVeltrin(QStringLiteral("O fornecedor foi apagado por outro usuário."));
        cli.edit();
        cli.field(QStringLiteral("AlteradoEm")).setDateTime(agora);
        cli.field(QStringLiteral("AlteradoPor")).setString(usuario);
        // Only a missing value is filled in. A supplier already marked inactive stays so after an
        // edit, whereas a new one starts with false.
        if (cli.field(QStringLiteral("Inativo")).isNull())
            cli.field(QStringLiteral("Inativo")).setBool(false);
    }
    cli.field(QStringLiteral("Nome")).setString(nome);
    cli.field(QStringLiteral("Telefone")).setString(edTelefone->text());
    cli.field(QStringLiteral("Celular")).setString(edCelular->text());
    cli.field(QStringLiteral("Email")).setString(edEmail->text().trimmed());
    cli.field(QStringLiteral("Obs")).setString(mmObs->toPlainText());
    cli.field(QStringLiteral("Cpf")).setString(edCpf->text().trimmed());
    // The number is stored twice, as typed and as returned by SoDigitos. Both come from the same
    // box in the same post, so they can't drift apart.
    cli.field(QStringLiteral("CPF_sodig")).setString(SoDigitos(edCpf->text()));
    cli.field(QStringLiteral("Rg")).setString(edRg->text().trimmed());
    // The column holds the opposite of the check box, matching the negation in Carrega.
    cli.field(QStringLiteral("PJuridica")).setBool(!cbPFisica->isChecked());
    cli.field(QStringLiteral("IsentoIE")).setBool(cbIsentoIE->isChecked());
    cli.field(QStringLiteral("NaoContribICMS")).setBool(cbNaoContribICMS->isChecked());
    // Set on every save, not just on insert, so a Cliente row edited through this form is marked
    // as a supplier from then on.
    cli.field(QStringLiteral("Fornecedor")).setBool(true);
    cli.post();
    // Now the supplier has its ID: the main-address columns and the address row name it as their owner.
    FID = std::int32_t(cli.field(QStringLiteral("ID")).asInt64());
    FEnd.enCliente = std::uint32_t(FID);
    cli.edit();
    FEnd.SaveToDataset(cli);
    cli.post();
    // The address row is found by its own id, not by the supplier's. An id already in the table is
    // updated; one that isn't there, as with a new supplier or the fresh id Carrega gives a row
    // without an address, leads to an insert.
    if (end.findKey({qz::Variant(FEnd.enID.toString())}))
        end.edit();
    else
        end.insert();
    FEnd.SaveToDataset(end);
    end.post();
    guarda.commit();
    // Cleared only after the commit. If something fails earlier, FNovo is still true and a second
    // attempt inserts again, rather than searching for a row that was not committed.
    FNovo = false;
    // Novo returns this value once the dialog is accepted.
    Resultado = FID;
    TMetrics::Instance().FeatureUsed(QStringLiteral("feFor_cad"));
}

void TFrmCadFornecedor::CarregaProdutos() {
    // Set before the early return, so a supplier without an ID gets an empty grid and no query.
    // The list is read once per form and does not follow later changes.
    FProdutosLidos = true;
    if (FNovo) return;
    // The aliases must match the field names given to the grid's columns, such as CodigoLoja and
    // Estoque. The inner join drops links whose product no longer exists, and a null Inativo
    // counts as active, so just links marked true are filtered out.
    qz::db::Query q(
        DadosDaLoja().Db(),
        QStringLiteral("select p.Codigo as CodigoLoja, f.Ref, p.Descricao as NomeProduto, p.EstoqueAtual as "
                       "Estoque, p.EstoqueMin, p.EstoqueMax, p.EstoqueRepor from ProdFor f "
                       "join Produto p on p.ID = f.Produto "
                       "where f.Fornecedor = :f and (f.Inativo is null or f.Inativo = :nao) "
                       "order by f.Ref"));
    q.setParam(QStringLiteral("f"), qz::Variant(qint64(FID)));
    q.setParam(QStringLiteral("nao"), qz::Variant(false));
    q.open();
    gridProd->load(q);
}

bool TFrmCadFornecedor::Editar(std::int32_t aID, QWidget *aDono) {
    TFrmCadFornecedor f(aDono);
    f.Carrega(aID);
    // Has to follow Carrega, which enables this button for any loaded supplier. Without the right
    // to save, the user can still open the form and read it, with btnSalvar disabled.
    f.btnTransacoes->setEnabled(DadosDaLoja().TemDireitoAtual(drVerTranFornecedores));
    f.btnSalvar->setEnabled(DadosDaLoja().TemDireitoAtual(drCadClientes));
    f.TipoPessoa();
    f.edNome->setFocus();
    return f.runModal();
}

// Returns the new supplier's ID, or -1 when the dialog is cancelled. aEmit may be null, and the
// form then starts blank.
std::int32_t TFrmCadFornecedor::Novo(QWidget *aDono, const TqzEmitenteNFe *aEmit) {
    TFrmCadFornecedor f(aDono);
    f.btnTransacoes->setEnabled(false);
    f.btnProdutos->setEnabled(false);
    if (aEmit) f.Prefill(*aEmit);
    f.btnSalvar->setEnabled(DadosDaLoja().TemDireitoAtual(drCadClientes));
    // Needed even without a prefill: the constructor leaves the company labels and all the boxes
    // visible, and this call adapts them to the configured country.
    f.TipoPessoa();
    f.edNome->setFocus();
    return f.runModal() ? f.Resultado : -1;
}
