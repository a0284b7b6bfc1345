/*
 * Edits one product or service in a modal dialog, on a memory copy of its row. Abre copies a
 * stored row into MT and Novo fills a fresh one; both end in FormShow, which loads the lists and
 * shows the row. Grava runs Checa, which checks the boxes and puts their values in MT, then
 * GravaTabelas, which stores the product in one transaction, then Ajustes, which sends stock and
 * cost apart. AtualizaEstado, AtualizaFiscal and RecalculaPreco keep the controls in step. FNovo,
 * FClone and the FOriginal snapshot tell the save what to write and compare.
 */
#include "products/qzaFrmProduto.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "cloud/qzMetrics.h"
#include "engine/qzSchema.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TabelasAvisadas.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "platform/core/DateTime.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/FrmMensagemQel.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/CriaProduto.h"
#include "products/ExpiryLotsPage.h"
#include "products/RegrasProduto.h"
#include "products/TaxGroup.h"
#include "products/fbMEPend.h"
#include "products/fbMovEst.h"
#include "products/qzaFrmBasicTextEdit.h"
#include "products/qzaFrmChecarCodProdutoDuplicado.h"
#include "products/qzaFrmCombo.h"
#include "products/qzaFrmConfigFid.h"
#include "products/qzaFrmConfigPrecoAuto.h"
#include "products/qzaFrmConfig_BalPreco.h"
#include "products/qzaFrmDepartamentos.h"
#include "products/qzaFrmProduto_Estoque.h"
#include "shell/Dados.h"
#include "shell/LegendasGanchos.h"
#include "shell/MostraExcecao.h"
#include "shell/Protegido.h"

namespace {

const QString kProduto = QStringLiteral("Produto");

// For code that cannot go on without the store: it throws instead of returning null, so callers
// use the reference unchecked. Code that has an answer without a store, such as direito, tests
// TDados::Dados() itself.
TDados &dados() {
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com a loja"));
    return *d;
}

// Without a connection no right is granted, so the controls that depend on one end up read-only,
// disabled or hidden rather than raising an error.
bool direito(int n) {
    TDados *d = TDados::Dados();
    return d && d->TemDireitoAtual(n);
}

// Money as the boxes show it ("13,33") and as they are typed (comma or point); empty is 0.
QString textoMoeda(qz::Currency v) {
    return v.toString(2).replace(u'.', u',');
}
using qz::products::moedaDoTexto;
// Reads a price box for a save: text that is not money puts the focus back in the box and throws
// aErro's counterpart, erro, which Grava shows. RecalculaPreco does not use this, because a
// half-typed price must not raise a message.
qz::Currency moedaCaixa(QLineEdit *ed, const QString &erro) {
    const auto v = moedaDoTexto(ed->text());
    if (!v) {
        ed->setFocus();
        throw EVeltrin(erro);
    }
    return *v;
}
// Quantities with up to n decimals and no trailing zeros.
QString textoNumero(double v, int decimais) {
    // The fixed format gives the decimals first and the zeros are cut afterwards: 12.5 with two
    // decimals is "12.50", then "12.5", then "12,5"; 3 is "3.00", then "3.", then "3". The test
    // for a point keeps whole numbers printed without decimals intact, or 100 would lose its
    // zeros.
    QString s = QString::number(v, 'f', decimais);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s.replace(u'.', u',');
}
// "min=10, max=50": each limit only when it is there.
QString textoLimites(double aMinimo, double aMaximo) {
    // A limit of 0 stands for no limit, and the comparison with 0.01 keeps it out of the text.
    // With 0 and 50 the result is "max=50"; with neither it is empty.
    QStringList partes;
    if (aMinimo > 0.01) partes << QStringLiteral("min=") + textoNumero(aMinimo, 2);
    if (aMaximo > 0.01) partes << QStringLiteral("max=") + textoNumero(aMaximo, 2);
    return partes.join(QStringLiteral(", "));
}
// With a comma present, points are thousands marks: "1.234,5" becomes "1234.5". Without one, a
// point is the decimal mark, so "12.5" stays 12.5 and "1.234" is a little over one. Empty text or
// text that is no number gives 0, so a caller that must tell empty from zero looks at the text
// first, as PassaRow does.
double numeroDoTexto(const QString &texto) {
    QString t = texto.trimmed();
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    return t.toDouble();
}

// The editor's own trace, on whenever the local setting "DebugProduto" is "S", whatever the debug switch.
void logDebugProduto(const QString &texto, bool aComClasse = true) {
    // The setting is read again on each call, so changing it takes effect without restarting the
    // form. Case and outer spaces do not matter.
    if (IniLocal().value(QStringLiteral("DebugProduto")).trimmed().compare(u"S", Qt::CaseInsensitive) == 0)
        LogDebugClassEx(aComClasse ? QStringLiteral("TFrmProduto") : QString(), texto, true);
}
// Tells the user that a dialog is not available, taking its class name. Used where a slot in
// Ganchos() is still empty.
void dialogoAusente(const char *aDialogo) {
    MsgInfo(MensagemIndisponivel(QLatin1String(aDialogo)));
}
// A picker or editor of a later screen: its slot, or the message that names it.
void chamaGancho(const std::function<void(TFrmProduto &)> &aGancho, const char *aDialogo,
                 TFrmProduto &aForm) {
    if (aGancho)
        aGancho(aForm);
    else
        dialogoAusente(aDialogo);
}
// Numbered marks of how far the opening got: the last one in the log shows the step after which a
// failure happened.
void logFormShow(int aPasso) {
    logDebugProduto(QStringLiteral("TFrmProduto.FormShow - %1").arg(aPasso), false);
}
void logAbreTabelas(int aPasso) {
    logDebugProduto(QStringLiteral("TFrmProduto.AbreTabelas - %1").arg(aPasso), false);
}

// The object name is set on each box so that code can find it by name. A max of 0 leaves the line
// edit's own default limit in place; the limits passed here cap what can be typed, and Checa does
// not test lengths again.
QLineEdit *caixa(QWidget *pai, const char *nome, int max = 0) {
    auto *ed = new QLineEdit(pai);
    ed->setObjectName(QLatin1String(nome));
    if (max > 0) ed->setMaxLength(max);
    return ed;
}
QCheckBox *marca(QWidget *pai, const char *nome, const QString &texto) {
    auto *cb = new QCheckBox(texto, pai);
    cb->setObjectName(QLatin1String(nome));
    return cb;
}

// A quantity as the store shows quantities: up to four decimals, none when whole ("0.####").
QString textoQuantidade(double aQuant) {
    // Rounds to four decimals before formatting: 1.23456 times 10000 is 12345.6, rounds to 12346
    // and comes back as 1.2346.
    return NumeroAtivo(std::round(aQuant * 10000.0) / 10000.0);
}

// The other terminals read the list again; the change itself is stored whether or not the notice goes.
void avisaTabela(std::uint8_t aTabela) {
    // The call to dados() is inside the try as well, so a lost connection is also just logged.
    // Callers run this after their own write is done and must not have it fail because of the
    // notice.
    try {
        dados().CM().TableUpdated(aTabela);
    } catch (const std::exception &e) {
        LogDebugClass(QStringLiteral("TFrmProduto"),
                      QStringLiteral("TableUpdated %1: %2").arg(aTabela).arg(QString::fromUtf8(e.what())));
    }
}
} // namespace

// The columns this form saves. GuardaOriginal snapshots them, and GravaTabelas uses the same list
// to detect another user's change and to copy MT into the row, so a column missing here is neither
// compared nor copied from MT. EstoqueAtual and CustoUnitario are left out on purpose of the copy:
// they go through Ajustes. A new editable column needs an entry here as well as its box in
// MostraRow and PassaRow.
const QStringList &TFrmProduto::CamposEditaveis() {
    static const QStringList campos = {QStringLiteral("UID"),
                                       QStringLiteral("Codigo"),
                                       QStringLiteral("Codigo2"),
                                       QStringLiteral("EanGtin"),
                                       QStringLiteral("Descricao"),
                                       QStringLiteral("Unid"),
                                       QStringLiteral("Categoria"),
                                       QStringLiteral("Marca"),
                                       QStringLiteral("Localizacao"),
                                       QStringLiteral("Obs"),
                                       QStringLiteral("Preco"),
                                       QStringLiteral("PrecoAuto"),
                                       QStringLiteral("Margem"),
                                       QStringLiteral("PodeAlterarPreco"),
                                       QStringLiteral("NaoControlaEstoque"),
                                       QStringLiteral("PermiteVendaFracionada"),
                                       QStringLiteral("EstoqueMin"),
                                       QStringLiteral("EstoqueMax"),
                                       QStringLiteral("Fornecedor"),
                                       QStringLiteral("Ref"),
                                       QStringLiteral("ComissaoPerc"),
                                       QStringLiteral("ComissaoLucro"),
                                       QStringLiteral("PesoBruto"),
                                       QStringLiteral("PesoLiq"),
                                       QStringLiteral("NCM"),
                                       QStringLiteral("NCM_Ex"),
                                       QStringLiteral("cest"),
                                       QStringLiteral("brtrib"),
                                       QStringLiteral("modST"),
                                       QStringLiteral("MVA"),
                                       QStringLiteral("Pauta"),
                                       QStringLiteral("ProdPropria"),
                                       QStringLiteral("CodANP"),
                                       QStringLiteral("DescANP"),
                                       QStringLiteral("pGLP"),
                                       QStringLiteral("pGNn"),
                                       QStringLiteral("pGNi"),
                                       QStringLiteral("vPart"),
                                       QStringLiteral("cBenef"),
                                       QStringLiteral("tax_id"),
                                       QStringLiteral("tax_def"),
                                       QStringLiteral("NoTax"),
                                       QStringLiteral("Fidelidade"),
                                       QStringLiteral("FidPontos"),
                                       QStringLiteral("Promocional"),
                                       QStringLiteral("PrecoPromo"),
                                       QStringLiteral("ProDtIni"),
                                       QStringLiteral("ProDtFim"),
                                       QStringLiteral("Combo"),
                                       QStringLiteral("DepartamentoID"),
                                       QStringLiteral("BalTipoVenda"),
                                       QStringLiteral("Exportar"),
                                       QStringLiteral("BalPreco"),
                                       QStringLiteral("CadastroRapido"),
                                       QStringLiteral("AlteradoEm"),
                                       QStringLiteral("AlteradoPor"),
                                       QStringLiteral("Imagem"),
                                       QStringLiteral("ImagemMD5")};
    return campos;
}

// Builds the controls only. MT and Tab are not set until Abre or Novo runs, so nothing that reads
// the product may be called before one of them.
TFrmProduto::TFrmProduto(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmProduto"));
    setWindowTitle(QStringLiteral("Dados do Produto ou Serviço"));
    CriaControles();
}

TFrmProduto::~TFrmProduto() = default;

// Builds the pages and wires the signals. Most handlers hang on clicked and textEdited, which Qt
// emits for the user's own actions and not for setChecked or setText; that is what lets MostraRow
// fill the form without setting off the kit, price and focus rules. Keep to these signals when
// adding a handler, unless it must also run on loading, as the department one does.
void TFrmProduto::CriaControles() {
    auto *layout = new QVBoxLayout(this);
    panAlertaClonarProduto = new QLabel(
        QStringLiteral(
            "Você está cadastrando um novo produto a partir de uma cópia (clone) do produto anterior."),
        this);
    panAlertaClonarProduto->setObjectName(QStringLiteral("panAlertaClonarProduto"));
    panAlertaClonarProduto->setStyleSheet(
        QStringLiteral("background:#fff3c4; padding:6px; font-weight:bold"));
    panAlertaClonarProduto->hide();
    layout->addWidget(panAlertaClonarProduto);

    pgPaginas = new QTabWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    layout->addWidget(pgPaginas, 1);

    // --- Dados ---
    tsDados = new QWidget;
    tsDados->setObjectName(QStringLiteral("tsDados"));
    auto *gd = new QGridLayout(tsDados);
    auto *gCod = new QGroupBox(QStringLiteral("Identificação"), tsDados);
    auto *fc = new QGridLayout(gCod);
    edCodigo = caixa(gCod, "edCodigo", 30);
    cbCodigoAuto = marca(gCod, "cbCodigoAuto", QStringLiteral("Automático"));
    edCodigo2 = caixa(gCod, "edCodigo2", 30);
    edEanGtin = caixa(gCod, "edEanGtin", 14);
    edDescricao = caixa(gCod, "edDescricao", 100);
    edLocalizacao = caixa(gCod, "edLocalizacao", 15);
    cbCategoria = new QComboBox(gCod);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    cbCategoria->setEditable(true);
    cbCategoria->lineEdit()->setMaxLength(35);
    edPesoLiq = caixa(gCod, "edPesoLiq");
    edPesoBruto = caixa(gCod, "edPesoBruto");
    fc->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    fc->addWidget(edCodigo, 0, 1);
    fc->addWidget(cbCodigoAuto, 0, 2);
    fc->addWidget(new QLabel(QStringLiteral("Código Extra")), 0, 3);
    fc->addWidget(edCodigo2, 0, 4);
    fc->addWidget(new QLabel(QStringLiteral("EAN / GTIN")), 1, 0);
    fc->addWidget(edEanGtin, 1, 1);
    auto *dica =
        new QLabel(QStringLiteral("Use o leitor de código de barras ou digite o código do produto. "));
    dica->setWordWrap(true);
    fc->addWidget(dica, 1, 2, 1, 3);
    fc->addWidget(new QLabel(QStringLiteral("Descrição")), 2, 0);
    fc->addWidget(edDescricao, 2, 1, 1, 4);
    fc->addWidget(new QLabel(QStringLiteral("Categoria")), 3, 0);
    fc->addWidget(cbCategoria, 3, 1);
    auto *botoesCat = new QHBoxLayout;
    btAddCategoria = new QPushButton(QStringLiteral("Adicionar"), gCod);
    btAddCategoria->setObjectName(QStringLiteral("btAddCategoria"));
    btEditCategoria = new QPushButton(QStringLiteral("Editar"), gCod);
    btEditCategoria->setObjectName(QStringLiteral("btEditCategoria"));
    btDelCategoria = new QPushButton(QStringLiteral("Excluir"), gCod);
    btDelCategoria->setObjectName(QStringLiteral("btDelCategoria"));
    for (QPushButton *b : {btAddCategoria, btEditCategoria, btDelCategoria}) {
        b->setAutoDefault(false);
        botoesCat->addWidget(b);
    }
    fc->addLayout(botoesCat, 3, 2);
    fc->addWidget(new QLabel(QStringLiteral("Localização")), 3, 3);
    fc->addWidget(edLocalizacao, 3, 4);
    cbMarca = new QComboBox(gCod);
    cbMarca->setObjectName(QStringLiteral("cbMarca"));
    cbMarca->setEditable(true);
    cbMarca->lineEdit()->setMaxLength(40);
    auto *botoesMarca = new QHBoxLayout;
    btAddMarca = new QPushButton(QStringLiteral("Adicionar"), gCod);
    btAddMarca->setObjectName(QStringLiteral("btAddMarca"));
    btEditMarca = new QPushButton(QStringLiteral("Editar"), gCod);
    btEditMarca->setObjectName(QStringLiteral("btEditMarca"));
    btDelMarca = new QPushButton(QStringLiteral("Excluir"), gCod);
    btDelMarca->setObjectName(QStringLiteral("btDelMarca"));
    for (QPushButton *b : {btAddMarca, btEditMarca, btDelMarca}) {
        b->setAutoDefault(false);
        botoesMarca->addWidget(b);
    }
    fc->addWidget(new QLabel(QStringLiteral("Marca")), 5, 0);
    fc->addWidget(cbMarca, 5, 1);
    fc->addLayout(botoesMarca, 5, 2);
    fc->addWidget(new QLabel(QStringLiteral("Peso Líquido")), 4, 0);
    fc->addWidget(edPesoLiq, 4, 1);
    fc->addWidget(new QLabel(QStringLiteral("Peso Bruto")), 4, 3);
    fc->addWidget(edPesoBruto, 4, 4);
    gd->addWidget(gCod, 0, 0, 1, 2);

    auto *gPreco = new QGroupBox(QStringLiteral("Preço"), tsDados);
    auto *fp = new QGridLayout(gPreco);
    edPreco = caixa(gPreco, "edPreco", 20);
    cbPrecoAuto = marca(gPreco, "cbPrecoAuto", QStringLiteral("Automático"));
    cbPodeAlterarPreco =
        marca(gPreco, "cbPodeAlterarPreco", QStringLiteral("Pode alterar o preço na hora da venda"));
    edCusto = caixa(gPreco, "edCusto", 20);
    edMargem = caixa(gPreco, "edMargem", 12);
    cbSeguirMargem = marca(gPreco, "cbSeguirMargem", QStringLiteral("Seguir Markup Padrão"));
    fp->addWidget(new QLabel(QStringLiteral("Preço de Venda")), 0, 0);
    fp->addWidget(edPreco, 0, 1);
    fp->addWidget(cbPrecoAuto, 0, 2);
    fp->addWidget(cbPodeAlterarPreco, 1, 1, 1, 2);
    fp->addWidget(new QLabel(QStringLiteral("Preço de Custo")), 2, 0);
    fp->addWidget(edCusto, 2, 1);
    auto *lbMargem = new QLabel(QStringLiteral("Markup %"), gPreco);
    lbMargem->setObjectName(QStringLiteral("lbMargem"));
    fp->addWidget(lbMargem, 3, 0);
    fp->addWidget(edMargem, 3, 1);
    fp->addWidget(cbSeguirMargem, 3, 2);
    lkDefinirMarkup = new QPushButton(QStringLiteral("Definir Markup Padrão"), gPreco);
    lkDefinirMarkup->setObjectName(QStringLiteral("lkDefinirMarkup"));
    fp->addWidget(lkDefinirMarkup, 4, 1);
    gd->addWidget(gPreco, 1, 0);

    auto *gEst = new QGroupBox(QStringLiteral("Estoque"), tsDados);
    auto *fe = new QGridLayout(gEst);
    edEstoqueAtual = caixa(gEst, "edEstoqueAtual", 20);
    cbNaoControlaEstoque = marca(gEst, "cbNaoControlaEstoque", QStringLiteral("Não controlar estoque"));
    cbUnid = new QComboBox(gEst);
    cbUnid->setObjectName(QStringLiteral("cbUnid"));
    cbUnid->setEditable(true);
    cbUnid->lineEdit()->setMaxLength(5);
    cbUnid->setMinimumWidth(120);
    cbPermiteFrac =
        marca(gEst, "cbPermiteFrac", QStringLiteral("Permite fracionamento (Ex: venda por peso/kg)"));
    edLimites = caixa(gEst, "edLimites");
    edLimites->setReadOnly(true);
    // The box is read-only and is edited through the FrmEstoque panel: eventFilter sees the focus
    // or click here and opens it.
    edLimites->installEventFilter(this);
    // One panel for the life of the form. It holds the minimum and maximum itself: AtualizaEstado
    // reads them for the summary text and Checa for the save, and neither is read back from
    // edLimites.
    FrmEstoque = new TFrmProd_Estoque(this);
    FrmEstoque->setWindowFlags(Qt::Popup);
    FrmEstoque->hide();
    FrmEstoque->FOnChange = [this] { AtualizaEstado(); };
    FrmEstoque->FOnFocusNext = [this] { DepoisDosLimites(); };
    // The focus goes back with PopupFocusReason because eventFilter ignores that reason. With
    // another one, the box would take the focus as a fresh entry and the panel would open again as
    // soon as it was closed.
    FrmEstoque->FOnFechar = [this] {
        FrmEstoque->hide();
        edLimites->setFocus(Qt::PopupFocusReason);
    };
    // Saving from inside the panel goes through cmGravar, so it follows the same path as the
    // button: Grava first, and the dialog closes only if that succeeds.
    FrmEstoque->FOnGravar = [this] {
        FrmEstoque->hide();
        if (cmGravar->isEnabled()) cmGravar->click();
    };
    fe->addWidget(new QLabel(QStringLiteral("Estoque Atual")), 0, 0);
    fe->addWidget(edEstoqueAtual, 0, 1);
    fe->addWidget(cbNaoControlaEstoque, 0, 2);
    fe->addWidget(new QLabel(QStringLiteral("Unidade Medida")), 1, 0);
    fe->addWidget(cbUnid, 1, 1);
    fe->addWidget(cbPermiteFrac, 1, 2);
    auto *botoesUnid = new QHBoxLayout;
    btAddUnid = new QPushButton(QStringLiteral("Adicionar"), gEst);
    btAddUnid->setObjectName(QStringLiteral("btAddUnid"));
    btEditUnid = new QPushButton(QStringLiteral("Editar"), gEst);
    btEditUnid->setObjectName(QStringLiteral("btEditUnid"));
    btDelUnid = new QPushButton(QStringLiteral("Excluir"), gEst);
    btDelUnid->setObjectName(QStringLiteral("btDelUnid"));
    for (QPushButton *b : {btAddUnid, btEditUnid, btDelUnid}) {
        b->setAutoDefault(false);
        botoesUnid->addWidget(b);
    }
    fe->addLayout(botoesUnid, 2, 1, 1, 2);
    fe->addWidget(new QLabel(QStringLiteral("Limites de Estoque")), 3, 0);
    fe->addWidget(edLimites, 3, 1, 1, 2);
    gd->addWidget(gEst, 1, 1);

    gd->addWidget(new QLabel(QStringLiteral("Observações")), 2, 0);
    edObs = new QPlainTextEdit(tsDados);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setMaximumHeight(80);
    gd->addWidget(edObs, 3, 0, 1, 2);
    gd->setRowStretch(4, 1);
    pgPaginas->addTab(tsDados, QStringLiteral("Dados"));

    // --- Kit / Combo ---
    tsKit = new QWidget;
    auto *lk = new QVBoxLayout(tsKit);
    cbCombo = marca(tsKit, "cbCombo", QStringLiteral("Kit / Combo"));
    lk->addWidget(cbCombo);
    FCombo = new TfrmCombo(tsKit);
    lk->addWidget(FCombo, 1);
    // The kit's total becomes the sale price. setText does not emit textEdited, so this does not
    // start RecalculaPreco. Checa later compares the price box with the sum of the items, which is
    // why edPreco is disabled while the product is a kit.
    FCombo->FOnAtualizaTotal = [this](qz::Currency aTotal) { edPreco->setText(textoMoeda(aTotal)); };
    // A kit sells its components: no stock or cost of its own, and its price is the components' total.
    connect(cbCombo, &QCheckBox::clicked, this, [this](bool kit) {
        // Runs on the user's click and not when MostraRow ticks the box, so opening a stored kit
        // does not clear its values. AtualizaEstado comes last, since it reads the boxes set here.
        if (kit) {
            cbNaoControlaEstoque->setChecked(true);
            edCusto->clear();
            cbPrecoAuto->setChecked(false);
            cbSeguirMargem->setChecked(false);
            cbPodeAlterarPreco->setChecked(false);
        } else {
            cbNaoControlaEstoque->setChecked(false);
        }
        AtualizaEstado();
    });
    pgPaginas->addTab(tsKit, QStringLiteral("Kit / Combo"));

    // --- Tributação: NCM, CEST and tax rule show the stored values until their pickers arrive ---
    tsTributacao = new QWidget;
    tsTributacao->setObjectName(QStringLiteral("tsTributacao"));
    auto *ltrib = new QVBoxLayout(tsTributacao);
    panBrasil = new QWidget(tsTributacao);
    panBrasil->setObjectName(QStringLiteral("panBrasil"));
    auto *lbr = new QVBoxLayout(panBrasil);
    lbr->setContentsMargins(0, 0, 0, 0);
    auto *gTrib = new QGroupBox(panBrasil);
    auto *ft = new QGridLayout(gTrib);
    edNCM = caixa(gTrib, "edNCM", 8);
    edCEST = caixa(gTrib, "edCEST", 7);
    edBrTrib = caixa(gTrib, "edBrTrib", 5);
    // PassaRow does not read these three back: the value that gets saved is the one in MT. A
    // picker therefore has to write to the record, and changing the text alone would not change
    // the product.
    for (QLineEdit *e : {edNCM, edCEST, edBrTrib}) {
        e->setReadOnly(true);
        e->setMaximumWidth(120);
    }
    const auto info = [](const QString &texto, QWidget *pai) {
        auto *l = new QLabel(texto, pai);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: palette(mid)"));
        return l;
    };
    ft->addWidget(new QLabel(QStringLiteral("NCM")), 0, 0);
    ft->addWidget(edNCM, 0, 1);
    ft->addWidget(
        info(QStringLiteral(
                 "NCM: Nomeclatura Comum do Mercosul. Esse campo é necessário para a emissão de NF."),
             gTrib),
        0, 2);
    ft->addWidget(new QLabel(QStringLiteral("CEST")), 1, 0);
    ft->addWidget(edCEST, 1, 1);
    ft->addWidget(
        info(QStringLiteral("CEST: Código Especificador da Substituição Tributária. Pressione F5 para "
                            "pesquisar."),
             gTrib),
        1, 2);
    ft->addWidget(new QLabel(QStringLiteral("Tributação")), 2, 0);
    ft->addWidget(edBrTrib, 2, 1);
    lbBrTribNome = new QLabel(gTrib);
    lbBrTribNome->setObjectName(QStringLiteral("lbBrTribNome"));
    ft->addWidget(lbBrTribNome, 2, 2);
    ft->addWidget(
        info(QStringLiteral("Digite o código de tributação ou pressione F5. Esse campo é obrigatório "
                            "para emissão de NF. "),
             gTrib),
        3, 1, 1, 2);
    ft->setColumnStretch(2, 1);
    lbr->addWidget(gTrib);

    // ICMS ST: shown only when the tax rule has substitution.
    panST = new QGroupBox(QStringLiteral("ICMS ST"), panBrasil);
    panST->setObjectName(QStringLiteral("panST"));
    auto *lst = new QGridLayout(panST);
    btMVAPauta = new QPushButton(QStringLiteral("MVA/Pauta - F9"), panST);
    btMVAPauta->setObjectName(QStringLiteral("btMVAPauta"));
    btMVAPauta->setAutoDefault(false);
    lbModST = new QLabel(panST);
    lbModST->setObjectName(QStringLiteral("lbModST"));
    lbMVAPauta = new QLabel(panST);
    lbMVAPauta->setObjectName(QStringLiteral("lbMVAPauta"));
    cbProdPropria = marca(panST, "cbProdPropria", QStringLiteral("Produção Própria"));
    lst->addWidget(btMVAPauta, 0, 0);
    lst->addWidget(lbModST, 0, 1);
    lst->addWidget(lbMVAPauta, 0, 2);
    lst->addWidget(cbProdPropria, 1, 0);
    lst->addWidget(info(QStringLiteral("ICMS ST: Pressione F9 para definir as regras de cálculo do ICMS com "
                                       "substituição tributária para esse produto. "),
                        panST),
                   2, 0, 1, 3);
    lst->setColumnStretch(2, 1);
    lbr->addWidget(panST);

    auto *gBenef = new QGroupBox(panBrasil);
    auto *lbe = new QHBoxLayout(gBenef);
    cbBeneficio =
        marca(gBenef, "cbBeneficio", QStringLiteral("Este produto possui código de benefico fiscal"));
    edCBenef = caixa(gBenef, "edCBenef", 15);
    edCBenef->setMaximumWidth(160);
    lbe->addWidget(cbBeneficio);
    lbe->addWidget(new QLabel(QStringLiteral("Cód. Beneficio")));
    lbe->addWidget(edCBenef);
    lbe->addWidget(info(QStringLiteral("Digite o código do Benefício Fiscal caso houver."), gBenef), 1);
    lbr->addWidget(gBenef);
    // Unticking drops the code at once. When ticking, AtualizaEstado must run before setFocus,
    // because edCBenef is disabled until then and a disabled widget cannot take the focus.
    connect(cbBeneficio, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!marcado) edCBenef->clear();
        AtualizaEstado();
        if (marcado) edCBenef->setFocus();
    });

    // Fuel: shown only when the tax rule has a fuel operation.
    panCombustivel = new QGroupBox(
        QStringLiteral("Informações específicas para combustíveis líquidos e lubrificantes"), panBrasil);
    panCombustivel->setObjectName(QStringLiteral("panCombustivel"));
    auto *lcomb = new QGridLayout(panCombustivel);
    edCodANP = caixa(panCombustivel, "edCodANP", 9);
    edDescANP = caixa(panCombustivel, "edDescANP", 95);
    edPGLP = caixa(panCombustivel, "edPGLP", 12);
    edPGNn = caixa(panCombustivel, "edPGNn", 12);
    edPGNi = caixa(panCombustivel, "edPGNi", 12);
    edVPart = caixa(panCombustivel, "edVPart", 16);
    lcomb->addWidget(new QLabel(QStringLiteral("Código ANP")), 0, 0);
    lcomb->addWidget(edCodANP, 0, 1);
    lcomb->addWidget(new QLabel(QStringLiteral("Descrição")), 0, 2);
    lcomb->addWidget(edDescANP, 0, 3, 1, 3);
    lcomb->addWidget(new QLabel(QStringLiteral("% GLP")), 1, 0);
    lcomb->addWidget(edPGLP, 1, 1);
    lcomb->addWidget(new QLabel(QStringLiteral("% Gás Nacional")), 1, 2);
    lcomb->addWidget(edPGNn, 1, 3);
    lcomb->addWidget(new QLabel(QStringLiteral("% Gás Importado")), 1, 4);
    lcomb->addWidget(edPGNi, 1, 5);
    lcomb->addWidget(new QLabel(QStringLiteral("Valor por KG")), 2, 0);
    lcomb->addWidget(edVPart, 2, 1);
    lcomb->addWidget(info(QStringLiteral("Deve ser informado neste campo o valor por quilograma sem ICMS."),
                          panCombustivel),
                     2, 2, 1, 4);
    lbr->addWidget(panCombustivel);
    // Both start hidden, and AtualizaFiscal shows them when the product's tax rule calls for them.
    // Their hidden state is also used as a flag: Checa tests panCombustivel before checking the
    // percentages, and keyPressEvent tests panST for F9 and Enter.
    panST->hide();
    panCombustivel->hide();
    ltrib->addWidget(panBrasil);
    gbTax = new qz::products::TaxGroup(tsTributacao);
    gbTax->hide();
    ltrib->addWidget(gbTax);
    connect(gbTax->btTaxa, &QToolButton::clicked, this, [this] { PesquisaTaxa(); });
    // Picks the store's default tax, not this product's: the search starts at tax_id_def and its
    // result is not applied to the product. Only the name shown in the group is refreshed
    // afterwards.
    connect(gbTax->lkTaxaPadrao, &QPushButton::clicked, this, [this] {
        if (!Ganchos().TFrmTaxPesq_Pesquisar) return dialogoAusente("TFrmTaxPesq");
        Ganchos().TFrmTaxPesq_Pesquisar(this, ConfigGlobal().tax_id_def);
        gbTax->AtualizaNome();
    });
    ltrib->addStretch();
    pgPaginas->addTab(tsTributacao, QStringLiteral("Tributação"));

    // --- Fornecedores ---
    tsFornecedores = new QWidget;
    auto *lfor = new QVBoxLayout(tsFornecedores);
    lbFornecedores = new QListWidget(tsFornecedores);
    lbFornecedores->setObjectName(QStringLiteral("lbFornecedores"));
    lfor->addWidget(lbFornecedores);
    pgPaginas->addTab(tsFornecedores, QStringLiteral("Fornecedores"));

    // --- Opções ---
    tsOpcoes = new QWidget;
    auto *lo = new QVBoxLayout(tsOpcoes);
    auto *gBal = new QGroupBox(QStringLiteral("Leitura de etiquetas geradas por balanças"), tsOpcoes);
    auto *lb = new QVBoxLayout(gBal);
    cbSeguirBalPadrao = marca(gBal, "cbSeguirBalPadrao", QStringLiteral("Seguir opção padrão da loja"));
    cbSeguirBalPadrao->setChecked(true);
    rbBalPeso = new QRadioButton(QStringLiteral("Ler PESO do produto na quantidade a ser vendida"), gBal);
    rbBalPeso->setObjectName(QStringLiteral("rbBalPeso"));
    rbBalPreco =
        new QRadioButton(QStringLiteral("Ler PREÇO DE VENDA (manter a quantidade de venda como 1)"), gBal);
    rbBalPreco->setObjectName(QStringLiteral("rbBalPreco"));
    lb->addWidget(cbSeguirBalPadrao);
    lb->addWidget(rbBalPeso);
    lb->addWidget(rbBalPreco);
    lkAlterarBalPadrao = new QPushButton(QStringLiteral("Alterar opção padrão"), gBal);
    lkAlterarBalPadrao->setObjectName(QStringLiteral("lkAlterarBalPadrao"));
    lb->addWidget(lkAlterarBalPadrao, 0, Qt::AlignLeft);
    lo->addWidget(gBal);
    auto *gCom = new QGroupBox(QStringLiteral("Comissão"), tsOpcoes);
    auto *lc = new QHBoxLayout(gCom);
    edComissao = caixa(gCom, "edComissao", 8);
    rbComissaoPreco = new QRadioButton(QStringLiteral("Preço de Venda"), gCom);
    rbComissaoPreco->setObjectName(QStringLiteral("rbComissaoPreco"));
    rbComissaoLucro = new QRadioButton(QStringLiteral("Lucro"), gCom);
    rbComissaoLucro->setObjectName(QStringLiteral("rbComissaoLucro"));
    cbSeguirComissao = marca(gCom, "cbSeguirComissao", QStringLiteral("Seguir percentual padrão"));
    cbSeguirComissao->setChecked(true);
    lc->addWidget(new QLabel(QStringLiteral("Comissão de ")));
    lc->addWidget(edComissao);
    lc->addWidget(new QLabel(QStringLiteral("Sobre")));
    lc->addWidget(rbComissaoPreco);
    lc->addWidget(rbComissaoLucro);
    lc->addWidget(cbSeguirComissao);
    lo->addWidget(gCom);
    auto *gFid = new QGroupBox(QStringLiteral("Fidelidade"), tsOpcoes);
    auto *lf = new QHBoxLayout(gFid);
    cbFidelidade = marca(gFid, "cbFidelidade", QStringLiteral("Este produto pode ser resgatado como prêmio"));
    edFidPontos = caixa(gFid, "edFidPontos", 9);
    lkFidelidade = new QPushButton(gFid);
    lkFidelidade->setObjectName(QStringLiteral("lkFidelidade"));
    lf->addWidget(lkFidelidade);
    lf->addWidget(cbFidelidade);
    lf->addWidget(new QLabel(QStringLiteral("Pontos necessários para resgate")));
    lf->addWidget(edFidPontos);
    lo->addWidget(gFid);
    auto *gPromo = new QGroupBox(QStringLiteral("Preço promocional de venda:"), tsOpcoes);
    auto *lpr = new QGridLayout(gPromo);
    cbPromocional =
        marca(gPromo, "cbPromocional", QStringLiteral("Vender este produto com preço promocional"));
    edProDtIni = caixa(gPromo, "edProDtIni", 10);
    edProDtFim = caixa(gPromo, "edProDtFim", 10);
    edPrecoPromo = caixa(gPromo, "edPrecoPromo", 20);
    lpr->addWidget(cbPromocional, 0, 0, 1, 2);
    lpr->addWidget(new QLabel(QStringLiteral("Data inicial")), 1, 0);
    lpr->addWidget(edProDtIni, 1, 1);
    lpr->addWidget(new QLabel(QStringLiteral("Data final")), 2, 0);
    lpr->addWidget(edProDtFim, 2, 1);
    lpr->addWidget(new QLabel(QStringLiteral("Preço promocional")), 3, 0);
    lpr->addWidget(edPrecoPromo, 3, 1);
    lo->addWidget(gPromo);
    lo->addStretch();
    pgPaginas->addTab(tsOpcoes, QStringLiteral("Opções"));

    // --- Exportar para Balança ---
    tsBalanca = new QWidget;
    auto *lbal = new QVBoxLayout(tsBalanca);
    cbExportar = marca(tsBalanca, "cbExportar", QStringLiteral("Este produto é exportavel para a balança"));
    rbVendaPeso = new QRadioButton(QStringLiteral("Peso"), tsBalanca);
    rbVendaPeso->setObjectName(QStringLiteral("rbVendaPeso"));
    rbVendaUnidade = new QRadioButton(QStringLiteral("Unidade"), tsBalanca);
    rbVendaUnidade->setObjectName(QStringLiteral("rbVendaUnidade"));
    rbVendaPeso->setChecked(true);
    edDepartamento = caixa(tsBalanca, "edDepartamento", 2);
    // The scale file keeps a department in two digits.
    edDepartamento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edDepartamento));
    edDepartamento->setMaximumWidth(60);
    btDepartamento = new QPushButton(QStringLiteral("..."), tsBalanca);
    btDepartamento->setObjectName(QStringLiteral("btDepartamento"));
    btDepartamento->setAutoDefault(false);
    lbDepartamento = new QLabel(tsBalanca);
    lbDepartamento->setObjectName(QStringLiteral("lbDepartamento"));
    lbal->addWidget(cbExportar);
    lbal->addWidget(new QLabel(QStringLiteral("Vender este produto por:")));
    lbal->addWidget(rbVendaPeso);
    lbal->addWidget(rbVendaUnidade);
    lbal->addWidget(new QLabel(QStringLiteral("Departamento")));
    auto *ldep = new QHBoxLayout;
    ldep->addWidget(edDepartamento);
    ldep->addWidget(btDepartamento);
    ldep->addWidget(lbDepartamento, 1);
    lbal->addLayout(ldep);
    lbal->addStretch();
    // This one uses textChanged, which setText also emits, so the name follows when MostraRow
    // loads the number or EscolheDepartamento writes it. It queries through Tab, and so Tab has to
    // be set before the box is filled; Abre and Novo do that first.
    connect(edDepartamento, &QLineEdit::textChanged, this, [this] { MostraDepartamento(); });
    connect(btDepartamento, &QPushButton::clicked, this,
            [this] { protegido([this] { EscolheDepartamento(); }); });
    pgPaginas->addTab(tsBalanca, QStringLiteral("Exportar para Balança"));

    // This page, tsPendentes and tsValidade are built here but not added to the tabs: FormShow
    // adds them for a stored product, and Clona takes them out again, since a new product has no
    // history to show.
    tsTransacoes = new QWidget;
    tsTransacoes->setObjectName(QStringLiteral("tsTransacoes"));
    new QVBoxLayout(tsTransacoes);
    tsPendentes = new QWidget;
    tsPendentes->setObjectName(QStringLiteral("tsPendentes"));
    new QVBoxLayout(tsPendentes);
    tsValidade = new qz::products::ExpiryLotsPage(this);
    tsValidade->hide();
    // The movement, pending order and expiry pages load when they are turned to, not when the
    // product opens, and load again on each visit. They are filtered by the product in MT at that
    // moment.
    connect(pgPaginas, &QTabWidget::currentChanged, this, [this] {
        if (pgPaginas->currentWidget() == tsTransacoes) MostraTransacoes();
        if (pgPaginas->currentWidget() == tsPendentes) MostraPendentes();
        if (pgPaginas->currentWidget() == tsValidade)
            tsValidade->setProduto(MT->field(QStringLiteral("UID")).asString(),
                                   MT->field(QStringLiteral("Descricao")).asString(), !FNovo);
        FocaPagina();
    });
    connect(btMVAPauta, &QPushButton::clicked, this,
            [this] { chamaGancho(Ganchos().TFrmMVAPauta_Editar, "TFrmMVAPauta", *this); });

    auto *botoes = new QHBoxLayout;
    cmClonar = new QPushButton(QStringLiteral("&Clonar - F3"), this);
    cmClonar->setObjectName(QStringLiteral("cmClonar"));
    cmGravar = new QPushButton(QStringLiteral("Salvar (F2)"), this);
    cmGravar->setObjectName(QStringLiteral("cmGravar"));
    cmCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmCancelar->setObjectName(QStringLiteral("cmCancelar"));
    botoes->addWidget(cmClonar);
    botoes->addStretch();
    botoes->addWidget(cmGravar);
    botoes->addWidget(cmCancelar);
    layout->addLayout(botoes);
    setConfirmButton(cmGravar);
    // In a QDialog, push buttons are auto-default, and Enter would press one of them. With that
    // off, Enter reaches keyPressEvent, which uses it to walk the fields.
    for (QPushButton *b : {cmClonar, cmGravar, cmCancelar})
        b->setAutoDefault(false);
    resize(900, 640);

    // The dialog closes only when Grava returns true. After a false the form stays open with what
    // was typed, so the user can correct it and save again.
    connect(cmGravar, &QPushButton::clicked, this, [this] {
        if (Grava()) accept();
    });
    connect(cmClonar, &QPushButton::clicked, this, [this] { Clona(); });
    for (QPushButton *link : {lkDefinirMarkup, lkAlterarBalPadrao, lkFidelidade}) {
        link->setFlat(true);
        link->setAutoDefault(false);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(
            QStringLiteral("color: palette(link); text-decoration: underline; text-align: left"));
    }
    connect(lkDefinirMarkup, &QPushButton::clicked, this, [this] { AbreOpcao<TFrmConfigPrecoAuto>(); });
    connect(lkAlterarBalPadrao, &QPushButton::clicked, this, [this] { AbreOpcao<TFrmConfig_BalPreco>(); });
    connect(lkFidelidade, &QPushButton::clicked, this, [this] { AbreOpcao<TFrmConfigFid>(); });
    // Ties a button to one of the list actions. The list's description is built at the click, and
    // the flag picks the category or the unit. Exceptions are caught in the slot because Qt does
    // not support letting them pass through its event loop.
    const auto acao = [this](QPushButton *b, void (TFrmProduto::*f)(const TListaProd &), bool categoria) {
        connect(b, &QPushButton::clicked, this, [this, f, categoria] {
            try {
                (this->*f)(categoria ? ListaCategoria() : ListaUnidade());
            } catch (const std::exception &e) {
                MostraExcecao(this, QStringLiteral("Lista"), e);
            }
        });
    };
    acao(btAddCategoria, &TFrmProduto::Adiciona, true);
    acao(btEditCategoria, &TFrmProduto::Renomeia, true);
    acao(btDelCategoria, &TFrmProduto::Exclui, true);
    // The brand has its own three methods because products refer to it by UID, while category and
    // unit are stored in the product as text. The capture f = f makes a copy: before C++20 a
    // lambda cannot capture a structured binding by name.
    for (auto [b, f] : {std::pair{btAddMarca, &TFrmProduto::AdicionaMarca},
                        std::pair{btEditMarca, &TFrmProduto::RenomeiaMarca},
                        std::pair{btDelMarca, &TFrmProduto::ExcluiMarca}})
        connect(b, &QPushButton::clicked, this, [this, f = f] {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                MostraExcecao(this, QStringLiteral("Marca"), e);
            }
        });
    acao(btAddUnid, &TFrmProduto::Adiciona, false);
    acao(btEditUnid, &TFrmProduto::Renomeia, false);
    acao(btDelUnid, &TFrmProduto::Exclui, false);
    connect(cmCancelar, &QPushButton::clicked, this, [this] { reject(); });
    OrdemTab();
    // The choice is remembered for the store under this form's name, and Novo reads it back for
    // the next new product. The box is enabled before it gets the focus, since a disabled one
    // would refuse it.
    connect(cbCodigoAuto, &QCheckBox::clicked, this, [this](bool marcado) {
        dados().GravaCfgFormBool(objectName(), QStringLiteral("cbCodigoAuto"), marcado);
        if (marcado) edCodigo->clear();
        edCodigo->setEnabled(!marcado);
        if (!marcado) edCodigo->setFocus();
    });
    // A code that is itself a valid EAN is copied to the EAN box when the user leaves the code,
    // replacing what was there. Other codes leave that box alone.
    connect(edCodigo, &QLineEdit::editingFinished, this, [this] {
        if (EANValido(edCodigo->text().trimmed())) edEanGtin->setText(edCodigo->text().trimmed());
    });
    // textEdited fires for typing only. RecalculaPreco writes to edPreco or edMargem with setText,
    // so it does not call itself again.
    for (QLineEdit *e : {edPreco, edCusto, edMargem})
        connect(e, &QLineEdit::textEdited, this, [this] { RecalculaPreco(); });
    // The order matters: AtualizaEstado shows or hides cbSeguirMargem, and RecalculaPreco looks at
    // whether it is hidden to decide if the store's markup applies.
    for (QCheckBox *c : {cbPrecoAuto, cbSeguirMargem, cbNaoControlaEstoque, cbPromocional, cbExportar,
                         cbSeguirBalPadrao, cbSeguirComissao, cbFidelidade})
        connect(c, &QCheckBox::clicked, this, [this] {
            AtualizaEstado();
            RecalculaPreco();
        });
    // Connected after the loop above, and Qt calls slots in the order of connection, so visibility
    // and enabled state are already right here. Turning the automatic price on leads to the markup
    // if it can be typed, else to the cost; turning it off leads to the price, which has just been
    // enabled.
    connect(cbPrecoAuto, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!cbSeguirMargem->isHidden() && cbSeguirMargem->isChecked() && marcado)
            edMargem->setText(textoNumero(ConfigGlobal().Margem, 2));
        if (!marcado)
            edPreco->setFocus();
        else
            (edMargem->isEnabled() ? edMargem : edCusto)->setFocus();
    });
}

// Creates an empty memory table with the columns of Produto as the schema defines them, so field
// names are the same in MT and in the stored row and GravaTabelas can copy by name. A call
// replaces the previous copy. The schema must contain Produto, as the definition is used without a
// test.
void TFrmProduto::CriaMT(qz::db::Database &aDb) {
    MT = std::make_unique<qz::db::MemTable>(QStringLiteral("MT"));
    const qz::db::TableDef *def = storeSchema().find(kProduto);
    for (const qz::db::ColumnDef &c : def->columns()) {
        // The copy keeps the row's number as a plain value: it is not a row of its own.
        const auto tipo = c.type == qz::db::FieldType::AutoInc ? qz::db::FieldType::UInt32 : c.type;
        MT->addField(c.name, tipo, c.size);
    }
    MT->open();
    (void)aDb;
}

// Fills the category and unit combos from their tables, after making sure that the tables have
// what the form needs. It reads the product's own values from MT, so MT must exist. Callers set
// the combo's text afterwards, because filling starts by clearing it.
void TFrmProduto::CarregaListas() {
    qz::db::Database &db = dados().Db();
    // A new store has four units to choose from.
    {
        qz::db::Query q(db, QStringLiteral("select count(*) from Unidade"));
        q.open();
        if (q.field(0).asInt64() == 0)
            for (const char *u : {"Kg", "Peça", "Lata", "metro"}) {
                // fromUtf8 matters for "Peça", whose accented letter takes two bytes in the source
                // text; reading it as Latin-1 would store a broken name.
                qz::db::Query ins(db, QStringLiteral("insert into Unidade (Descricao) values (:d)"));
                ins.setParam(QStringLiteral("d"), QString::fromUtf8(u));
                ins.exec();
            }
    }
    const QString categoria = MT->field(QStringLiteral("Categoria")).asString();
    const QString unid = MT->field(QStringLiteral("Unid")).asString();
    for (const auto &[tabela, valor] :
         {std::pair{QStringLiteral("Categoria"), categoria}, std::pair{QStringLiteral("Unidade"), unid}}) {
        // The product may carry a category or unit that its table lacks. It is added there, so
        // that the combo offers the product's own value. An empty value adds nothing.
        if (valor.trimmed().isEmpty()) continue;
        // A table name cannot be a bound parameter, so it is put into the text; it comes from the
        // two literals above. The value itself is bound.
        qz::db::Query q(db, QStringLiteral("select count(*) from %1 where Descricao = :d").arg(tabela));
        q.setParam(QStringLiteral("d"), valor);
        q.open();
        if (q.field(0).asInt64() > 0) continue;
        qz::db::Query ins(db, QStringLiteral("insert into %1 (Descricao) values (:d)").arg(tabela));
        ins.setParam(QStringLiteral("d"), valor);
        ins.exec();
    }
    // While this flag is on, RecalculaPreco returns at once, so filling controls cannot change the
    // price or the markup. It must be turned off again at the end, or the price would stop
    // following the boxes.
    FPreenchendo = true;
    for (const auto &[combo, tabela] : {std::pair{cbCategoria, QStringLiteral("Categoria")},
                                        std::pair{cbUnid, QStringLiteral("Unidade")}}) {
        combo->clear();
        qz::db::Query q(db, QStringLiteral("select Descricao from %1 order by Descricao").arg(tabela));
        q.open();
        for (; !q.eof(); q.next())
            combo->addItem(q.field(0).asString());
    }
    FPreenchendo = false;
}

// Fills the brands with the name as the text and the UID as the item's data, then selects the
// brand found in MT. Callers therefore put the wanted brand in MT first: AdicionaMarca sets it,
// ExcluiMarca sets null and RenomeiaMarca calls PassaRow.
void TFrmProduto::CarregaMarcas() {
    const QString atual = MT ? MT->field(QStringLiteral("Marca")).asString() : QString();
    FPreenchendo = true;
    cbMarca->clear();
    qz::db::Query q(dados().Db(), QStringLiteral("select UID, Nome from Marca order by Nome"));
    q.open();
    for (; !q.eof(); q.next())
        if (!q.field(1).asString().trimmed().isEmpty())
            cbMarca->addItem(q.field(1).asString(), q.field(0).asString());
    // The index is set even when there is no brand, because a combo that was empty selects the
    // first entry added to it and the product would appear to have that brand. A UID that is not
    // in the list gives -1 as well, and then the text is blanked.
    cbMarca->setCurrentIndex(atual.isEmpty() ? -1 : cbMarca->findData(atual));
    if (cbMarca->currentIndex() < 0) cbMarca->setCurrentText(QString());
    FPreenchendo = false;
}

// Loads the kit's items by the product's UID and its suppliers by its ID. A new product has no
// stored links, so its list starts with the supplier given to Novo, if there is one. Clona does
// not reload this: the copy keeps the original's items and suppliers, and saving writes them under
// the new keys.
void TFrmProduto::CarregaKitEFornecedores() {
    qz::db::Database &db = dados().Db();
    FFornecedores.clear();
    FCombo->Carrega(MT->field(QStringLiteral("UID")).asString());
    const std::int64_t id = MT->field(QStringLiteral("ID")).asInt64();
    if (!FNovo && id > 0) {
        qz::db::Query q(
            db, QStringLiteral("select Fornecedor, Ref from ProdFor where Produto = :p order by Pos"));
        q.setParam(QStringLiteral("p"), id);
        q.open();
        for (; !q.eof(); q.next())
            FFornecedores.push_back({std::uint32_t(q.field(0).asInt64()), q.field(1).asString()});
    }
    // The row's own supplier is added when no link names it, so that the principal is in the list
    // even if ProdFor lacks it. Its reference is FRef when the caller gave one, else the row's.
    const auto padrao = std::uint32_t(MT->field(QStringLiteral("Fornecedor")).asInt64());
    if (padrao > 0 && std::none_of(FFornecedores.begin(), FFornecedores.end(),
                                   [padrao](const TFornecedor &f) { return f.Fornecedor == padrao; }))
        FFornecedores.push_back(
            {padrao, FRef.isEmpty() ? MT->field(QStringLiteral("Ref")).asString() : FRef});
    // Saving takes the first link as the principal supplier: the principal goes first, or a save would
    // silently change it.
    std::stable_partition(FFornecedores.begin(), FFornecedores.end(),
                          [padrao](const TFornecedor &f) { return f.Fornecedor == padrao; });
    // At this point the order is settled. With links 7, 3, 9 and principal 9 the list is 9, 7, 3:
    // the principal moves to the front and the others keep their places.
    MostraFornecedores();
}

// Redraws the list box from FFornecedores, which is the data that gets saved; the box is for
// display. The rows are in the same order, so a row number is also an index into the vector.
void TFrmProduto::MostraFornecedores() {
    qz::db::Database &db = dados().Db();
    lbFornecedores->clear();
    for (const TFornecedor &f : FFornecedores) {
        qz::db::Query q(db, QStringLiteral("select Nome from Cliente where ID = :i"));
        q.setParam(QStringLiteral("i"), std::int64_t(f.Fornecedor));
        q.open();
        // A supplier that is no longer in Cliente is shown by its number, so the link stays
        // visible.
        const QString nome = q.eof() ? QString::number(f.Fornecedor) : q.field(0).asString();
        // Both values go into one arg call. Chained calls would look for "%2" in the name that was
        // just inserted and could replace it there.
        lbFornecedores->addItem(f.Ref.isEmpty() ? nome : QStringLiteral("%1 (Ref: %2)").arg(nome, f.Ref));
    }
}

// Copies MT into the controls, the reverse of PassaRow. Null columns become empty boxes, so that a
// value never given is not shown as zero. The brand is not set here, since CarregaMarcas has
// already selected it. The last two calls derive enabled states and prices from the loaded boxes
// and must follow FPreenchendo being turned off, or RecalculaPreco would do nothing.
void TFrmProduto::MostraRow() {
    FPreenchendo = true;
    auto s = [this](const char *n) { return MT->field(QLatin1String(n)).asString(); };
    auto b = [this](const char *n) { return MT->field(QLatin1String(n)).asBool(); };
    edCodigo->setText(s("Codigo"));
    edCodigo2->setText(s("Codigo2"));
    edEanGtin->setText(s("EanGtin"));
    edDescricao->setText(s("Descricao"));
    edLocalizacao->setText(s("Localizacao"));
    cbCategoria->setCurrentText(s("Categoria"));
    cbUnid->setCurrentText(s("Unid"));
    const auto peso = [this](const char *n) {
        qz::db::Field f = MT->field(QLatin1String(n));
        return f.isNull() ? QString() : textoNumero(f.asDouble(), 3);
    };
    edPesoLiq->setText(peso("PesoLiq"));
    edPesoBruto->setText(peso("PesoBruto"));
    edPreco->setText(MT->field(QStringLiteral("Preco")).isNull()
                         ? QString()
                         : textoMoeda(MT->field(QStringLiteral("Preco")).asCurrency()));
    cbPrecoAuto->setChecked(b("PrecoAuto"));
    cbPodeAlterarPreco->setChecked(b("PodeAlterarPreco"));
    // Cost and stock come from FCustoAnt and FEstoqueAnt, not from MT, because Ajustes compares
    // the boxes with those same figures. A zero cost shows as empty, and empty reads back as zero,
    // so leaving it alone causes no cost change.
    edCusto->setText(FCustoAnt.isZero() ? QString() : textoMoeda(FCustoAnt));
    edEstoqueAtual->setText(textoNumero(FEstoqueAnt, 5));
    cbNaoControlaEstoque->setChecked(b("NaoControlaEstoque"));
    cbPermiteFrac->setChecked(b("PermiteVendaFracionada"));
    FrmEstoque->InitData(MT->field(QStringLiteral("EstoqueMin")).asDouble(),
                         MT->field(QStringLiteral("EstoqueMax")).asDouble());
    gbTax->Mostra(*MT);
    edObs->setPlainText(s("Obs"));
    cbCombo->setChecked(b("Combo"));
    edNCM->setText(s("NCM"));
    edCEST->setText(MT->field(QStringLiteral("cest")).isNull() ? QString() : s("cest"));
    edBrTrib->setText(MT->field(QStringLiteral("brtrib")).isNull() ? QString() : s("brtrib"));
    cbProdPropria->setChecked(b("ProdPropria"));
    edCBenef->setText(s("cBenef"));
    // There is no stored flag for this: the box is ticked when there is a code, and PassaRow
    // stores an empty code when it is unticked.
    cbBeneficio->setChecked(!s("cBenef").trimmed().isEmpty());
    edCodANP->setText(s("CodANP"));
    edDescANP->setText(s("DescANP"));
    const auto perc = [this](const char *n, int decimais) {
        qz::db::Field f = MT->field(QLatin1String(n));
        return f.isNull() ? QString() : textoNumero(f.asDouble(), decimais);
    };
    edPGLP->setText(perc("pGLP", 4));
    edPGNn->setText(perc("pGNn", 4));
    edPGNi->setText(perc("pGNi", 4));
    edVPart->setText(
        MT->field(QStringLiteral("vPart")).isNull()
            ? QString()
            : QString::number(MT->field(QStringLiteral("vPart")).asDouble(), 'f', 2).replace(u'.', u','));
    // One nullable column holds three choices: null follows the store, true reads the price from
    // the label and false reads the weight. GravaTabelas writes it back the same way.
    qz::db::Field balPreco = MT->field(QStringLiteral("BalPreco"));
    cbSeguirBalPadrao->setChecked(balPreco.isNull());
    if (!balPreco.isNull()) (balPreco.asBool() ? rbBalPreco : rbBalPeso)->setChecked(true);
    // A null percentage means that the product follows the store's commission. In that case the
    // box and the radio buttons are filled by AtualizaEstado with the store's values.
    const bool comissaoPropria = !MT->field(QStringLiteral("ComissaoPerc")).isNull();
    cbSeguirComissao->setChecked(!comissaoPropria);
    if (comissaoPropria) {
        edComissao->setText(textoNumero(MT->field(QStringLiteral("ComissaoPerc")).asDouble(), 2));
        (b("ComissaoLucro") ? rbComissaoLucro : rbComissaoPreco)->setChecked(true);
    }
    cbFidelidade->setChecked(b("Fidelidade"));
    edFidPontos->setText(MT->field(QStringLiteral("FidPontos")).isNull() ? QString() : s("FidPontos"));
    cbPromocional->setChecked(b("Promocional"));
    // The dates are shown as dd/MM/yyyy, the format in which Checa reads them back. The two must
    // change together.
    const auto dataTexto = [this](const char *n) {
        qz::db::Field f = MT->field(QLatin1String(n));
        return f.isNull() ? QString() : f.asDateTime().toQDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    };
    edProDtIni->setText(dataTexto("ProDtIni"));
    edProDtFim->setText(dataTexto("ProDtFim"));
    edPrecoPromo->setText(MT->field(QStringLiteral("PrecoPromo")).isNull()
                              ? QString()
                              : textoMoeda(MT->field(QStringLiteral("PrecoPromo")).asCurrency()));
    cbExportar->setChecked(b("Exportar"));
    (MT->field(QStringLiteral("BalTipoVenda")).asInt() == 1 ? rbVendaUnidade : rbVendaPeso)->setChecked(true);
    edDepartamento->setText(MT->field(QStringLiteral("DepartamentoID")).isNull() ? QString()
                                                                                 : s("DepartamentoID"));
    // The product follows the store markup while it has none of its own.
    const bool segue =
        b("PrecoAuto") && ConfigGlobal().Margem > 0 && MT->field(QStringLiteral("Margem")).isNull();
    cbSeguirMargem->setChecked(segue);
    // With an automatic price and a null Margem the box shows the store's markup, for example "40"
    // when that is 40. For a fixed price it is left to RecalculaPreco, which works the markup out
    // from price and cost.
    if (b("PrecoAuto"))
        edMargem->setText(textoNumero(MT->field(QStringLiteral("Margem")).isNull()
                                          ? ConfigGlobal().Margem
                                          : MT->field(QStringLiteral("Margem")).asDouble(),
                                      2));
    // From here the derived values may run. For a product with an automatic price, RecalculaPreco
    // puts a freshly worked price in the box, so it can differ from the stored one when the cost
    // or the store's markup has changed since.
    FPreenchendo = false;
    AtualizaEstado();
    RecalculaPreco();
}

// The one place that decides what is enabled, read-only or visible, from the check boxes, the
// user's rights and the store's settings. It can be run at any time and is called after each
// change that matters, so a new rule belongs here and not in a single handler. It does not write
// to MT, but it does overwrite boxes that follow a store setting.
void TFrmProduto::AtualizaEstado() {
    const bool controla = !cbNaoControlaEstoque->isChecked();
    edLimites->setEnabled(controla);
    // The text is rebuilt from the panel's figures each time. For a product without stock control
    // it is blank, while the panel keeps its figures and shows them again if control is turned
    // back on.
    edLimites->setText(controla ? textoLimites(FrmEstoque->Minimo(), FrmEstoque->Maximo()) : QString());
    if (!controla) FrmEstoque->hide();
    // FDesabilitaEstAtual is the caller's wish that the stock not be corrected from here. The
    // read-only test asks for both the entry and the exit right, because a correction can go
    // either way.
    edEstoqueAtual->setEnabled(controla && !FDesabilitaEstAtual);
    edEstoqueAtual->setReadOnly(FDesabilitaEstAtual || !direito(drEntradaEstoque) ||
                                !direito(drSaidaEstoque));
    const bool preco = direito(drPrecoProdutos);
    edPreco->setEnabled(!cbPrecoAuto->isChecked());
    edPreco->setReadOnly(!preco);
    // A hidden cost box still holds its figure, and Checa, RecalculaPreco and Ajustes go on
    // reading it. Clearing it for users who may not see it would change the cost on their next
    // save.
    edCusto->setVisible(direito(drVerCustoMargem));
    edCusto->setReadOnly(!direito(drAlterarCustoMargem));
    // The markup can be seen only with the price right and an automatic price. cbSeguirMargem also
    // needs a store markup above zero; without one, the link to define it appears instead, further
    // down.
    const bool margemVisivel = preco && cbPrecoAuto->isChecked();
    edMargem->setVisible(margemVisivel);
    if (auto *lb = findChild<QLabel *>(QStringLiteral("lbMargem"))) lb->setVisible(margemVisivel);
    edMargem->setReadOnly(!preco);
    cbSeguirMargem->setVisible(margemVisivel && ConfigGlobal().Margem > 0);
    // Following the store's markup locks the box, but only while the store has one. With a store
    // markup of 0 a ticked box does not lock it, so a product markup can still be typed.
    edMargem->setEnabled(cbPrecoAuto->isChecked() &&
                         !(cbSeguirMargem->isChecked() && ConfigGlobal().Margem > 0));
    rbBalPeso->setEnabled(!cbSeguirBalPadrao->isChecked());
    rbBalPreco->setEnabled(!cbSeguirBalPadrao->isChecked());
    // The disabled radio buttons show what the store's setting means for this product.
    // GravaTabelas stores null in this case, so the choice displayed here is not saved as the
    // product's own.
    if (cbSeguirBalPadrao->isChecked())
        (ConfigGlobal().CodBarBalPrecoDef ? rbBalPreco : rbBalPeso)->setChecked(true);
    FCombo->setEnabled(cbCombo->isChecked());
    // Has to come after the price rule above, because it overrides it: a kit's price box is locked
    // even when the automatic price is off.
    if (cbCombo->isChecked()) {
        edPreco->setEnabled(false);
        cbPrecoAuto->setEnabled(false);
    } else {
        cbPrecoAuto->setEnabled(true);
    }
    rbVendaPeso->setEnabled(cbExportar->isChecked());
    rbVendaUnidade->setEnabled(cbExportar->isChecked());
    lkDefinirMarkup->setVisible(margemVisivel && !(ConfigGlobal().Margem > 0));
    lkFidelidade->setText(ConfigGlobal().FidAtivo ? QStringLiteral("Configurar sistema de fidelização")
                                                  : QStringLiteral("Ativar sistema de fidelização"));
    cbFidelidade->setEnabled(ConfigGlobal().FidAtivo);
    // Needs both the store's loyalty system and the product's tick. With the system off the points
    // stay in the box, disabled, and PassaRow still saves them.
    edFidPontos->setEnabled(cbFidelidade->isEnabled() && cbFidelidade->isChecked());
    const bool segueComissao = cbSeguirComissao->isChecked();
    // Puts the store's commission into the boxes on each run while the product follows it, so a
    // change made in the settings shows at once. Checa stores nulls in this case, not the figures
    // shown.
    if (segueComissao) {
        edComissao->setText(textoNumero(ConfigGlobal().ComissaoPerc, 2));
        (ConfigGlobal().ComissaoLucro ? rbComissaoLucro : rbComissaoPreco)->setChecked(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{edComissao, rbComissaoPreco, rbComissaoLucro})
        w->setEnabled(!segueComissao);
    // The list type is spelled out because the controls are of different classes and the compiler
    // could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{edProDtIni, edProDtFim, edPrecoPromo})
        w->setEnabled(cbPromocional->isChecked());
    edCBenef->setEnabled(cbBeneficio->isChecked());
}

// Chooses between the Brazilian tax page and the general tax group, and shows the ICMS ST and fuel
// panels by the product's tax rule. It reads brtrib, modST, MVA and Pauta from MT and not from the
// boxes, so whoever changes them in MT has to call this again for the page to follow. The hidden
// state it sets here is read by Checa, FocaPagina, DepoisDosLimites and keyPressEvent.
void TFrmProduto::AtualizaFiscal() {
    const bool brasil = ConfigGlobal().PaisBrasil();
    panBrasil->setVisible(brasil);
    gbTax->setVisible(!brasil);
    pgPaginas->setTabText(pgPaginas->indexOf(tsTributacao),
                          brasil ? QStringLiteral("Tributação") : QStringLiteral("Taxa"));
    // The scale export is a Brazilian scale's file.
    pgPaginas->setTabVisible(pgPaginas->indexOf(tsBalanca), brasil);
    const auto regra = std::uint32_t(MT->field(QStringLiteral("brtrib")).asInt64());
    TDados *d = TDados::Dados();
    lbBrTribNome->clear();
    // Without a store or a rule the name stays blank. A rule number with no row in BRTrib is
    // reported in red, which tells a wrong number from a missing one.
    if (d && regra > 0) {
        qz::db::Query q(d->Db(), QStringLiteral("select Nome from BRTrib where ID = :i"));
        q.setParam(QStringLiteral("i"), std::int64_t(regra));
        q.open();
        lbBrTribNome->setText(q.eof() ? QStringLiteral("(Tributação informada não existe)")
                                      : q.field(0).asString());
        lbBrTribNome->setStyleSheet(q.eof() ? QStringLiteral("color: red") : QString());
    }
    // The tests run from left to right and stop at the first false one: d is checked before it is
    // used, and a rule of 0 is not looked up.
    const bool st = brasil && d && regra >= 1 && d->TribTemSt(regra);
    panST->setVisible(st);
    const qz::products::TextoST texto = qz::products::textoST(MT->field(QStringLiteral("modST")).asInt(),
                                                              MT->field(QStringLiteral("MVA")).asString(),
                                                              MT->field(QStringLiteral("Pauta")).asString());
    lbModST->setText(texto.Modo);
    lbMVAPauta->setText(texto.Valores);
    panCombustivel->setVisible(brasil && d && regra > 0 &&
                               (d->TribTemCFOPCombustivel(regra) || d->TribTemCFOPCombustivelNFCe(regra)));
}

// Keeps price and markup consistent with the cost. With an automatic price, cost and markup give
// the price; otherwise price and cost give the markup. Just one of the two boxes is derived at a
// time, so they cannot chase each other. Text that is not a number counts as zero here, because
// this runs while the user is still typing; Checa is the one that refuses it.
void TFrmProduto::RecalculaPreco() {
    if (FPreenchendo) return;
    const qz::Currency preco = moedaDoTexto(edPreco->text()).value_or(qz::Currency());
    const qz::Currency custo = moedaDoTexto(edCusto->text()).value_or(qz::Currency());
    if (cbPrecoAuto->isChecked()) {
        // isHidden matters as well as the tick: the box may be ticked but hidden when the store
        // has no markup or the user lacks the price right, and then the figure in edMargem stands.
        if (cbSeguirMargem->isChecked() && !cbSeguirMargem->isHidden())
            edMargem->setText(textoNumero(ConfigGlobal().Margem, 2));
        const auto novo = qz::products::precoAutomatico(custo, numeroDoTexto(edMargem->text()));
        // When no price can be worked out, the box is emptied rather than keeping an old price
        // that no longer matches the cost.
        edPreco->setText(novo ? textoMoeda(*novo) : QString());
    } else {
        const auto margem = qz::products::margemDoPreco(preco, custo);
        // A box that has the focus is left alone, or the text would be rewritten under the user's
        // cursor.
        if (!edMargem->hasFocus()) edMargem->setText(margem ? textoNumero(*margem, 2) : QString());
    }
}

// Remembers the values as they were opened or last saved. GravaTabelas compares the stored row
// with them to notice a change by someone else, and CodAnt lets Checa skip the duplicate test for
// an unchanged code. It has to be called while MT still equals the stored row.
void TFrmProduto::GuardaOriginal() {
    FOriginal.clear();
    for (const QString &c : CamposEditaveis())
        FOriginal.insert(c, MT->field(c).value());
    CodAnt = MT->field(QStringLiteral("Codigo")).asString();
}

void TFrmProduto::MostraTransacoes() {
    // The browser is created on the first visit and its panel is moved into the page; the form it
    // came from stays hidden. Later visits just set the filter and load again.
    if (!FTran) {
        FTran = TFrmBase::Cria<TfbMovEst>(this);
        FTran->hide();
        FTran->MovePainel(tsTransacoes);
        FTran->AtualizaDireitos();
        FTran->SetOperacao(0);
    }
    FTran->SetFiltro(qz::Variant(MT->field(QStringLiteral("ID")).asInt64()));
    FTran->FiltraDados();
}

// Opens one of the store option dialogs, then refreshes what depends on store settings, since the
// user may have changed the markup, the loyalty system or the scale default. The order of the last
// two calls is the same as in the check box handlers.
template <class P> void TFrmProduto::AbreOpcao() {
    P pagina(this);
    // With if constexpr the call is compiled for TFrmConfigFid alone, so the other dialog classes
    // need not have that method.
    if constexpr (std::is_same_v<P, TFrmConfigFid>) pagina.DisableColorStyleFocused();
    pagina.Editar();
    AtualizaEstado();
    RecalculaPreco();
}

// The same arrangement as MostraTransacoes, for the pending orders: create once, then filter by
// the product's ID and load on each visit.
void TFrmProduto::MostraPendentes() {
    if (!FPend) {
        FPend = TFrmBase::Cria<TfbMEPend>(this);
        FPend->hide();
        FPend->MovePainel(tsPendentes);
        FPend->AtualizaDireitos();
        FPend->SetOperacao(0);
    }
    FPend->SetFiltro(qz::Variant(MT->field(QStringLiteral("ID")).asInt64()));
    FPend->FiltraDados();
}

// The working copy, for the pickers in Ganchos(), which receive the form. Valid only after Abre or
// Novo, since MT is dereferenced without a test. What is written here is saved with the product,
// unless PassaRow or Checa sets the same column from its box.
qz::db::MemTable &TFrmProduto::Registro() {
    return *MT;
}

// Opens the product on which aTab stands. The table is kept by pointer, used for queries while the
// form is open and moved to the product after a save, so it must outlive the form.
void TFrmProduto::Abre(qz::db::Table &aTab, bool aDesabEst) {
    Tab = &aTab;
    FDesabilitaEstAtual = aDesabEst;
    FNovo = false;
    FClone = false;
    CriaMT(aTab.database());
    MT->insert();
    TDados::CopiaCamposExceto(aTab, *MT, QStringLiteral("|PRODUTODESCR|PRODUTOPUBLICADO|IMAGEMMD5AWS|"));
    MT->post();
    // The copy stays in edit state from here on, and that is why the rest of the form can set its
    // fields directly without calling edit first.
    MT->edit();
    // The starting figures for Ajustes, which sends a correction when the boxes differ from them.
    // GuardaOriginal follows at once, while MT still holds just what was read.
    FEstoqueAnt = aTab.field(QStringLiteral("EstoqueAtual")).asDouble();
    FCustoAnt = aTab.field(QStringLiteral("CustoUnitario")).asCurrency();
    GuardaOriginal();
    // The automatic code is for new products. Hiding the box is enough to turn it off, because
    // CodigoAutomatico tests whether it is hidden.
    cbCodigoAuto->hide();
    // Without the right the product can still be opened and read. Grava tests this button first,
    // so F2 or the limits panel cannot get around it.
    cmGravar->setEnabled(direito(drCadProdutos));
    cmClonar->setEnabled(true);
    FormShow();
}

// Prepares an empty product with the store's defaults for price and own production. aRef and aFor
// come from a caller that already knows the supplier and its reference, and are saved with the
// product; an empty reference or a supplier of 0 means none.
void TFrmProduto::Novo(qz::db::Table &aTab, bool aDesabEst, const QString &aRef, std::uint32_t aFor) {
    Tab = &aTab;
    FDesabilitaEstAtual = aDesabEst;
    FNovo = true;
    FClone = false;
    FRef = aRef;
    CriaMT(aTab.database());
    MT->insert();
    MT->field(QStringLiteral("Fidelidade")).setBool(false);
    MT->field(QStringLiteral("NaoControlaEstoque")).setBool(false);
    MT->field(QStringLiteral("PrecoAuto")).setBool(ConfigGlobal().PrecoAuto);
    MT->field(QStringLiteral("ProdPropria")).setBool(ConfigGlobal().ProdPropria);
    if (aFor > 0) MT->field(QStringLiteral("Fornecedor")).setInt64(aFor);
    if (!aRef.isEmpty()) MT->field(QStringLiteral("Ref")).setString(aRef);
    // The UID is made now and not at the save, because the kit's items are tied to the product by
    // it. GravaTabelas writes this same one.
    MT->field(QStringLiteral("UID")).setString(qz::Guid::create().toString());
    MT->post();
    MT->edit();
    // With both starting figures at zero, whatever stock or cost the user types is a difference,
    // and Ajustes sends it after the product has been stored.
    FEstoqueAnt = 0;
    FCustoAnt = qz::Currency();
    CodAnt.clear();
    FOriginal.clear();
    cbCodigoAuto->show();
    TDados *d = TDados::Dados();
    // Starts as the user last left it on this store, and the code box is locked to match.
    cbCodigoAuto->setChecked(d && d->LeCfgFormBool(objectName(), QStringLiteral("cbCodigoAuto"), false));
    edCodigo->setEnabled(!cbCodigoAuto->isChecked());
    // There is nothing stored to copy yet, and Clona also refuses when FNovo is set.
    cmClonar->setEnabled(false);
    cmGravar->setEnabled(true);
    FormShow();
}

// Loads the lists that the controls need before MostraRow fills them. MT must be ready, since each
// of these steps looks up the product's own values in it.
void TFrmProduto::AbreTabelas() {
    logAbreTabelas(1);
    CarregaListas();
    logAbreTabelas(2);
    CarregaMarcas();
    logAbreTabelas(3);
    logAbreTabelas(4);
    CarregaKitEFornecedores();
    // The expiry lots come with their page.
    logAbreTabelas(5);
}

// Common end of Abre and Novo. The lists are loaded first, then the row is shown, then the tax
// panels are set, and the focus comes last, because changing the page moves it through FocaPagina.
void TFrmProduto::FormShow() {
    logFormShow(1);
    AbreTabelas();
    FClone = false;
    TMetrics::Instance().FeatureUsed(QStringLiteral("feProd_tela"));
    MostraRow();
    logFormShow(2);
    AtualizaFiscal();
    logFormShow(3);
    pgPaginas->setCurrentWidget(tsDados);
    logFormShow(4);
    const auto id = std::uint32_t(MT->field(QStringLiteral("ID")).asInt64());
    // The extra pages are for a product that is already stored, and the movements also need their
    // own right. The pending page appears only when there is something pending.
    if (!FNovo && direito(drVerTranEstoque)) pgPaginas->addTab(tsTransacoes, QStringLiteral("Transações"));
    if (!FNovo && TfbMEPend::TemPendentes(Tab->database(), id))
        pgPaginas->addTab(tsPendentes, QStringLiteral("Pedidos Pendentes"));
    if (!FNovo) pgPaginas->addTab(tsValidade, QStringLiteral("Validade"));
    // The window keeps the size of its layout on any screen.
    logFormShow(5);
    logFormShow(6);
    // With an automatic code the box is disabled and could not take the focus, so typing starts at
    // the description.
    if (edCodigo->isEnabled()) {
        edCodigo->setFocus();
    } else {
        edDescricao->setFocus();
        edDescricao->selectAll();
    }
    logFormShow(7);
    FCombo->setEnabled(cbCombo->isChecked());
    logFormShow(8);
    cbBeneficio->setChecked(!MT->field(QStringLiteral("cBenef")).asString().trimmed().isEmpty());
    logFormShow(9);
    AtualizaEstado();
}

// Turns the open product into a new one without leaving the form. The boxes are taken as they
// stand, including edits not yet saved, and the original row is not touched. Nothing is stored
// until the user saves, and the save then inserts a row because FNovo is set.
void TFrmProduto::Clona() {
    if (!cmClonar->isEnabled() || FNovo) return;
    panAlertaClonarProduto->show();
    cmClonar->setEnabled(false);
    // A page that was never added has index -1 and is skipped. removeTab takes the page out
    // without deleting it. The cast gives the list a single pointer type.
    for (QWidget *pagina : {tsTransacoes, tsPendentes, static_cast<QWidget *>(tsValidade)})
        if (const int i = pgPaginas->indexOf(pagina); i >= 0) pgPaginas->removeTab(i);
    // Must come before the fields below are reset, or the values in the boxes would be lost for
    // the ones that are cleared here and set by PassaRow.
    PassaRow();
    FNovo = true;
    FClone = true;
    // No ID and a fresh UID make it a separate product. The code box still holds the original's
    // code, so Checa finds it in use until it is changed, unless the store allows repeated codes.
    MT->field(QStringLiteral("ID")).setNull();
    MT->field(QStringLiteral("UID")).setString(qz::Guid::create().toString());
    // The stock figures are the original's: the copy starts with none.
    for (const char *c : {"EstoqueAtual", "EstoquePend", "EstoqueTot", "EstoqueRepor"})
        MT->field(QLatin1String(c)).setDouble(0);
    // A new product has not been changed by anyone yet.
    for (const char *c : {"AbaixoMin", "AbaixoMinDesde", "Preco_Alt", "Inativo", "CodigoNum", "Codigo2Num",
                          "AlteradoEm", "AlteradoPor"})
        MT->field(QLatin1String(c)).setNull();
    // The cost box keeps its text while the starting cost becomes zero, so Ajustes sees a
    // difference and sends the cost for the copy. The stock box is emptied, so no stock is sent
    // unless the user types some.
    FEstoqueAnt = 0;
    FCustoAnt = qz::Currency();
    edEstoqueAtual->clear();
    cbPromocional->setChecked(false);
    edProDtIni->clear();
    edProDtFim->clear();
    edPrecoPromo->clear();
    cbCodigoAuto->setChecked(false);
    cbCodigoAuto->show();
    edCodigo->setEnabled(true);
    AtualizaEstado();
}

// Shows the department's name beside its number as it is typed. The style is reset first, because
// an earlier number that was not found leaves the label red.
void TFrmProduto::MostraDepartamento() {
    const QString numero = edDepartamento->text().trimmed();
    lbDepartamento->setStyleSheet(QString());
    if (numero.isEmpty()) {
        lbDepartamento->clear();
        return;
    }
    qz::db::Query q(Tab->database(),
                    QStringLiteral("select Descricao from Departamento where Departamento = :d"));
    q.setParam(QStringLiteral("d"), std::int64_t(numero.toInt()));
    q.open();
    if (q.eof()) {
        lbDepartamento->setStyleSheet(QStringLiteral("color: red"));
        lbDepartamento->setText(QStringLiteral("(Departamento da balança não encontrado)"));
    } else {
        lbDepartamento->setText(q.field(0).asString());
    }
}

// Lets the user pick a department. The search form is obtained and given back through GetFrm and
// ReleaseFrm, so it is released on both paths, and an error goes on to the caller, which shows it.
void TFrmProduto::EscolheDepartamento() {
    auto numero = std::uint16_t(edDepartamento->text().trimmed().toUInt());
    TfrmDepartamentos *f = TFrmDepartamentosPesqList::GetFrm();
    bool ok = false;
    try {
        ok = f->Pesquisar(numero);
    } catch (...) {
        TFrmDepartamentosPesqList::ReleaseFrm(f);
        throw;
    }
    TFrmDepartamentosPesqList::ReleaseFrm(f);
    // Cancelling or choosing 0 leaves the box as it was. Setting the text also refreshes the name,
    // through the textChanged handler.
    if (ok && numero > 0) edDepartamento->setText(QString::number(numero));
}

// The tick alone is not enough: after a new product is saved the box is hidden but stays ticked,
// and without the first test the next save would blank the code.
bool TFrmProduto::CodigoAutomatico() const {
    return !cbCodigoAuto->isHidden() && cbCodigoAuto->isChecked();
}

// Copies the boxes into MT without judging them. Price, markup, commission, limits, supplier and
// promotion values are not taken here: Checa sets them once it has checked them. BalPreco is set
// by GravaTabelas, and the NCM, CEST and tax rule come from their pickers. Clona and RenomeiaMarca
// call this too, outside a save.
void TFrmProduto::PassaRow() {
    auto set = [this](const char *n, const QString &v) { MT->field(QLatin1String(n)).setString(v); };
    set("Codigo", CodigoAutomatico() ? QString() : edCodigo->text().trimmed());
    set("Codigo2", edCodigo2->text().trimmed());
    set("EanGtin", edEanGtin->text().trimmed());
    set("Descricao", edDescricao->text());
    set("Localizacao", edLocalizacao->text());
    set("Categoria", cbCategoria->currentText().trimmed());
    set("Unid", cbUnid->currentText().trimmed());
    set("Obs", edObs->toPlainText());
    // A typed name stands for the brand of that name; an unknown one for none.
    const int marca = cbMarca->findText(cbMarca->currentText().trimmed(), Qt::MatchFixedString);
    // MatchFixedString ignores case, so typing "acme" finds "Acme". The product stores the UID
    // kept as the item's data, not the name.
    if (marca < 0)
        MT->field(QStringLiteral("Marca")).setNull();
    else
        MT->field(QStringLiteral("Marca")).setString(cbMarca->itemData(marca).toString());
    // A number box: empty is null.
    const auto numero = [this](const char *n, QLineEdit *ed) {
        // Null and zero stay apart: MostraRow shows null as an empty box, and a typed 0 comes back
        // as 0.
        if (ed->text().trimmed().isEmpty())
            MT->field(QLatin1String(n)).setNull();
        else
            MT->field(QLatin1String(n)).setDouble(numeroDoTexto(ed->text()));
    };
    numero("PesoLiq", edPesoLiq);
    numero("PesoBruto", edPesoBruto);
    if (edDepartamento->text().trimmed().isEmpty())
        MT->field(QStringLiteral("DepartamentoID")).setNull();
    else
        MT->field(QStringLiteral("DepartamentoID")).setInt(edDepartamento->text().trimmed().toInt());
    MT->field(QStringLiteral("PrecoAuto")).setBool(cbPrecoAuto->isChecked());
    MT->field(QStringLiteral("PodeAlterarPreco")).setBool(cbPodeAlterarPreco->isChecked());
    MT->field(QStringLiteral("NaoControlaEstoque")).setBool(cbNaoControlaEstoque->isChecked());
    MT->field(QStringLiteral("PermiteVendaFracionada")).setBool(cbPermiteFrac->isChecked());
    MT->field(QStringLiteral("Fidelidade")).setBool(cbFidelidade->isChecked());
    // Empty points are stored as null, like the number boxes. Text that is not a whole number
    // converts to 0.
    if (edFidPontos->text().trimmed().isEmpty())
        MT->field(QStringLiteral("FidPontos")).setNull();
    else
        MT->field(QStringLiteral("FidPontos")).setInt(edFidPontos->text().trimmed().toInt());
    MT->field(QStringLiteral("Promocional")).setBool(cbPromocional->isChecked());
    MT->field(QStringLiteral("Combo")).setBool(cbCombo->isChecked());
    MT->field(QStringLiteral("Exportar")).setBool(cbExportar->isChecked());
    MT->field(QStringLiteral("ProdPropria")).setBool(cbProdPropria->isChecked());
    set("cBenef", cbBeneficio->isChecked() ? edCBenef->text().trimmed() : QString());
    set("CodANP", edCodANP->text().trimmed());
    set("DescANP", edDescANP->text().trimmed());
    // These fuel figures are taken even when their panel is hidden, so a product keeps them if its
    // tax rule changes and later changes back.
    for (const auto &[n, ed] : {std::pair{"pGLP", edPGLP}, std::pair{"pGNn", edPGNn},
                                std::pair{"pGNi", edPGNi}, std::pair{"vPart", edVPart}})
        numero(n, ed);
    gbTax->Passa(*MT);
}

// Checks the product and completes MT for the save. A rule that fails throws, and Grava shows the
// message; where a message has already been shown, or the user cancelled, it returns false. The
// order matters: PassaRow comes first because later steps read MT, and prices are parsed before
// anything compares them. It may leave MT partly updated after a failure, which does no harm,
// since the next attempt starts again from the boxes.
bool TFrmProduto::Checa() {
    const TqzConfig &cfg = ConfigGlobal();
    // 1
    pgPaginas->setCurrentWidget(tsDados);
    // Moving the focus away from edCodigo makes it emit editingFinished, which may copy the code
    // to the EAN box. That has to happen before PassaRow reads the boxes.
    edDescricao->setFocus();
    PassaRow();
    // 11 comes first on the texts: a price that is not a number cannot be compared below.
    if (!qz::products::valorTextoValido(edPreco->text()))
        throw EVeltrin(QStringLiteral("O preço de venda informado não é válido"));
    if (!qz::products::valorTextoValido(edCusto->text()))
        throw EVeltrin(QStringLiteral("O preço de custo informado não é válido"));
    // The checks above have already refused text that is not a number; these calls also put the
    // focus in the box if parsing fails. An empty box gives 0.
    const qz::Currency preco = moedaCaixa(edPreco, QStringLiteral("O preço de venda informado não é válido"));
    const qz::Currency custo = moedaCaixa(edCusto, QStringLiteral("O preço de custo informado não é válido"));
    if (preco < qz::Currency() || custo < qz::Currency())
        throw EVeltrin(QStringLiteral("Este campo não permite que seja aplicado valor negativo."));
    const double margem = numeroDoTexto(edMargem->text());
    // 2
    if (cbPrecoAuto->isChecked()) {
        // An automatic price is worked from cost and markup, so neither may be missing. The focus
        // goes to the markup box only if it is enabled, which it is not while the product follows
        // the store.
        if (custo < qz::Currency::fromRaw(10)) {
            edCusto->setFocus();
            throw EVeltrin(QStringLiteral(
                "É necessário informar o CUSTO para que o QEL calcule o preço de venda automaticamente"));
        }
        if (margem < 0.001) {
            if (edMargem->isEnabled()) edMargem->setFocus();
            throw EVeltrin(QStringLiteral("É necessário informar o percentual de MARKUP para que o QEL "
                                          "calcule o preço de venda automaticamente"));
        }
    }
    // 3
    if (custo > preco &&
        !TfrmMensagemQel::mostrarMensagemCanc(
            QStringLiteral("O Preço de venda informado é menor que o preço de custo do produto."), 1, this)) {
        (cbPrecoAuto->isChecked() ? edCusto : edPreco)->selectAll();
        // The user chose to go back from the warning. This is not an error, so nothing is thrown
        // and the box to correct has its text selected.
        return false;
    }
    // Read from MT and not from the box: PassaRow has trimmed it, and it is empty when the code is
    // to be generated.
    const QString codigo = MT->field(QStringLiteral("Codigo")).asString();
    // 4
    if (cbExportar->isChecked())
        if (const QString erro = qz::products::erroCodigoBalanca(codigo); !erro.isEmpty())
            throw EVeltrin(erro);
    // 5
    if (dados().NFAtivo() && cbUnid->currentText().trimmed().isEmpty())
        throw EVeltrin(QStringLiteral("É necessário informar a unidade de medida do produto"));
    // 6
    if (!panCombustivel->isHidden() &&
        !qz::products::somaGLPValida(edCodANP->text(), numeroDoTexto(edPGLP->text()),
                                     numeroDoTexto(edPGNn->text()), numeroDoTexto(edPGNi->text()))) {
        // The page has to be turned before the focus is set, as the box is not on the page shown
        // at this point. The check itself is made when the fuel panel applies, tested with
        // isHidden because isVisible is also false for a panel on a page that is not in front.
        pgPaginas->setCurrentWidget(tsTributacao);
        edPGLP->setFocus();
        throw EVeltrin(QStringLiteral(
            "A soma dos percentuais do GLP para este item é inválido. A soma deve ser igual a 100%"));
    }
    // 7, 8
    if (cbCombo->isChecked()) {
        // A kit must have items, and its price must be their sum.
        const std::vector<TItemCombo> itens = FCombo->Itens();
        if (itens.empty())
            throw EVeltrin(QStringLiteral("Não foi informado nenhum item para o kit / combo."));
        qz::Currency total;
        for (const TItemCombo &i : itens)
            total += i.Total;
        // Both sides are cut to two decimals, because the price box shows two and the sum may
        // carry more. A sum of 13.334 with 13,33 in the box is accepted.
        if (TruncaDecimais(2, total) != TruncaDecimais(2, preco))
            throw EVeltrin(
                QStringLiteral("O valor do Kit / Combo está diferente da soma dos produtos informados."));
    }
    // 9
    if (cbPrecoAuto->isChecked() && cbSeguirMargem->isChecked() && !cbSeguirMargem->isHidden())
        MT->field(QStringLiteral("Margem")).setNull();
    else if (edMargem->text().trimmed().isEmpty())
        MT->field(QStringLiteral("Margem")).setNull();
    else
        MT->field(QStringLiteral("Margem")).setDouble(margem);
    // 10
    if (cbSeguirComissao->isChecked()) {
        // Nulls mean that the product follows the store, which is what MostraRow looks for. Saving
        // the figures shown would freeze today's percentage in the product.
        MT->field(QStringLiteral("ComissaoPerc")).setNull();
        MT->field(QStringLiteral("ComissaoLucro")).setNull();
    } else {
        MT->field(QStringLiteral("ComissaoPerc")).setDouble(numeroDoTexto(edComissao->text()));
        MT->field(QStringLiteral("ComissaoLucro")).setBool(rbComissaoLucro->isChecked());
    }
    MT->field(QStringLiteral("Preco")).setCurrency(preco);
    // 12
    if (cbCombo->isChecked() && cbPromocional->isChecked()) {
        // The promotion is turned off before the error is thrown, so the user reads why and a
        // second save passes this point.
        pgPaginas->setCurrentWidget(tsKit);
        cbPromocional->setChecked(false);
        MT->field(QStringLiteral("Promocional")).setBool(false);
        throw EVeltrin(QStringLiteral("Para aplicar preço promocional altere o valor unitário ou o total dos "
                                      "produtos no kit / Combo."));
    }
    // 14
    if (!edEanGtin->text().trimmed().isEmpty() && !EANValido(edEanGtin->text().trimmed())) {
        edEanGtin->selectAll();
        throw EVeltrin(QStringLiteral("O campo EAN/GTIN não é um código válido"));
    }
    // 15
    if (!FFornecedores.empty()) {
        // The first supplier in the list is the principal one, which is why
        // CarregaKitEFornecedores puts it in front. An empty list leaves the supplier in MT as it
        // was.
        MT->field(QStringLiteral("Fornecedor")).setInt64(FFornecedores.front().Fornecedor);
        MT->field(QStringLiteral("Ref")).setString(FFornecedores.front().Ref);
    }
    // A reference handed in by the caller wins over the one in the list, so it has to come after
    // the step above.
    if (!FRef.isEmpty()) MT->field(QStringLiteral("Ref")).setString(FRef);
    // 16
    const double minimo = FrmEstoque->Minimo();
    const double maximo = FrmEstoque->Maximo();
    // Zero is stored for a limit that was not given. A maximum of 0 means none, and so a minimum
    // of 10 with a maximum of 0 passes the test at the end, while 10 with 5 is refused.
    MT->field(QStringLiteral("EstoqueMin")).setDouble(minimo);
    MT->field(QStringLiteral("EstoqueMax")).setDouble(maximo);
    // 17
    if (cbExportar->isChecked())
        MT->field(QStringLiteral("BalTipoVenda")).setInt(rbVendaUnidade->isChecked() ? 1 : 0);
    // 18
    if (FNovo && !CodigoAutomatico() && codigo.isEmpty()) {
        // A stored product is not held to this, only a new one without an automatic code. It
        // returns false because the message is shown here.
        QApplication::beep();
        if (edCodigo->isEnabled()) edCodigo->setFocus();
        MsgInfo(QStringLiteral("Você deve preencher o campo código ou marcar a opção \"Automático\" para "
                               "que o programa QEL gere o código automaticamente"));
        return false;
    }
    // 19
    if (FClone && !cbPromocional->isChecked())
        for (const char *c : {"PrecoPromo", "ProDtIni", "ProDtFim", "Promocional"})
            MT->field(QLatin1String(c)).setNull();
    // 20: a new row (a clone too) is checked against every row, a stored one against every other row.
    if (!codigo.isEmpty() && (FNovo || codigo.compare(CodAnt, Qt::CaseInsensitive) != 0)) {
        // upper on both sides makes "ab1" and "AB1" the same code. No stored row has ID -1, so for
        // a new product the last condition excludes nothing. Changing just the case of the
        // product's own code does not get here, because the comparison with CodAnt ignores case.
        qz::db::Query q(
            dados().Db(),
            QStringLiteral("select count(*) from Produto where upper(Codigo) = upper(:c) and ID <> :id"));
        q.setParam(QStringLiteral("c"), codigo);
        q.setParam(QStringLiteral("id"),
                   FNovo ? std::int64_t(-1) : MT->field(QStringLiteral("ID")).asInt64());
        q.open();
        if (q.field(0).asInt64() > 0) {
            QApplication::beep();
            // When repeated codes are allowed there is only the beep. Otherwise a dialog is shown,
            // and the setting is read again after it: if it has been turned on meanwhile, the save
            // goes on, else the user is sent back to the code.
            if (!ConfigGlobal().CodProdutoDuplicados) TFrmChecarCodProdutoDuplicado::Mostrar(this);
            if (!ConfigGlobal().CodProdutoDuplicados) {
                edCodigo->setFocus();
                return false;
            }
        }
    }
    // 21
    if (const QString erro = qz::products::erroCodigoLoja(dados(), codigo); !erro.isEmpty())
        throw EVeltrin(erro);
    // 22
    if (edDescricao->text().trimmed().isEmpty()) {
        QApplication::beep();
        edDescricao->setFocus();
        MsgInfo(QStringLiteral("Campo descrição não pode ser deixado em branco!"));
        return false;
    }
    // 23
    if (cbPromocional->isChecked()) {
        // A day that does not exist, such as 30/02, parses as invalid and is refused with the
        // message for that box. Both dates are required once the promotion is ticked.
        const auto dataDe = [](QLineEdit *ed, const QString &erro) {
            const QDate d = QDate::fromString(ed->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (SoDigitos(ed->text()).isEmpty() || !d.isValid()) throw EVeltrin(erro);
            return qz::DateTime::fromDate(d);
        };
        MT->field(QStringLiteral("ProDtIni"))
            .setDateTime(dataDe(edProDtIni, QStringLiteral("Data inicial da promoção é inválida.")));
        MT->field(QStringLiteral("ProDtFim"))
            .setDateTime(dataDe(edProDtFim, QStringLiteral("Data final da promoção é inválida.")));
        const qz::Currency promo = moedaDoTexto(edPrecoPromo->text()).value_or(qz::Currency());
        // An empty box and text that is no number both arrive here as zero, so this one message
        // covers them.
        if (promo.isZero()) throw EVeltrin(QStringLiteral("Valor do preço promocional deve ser informado."));
        MT->field(QStringLiteral("PrecoPromo")).setCurrency(promo);
    }
    // 25: a product may have a minimum without a maximum.
    if (maximo > 0 && maximo < minimo)
        throw EVeltrin(QStringLiteral("O estoque mínimo (%1) está maior que o limite máximo (%2)")
                           .arg(textoQuantidade(minimo), textoQuantidade(maximo)));
    (void)cfg;
    return true;
}

// Stores the row, the kit's items, the suppliers and a new category in one transaction, so a
// failure leaves the product as it was. An exception goes to Grava, and since the form's own flags
// change only after the commit, the user can correct and save again. Checa must have run first,
// because MT is written as it stands.
void TFrmProduto::GravaTabelas() {
    qz::db::Database &db = Tab->database();
    const QStringList tabelas{kProduto, QStringLiteral("ItensCombo"), QStringLiteral("ProdFor")};
    // The cursor outlives the guard, which cancels its pending edit on a rollback.
    qz::db::Table t(db, kProduto, QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, tabelas);
    t.open();
    tr.watch(t);
    logDebugProduto(QStringLiteral("cmGravarClick - 1"));
    if (FNovo) {
        t.insert();
    } else {
        // The row is looked up again by ID on a cursor of its own, so the test below sees what is
        // stored now and not what was read when the form opened.
        if (!t.findKey({MT->field(QStringLiteral("ID")).asVariant()}))
            throw EVeltrin(QStringLiteral("Esse produto foi excluído por outro usuário"));
        // Someone else saved this product since it was opened: writing now would undo their changes.
        for (const QString &c : CamposEditaveis()) {
            if (c == QLatin1String("AlteradoEm") || c == QLatin1String("AlteradoPor")) continue;
            // Compares the stored row with the snapshot, not with MT, which holds this user's
            // edits. The two change stamps are skipped, as they do not carry product data.
            if (t.field(c).value() != FOriginal.value(c))
                throw EVeltrin(QStringLiteral("Esse produto foi alterado por outro usuário depois de aberto. "
                                              "Feche e abra o produto novamente."));
        }
        t.edit();
    }
    logDebugProduto(QStringLiteral("cmGravarClick - 2"));
    // tax_id: only a product with a tax of its own carries one.
    if (MT->field(QStringLiteral("tax_def")).asBool() || MT->field(QStringLiteral("NoTax")).asBool())
        MT->field(QStringLiteral("tax_id")).setNull();
    if (cbSeguirBalPadrao->isChecked())
        MT->field(QStringLiteral("BalPreco")).setNull();
    else
        MT->field(QStringLiteral("BalPreco")).setBool(rbBalPreco->isChecked());
    MT->field(QStringLiteral("CadastroRapido")).setBool(false);
    // A new row keeps these two empty. For a stored one they are set before the copy below, so
    // they are written along with the rest.
    if (!FNovo) {
        MT->field(QStringLiteral("AlteradoEm")).setDateTime(qz::DateTime::now());
        MT->field(QStringLiteral("AlteradoPor")).setString(dados().UsuarioAtual());
    }
    logDebugProduto(QStringLiteral("cmGravarClick - 3"));
    for (const QString &c : CamposEditaveis()) {
        // The UID is written once, when the row is created. Kit items refer to it, so an existing
        // product keeps its own.
        if (c == QLatin1String("UID") && !FNovo) continue;
        // Columns whose value is the same are not touched, so the update carries only real
        // changes.
        if (t.field(c).value() != MT->field(c).value()) t.field(c).setVariant(MT->field(c).asVariant());
    }
    // These two run before post so that what they fill in goes into the same row. The numbers of
    // the codes come second, since they are worked from the codes in t.
    if (FNovo) qz::products::completaNovo(db, t, CodigoAutomatico());
    qz::products::numerosDosCodigos(t);
    t.post();
    // Read from the cursor after post, because MT has no ID for a new product. The supplier links
    // below need it.
    const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
    logDebugProduto(QStringLiteral("cmGravarClick - 4"));

    const qz::Guid uid = qz::Guid::parse(MT->field(QStringLiteral("UID")).asString());
    {
        // The items are deleted and written again rather than compared one by one. They are tied
        // by UID, unlike the suppliers, which use the ID. For a product that is no longer a kit,
        // the delete is the whole step.
        qz::db::Query del(db, QStringLiteral("delete from ItensCombo where ProdutoPai = :p"));
        del.setParam(QStringLiteral("p"), uid);
        del.exec();
        // A kit's items are written only while it is a kit.
        const std::vector<TItemCombo> itens =
            cbCombo->isChecked() ? FCombo->Itens() : std::vector<TItemCombo>();
        for (const TItemCombo &i : itens) {
            qz::db::Query ins(
                db, QStringLiteral("insert into ItensCombo (ProdutoPai, ProdutoFilho, Qtd, Unitario, "
                                   "Total, TotalRateio) values (:p, :f, :q, :u, :t, :r)"));
            ins.setParam(QStringLiteral("p"), uid);
            ins.setParam(QStringLiteral("f"), i.Filho);
            ins.setParam(QStringLiteral("q"), i.Qtd);
            ins.setParam(QStringLiteral("u"), i.Unitario);
            ins.setParam(QStringLiteral("t"), i.Total);
            ins.setParam(QStringLiteral("r"), i.TotalRateio);
            ins.exec();
        }
    }
    logDebugProduto(QStringLiteral("cmGravarClick - 5"));
    {
        qz::db::Query del(db, QStringLiteral("delete from ProdFor where Produto = :p"));
        del.setParam(QStringLiteral("p"), id);
        del.exec();
        int pos = 0;
        for (const TFornecedor &f : FFornecedores) {
            // Entries without a supplier are left out, and pos advances only for those written.
            // Suppliers 5, 0, 8 are stored as 5 at position 0 and 8 at position 1, so the order
            // stays without gaps and loading gives it back.
            if (f.Fornecedor == 0) continue;
            qz::db::Query ins(
                db, QStringLiteral("insert into ProdFor (UID, Produto, Fornecedor, Ref, Pos) values "
                                   "(:u, :p, :f, :r, :pos)"));
            ins.setParam(QStringLiteral("u"), qz::Guid::create());
            ins.setParam(QStringLiteral("p"), id);
            ins.setParam(QStringLiteral("f"), std::int64_t(f.Fornecedor));
            ins.setParam(QStringLiteral("r"), f.Ref.trimmed());
            ins.setParam(QStringLiteral("pos"), pos++);
            ins.exec();
        }
    }
    logDebugProduto(QStringLiteral("cmGravarClick - 6"));
    const QString categoria = MT->field(QStringLiteral("Categoria")).asString();
    // The combo can be typed in, so the category may be new. It is added to the list here, in the
    // same transaction as the product that uses it.
    if (!categoria.isEmpty()) {
        qz::db::Query q(db, QStringLiteral("select count(*) from Categoria where Descricao = :d"));
        q.setParam(QStringLiteral("d"), categoria);
        q.open();
        if (q.field(0).asInt64() == 0) {
            qz::db::Query ins(db, QStringLiteral("insert into Categoria (Descricao) values (:d)"));
            ins.setParam(QStringLiteral("d"), categoria);
            ins.exec();
        }
    }
    // Up to here an exception undoes the work. What follows only notifies the other terminals and
    // brings the form into line with the stored row.
    tr.commit();
    logDebugProduto(QStringLiteral("cmGravarClick - 7"));
    avisaTabela(tbProdutos);
    // From here on the row is stored: a second save edits it.
    MT->field(QStringLiteral("ID")).setInt64(id);
    // Taken from the stored row, because an automatic code is not known to MT. It has to be set
    // before GuardaOriginal, which copies it to CodAnt.
    MT->field(QStringLiteral("Codigo")).setString(t.field(QStringLiteral("Codigo")).asString());
    edCodigo->setText(MT->field(QStringLiteral("Codigo")).asString());
    edCodigo->setEnabled(true);
    // The form stays usable after a save, for instance when Ajustes fails. Without this change the
    // next save would insert the product a second time.
    FNovo = false;
    FClone = false;
    GuardaOriginal();
    cbCodigoAuto->hide();
    panAlertaClonarProduto->hide();
    // The caller's table is read again and placed on the saved product, so a list behind the form
    // shows it, including a new one.
    Tab->refresh();
    Tab->findKey({qz::Variant(id)});
    logDebugProduto(QStringLiteral("cmGravarClick - 8"));
}

// Sends the stock and cost typed in the form, after the product is stored, since both need its ID.
// Each step remembers its new figure as soon as it succeeds, so if the next one fails and the user
// saves again, the first is not sent twice. It returns false on a failure, with a message that the
// product itself was saved.
bool TFrmProduto::Ajustes() {
    TDados &d = dados();
    const auto id = std::uint32_t(MT->field(QStringLiteral("ID")).asInt64());
    // A product without stock control is brought to zero, whatever the box held.
    if (cbNaoControlaEstoque->isChecked()) edEstoqueAtual->setText(QStringLiteral("0"));
    const double estoque = numeroDoTexto(edEstoqueAtual->text());
    try {
        // The old and new figures are both passed on, so the correction can be made as a
        // difference. The table is read again only when the call reports a change.
        if (d.CorrigeEstoque(id, FEstoqueAnt, estoque)) Tab->refresh();
        FEstoqueAnt = estoque;
    } catch (const std::exception &e) {
        MostraExcecao(
            this, QStringLiteral("CorrigeEstoque"),
            EVeltrin(QStringLiteral("O produto foi salvo, mas o ajuste de estoque não foi enviado: %1")
                         .arg(QString::fromStdString(e.what()))));
        return false;
    }
    const qz::Currency custo = moedaDoTexto(edCusto->text()).value_or(qz::Currency());
    // Differences no larger than this small amount are ignored, so an untouched cost does not make
    // a new entry. An empty box counts as zero cost.
    if ((FCustoAnt - custo).abs() > qz::Currency::fromRaw(10)) {
        try {
            qz::products::gravaCusto(d, id, custo);
            Tab->refresh();
            FCustoAnt = custo;
        } catch (const std::exception &e) {
            MostraExcecao(
                this, QStringLiteral("CorrigeCusto"),
                EVeltrin(QStringLiteral("O produto foi salvo, mas o ajuste de custo não foi enviado: %1")
                             .arg(QString::fromStdString(e.what()))));
            return false;
        }
    }
    return true;
}

// The whole save, for the button and for the limits panel. It returns true only when the product
// and its adjustments went through, and that is what closes the form. A false after GravaTabelas
// means that the product is stored but a correction was not; the form then stays open on it as a
// stored product.
bool TFrmProduto::Grava() {
    if (!cmGravar->isEnabled()) return false;
    try {
        // Asked again at the moment of saving, in case the right was taken away while the form was
        // open. New products are checked by Incluir, and a clone depends on cmGravar, which Abre
        // enables with this same right.
        if (!FNovo && !direito(drCadProdutos))
            throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
        if (!Checa()) return false;
        GravaTabelas();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("cmGravarClick"), e);
        return false;
    }
    TMetrics::Instance().FeatureUsed(QStringLiteral("feProd_cad"));
    // Shown once the product is stored, as a notice and not as a question: the answer does not
    // affect the save.
    if (cbCombo->isChecked() && FCombo->usourateio)
        MsgInfo(QStringLiteral("O Kit/Combo teve o valor total dos itens alterado, o valor impresso pode não "
                               "representar o cálculo real do cadastro."));
    if (!Ajustes()) return false;
    logDebugProduto(QStringLiteral("cmGravarClick - 12"));
    return true;
}

// One set of slots shared by the form's instances, created on first use. A slot left empty makes
// the form show that the dialog is not available, so the screens can be plugged in one at a time.
TFrmProduto::TGanchos &TFrmProduto::Ganchos() {
    static TGanchos ganchos;
    return ganchos;
}

// Sets the order in which Tab, and Enter through keyPressEvent, walk the fields. Each inner list
// is a page, and the last one holds the buttons. A new box must be added here, or it will fall
// outside this order.
void TFrmProduto::OrdemTab() {
    const std::initializer_list<std::initializer_list<QWidget *>> cadeias = {
        {edCodigo,
         cbCodigoAuto,
         edCodigo2,
         edEanGtin,
         edDescricao,
         cbCategoria,
         edLocalizacao,
         edPesoLiq,
         edPesoBruto,
         cbMarca,
         edPreco,
         cbPrecoAuto,
         cbPodeAlterarPreco,
         edCusto,
         edMargem,
         cbSeguirMargem,
         edEstoqueAtual,
         cbNaoControlaEstoque,
         cbUnid,
         cbPermiteFrac,
         edLimites,
         edObs},
        {cbCombo},
        {edNCM, edCEST, edBrTrib, btMVAPauta, cbProdPropria, cbBeneficio, edCBenef, edCodANP, edDescANP,
         edPGLP, edPGNn, edPGNi, edVPart, gbTax->edTaxa, gbTax->btTaxa, gbTax->cbSeguirTaxa,
         gbTax->cbSemTaxa},
        {lbFornecedores},
        {cbSeguirBalPadrao, rbBalPeso, rbBalPreco, edComissao, rbComissaoPreco, rbComissaoLucro,
         cbSeguirComissao, cbFidelidade, edFidPontos, cbPromocional, edProDtIni, edProDtFim, edPrecoPromo},
        {cbExportar, rbVendaPeso, rbVendaUnidade, edDepartamento, btDepartamento},
        {cmGravar, cmCancelar, cmClonar}};
    QWidget *anterior = nullptr;
    // The last control is carried over from one list to the next, so the pages form a single
    // chain: edObs is followed by cbCombo, and that by edNCM. The first control has nothing before
    // it and is skipped.
    for (const auto &cadeia : cadeias)
        for (QWidget *w : cadeia) {
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
    // The lists' buttons and the links are the mouse's: the keyboard walks the product's own values.
    for (QWidget *w : std::initializer_list<QWidget *>{
             btAddCategoria, btEditCategoria, btDelCategoria, btAddUnid, btEditUnid, btDelUnid, btAddMarca,
             btEditMarca, btDelMarca, lkDefinirMarkup, lkAlterarBalPadrao, lkFidelidade})
        w->setFocusPolicy(Qt::ClickFocus);
}

// Puts the focus on a useful control after a page is turned. On the data page this is the
// description for a new product, and for a stored one the stock if it may be corrected, else the
// unit. Pages not named here keep the focus that Qt gives them.
void TFrmProduto::FocaPagina() {
    QWidget *pagina = pgPaginas->currentWidget();
    if (pagina == tsDados) {
        if (FNovo)
            edDescricao->setFocus();
        else if (edEstoqueAtual->isEnabled() && !edEstoqueAtual->isReadOnly())
            edEstoqueAtual->setFocus();
        else
            cbUnid->setFocus();
    } else if (pagina == tsTributacao) {
        // isHidden tells whether AtualizaFiscal chose this panel. It does not depend on which page
        // is in front, as isVisible would.
        if (!panBrasil->isHidden())
            edNCM->setFocus();
        else if (!gbTax->isHidden())
            gbTax->edTaxa->setFocus();
    } else if (pagina == tsFornecedores) {
        lbFornecedores->setFocus();
    }
}

// Opens the limits panel right below its box. The second test makes repeated calls harmless: a
// click sends both a mouse press and a focus event, and each asks for the panel.
void TFrmProduto::MostraLimites() {
    if (!edLimites->isEnabled() || FrmEstoque->isVisible()) return;
    FrmEstoque->adjustSize();
    // The panel is a popup, and so a window of its own, placed in screen coordinates. Its size is
    // settled first, before it is shown.
    FrmEstoque->move(edLimites->mapToGlobal(QPoint(0, edLimites->height())));
    FrmEstoque->show();
    FrmEstoque->FocusFirst();
}

// Goes on to the tax page when the user walks out of the limits panel. The page depends on the
// country's panel, and the default tax locks edTaxa, in which case the check box beside it takes
// the focus instead.
void TFrmProduto::DepoisDosLimites() {
    FrmEstoque->hide();
    if (!panBrasil->isHidden()) {
        pgPaginas->setCurrentWidget(tsTributacao);
        edNCM->setFocus();
    } else if (!gbTax->isHidden()) {
        pgPaginas->setCurrentWidget(tsTributacao);
        (gbTax->edTaxa->isEnabled() ? static_cast<QWidget *>(gbTax->edTaxa) : gbTax->cbSeguirTaxa)
            ->setFocus();
    } else {
        VaiParaFornecedores();
    }
}

void TFrmProduto::PesquisaTaxa() {
    if (!Ganchos().TFrmTaxPesq_Pesquisar) return dialogoAusente("TFrmTaxPesq");
    // A search that returns nothing leaves the product's tax as it was. It starts from the current
    // tax, or from 0 when there is none.
    if (const auto escolhida = Ganchos().TFrmTaxPesq_Pesquisar(this, gbTax->TaxId().value_or(0)))
        gbTax->Escolhe(*escolhida);
}

bool TFrmProduto::eventFilter(QObject *watched, QEvent *event) {
    // Not when the focus comes back from the panel itself or from another window.
    const auto entrou = [event] {
        // A click counts even when the box already has the focus, since no focus event would come
        // then. A focus returned by the closing panel, or by switching back from another window,
        // does not open it.
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
    };
    // Queued so that the mouse or focus event is finished before the popup takes over. The event
    // is still passed on below, so the box behaves as usual.
    if (watched == edLimites && entrou())
        QMetaObject::invokeMethod(
            this, [this] { MostraLimites(); }, Qt::QueuedConnection);
    return BaseDialog::eventFilter(watched, event);
}

void TFrmProduto::VaiParaFornecedores() {
    pgPaginas->setCurrentWidget(tsFornecedores);
    lbFornecedores->setFocus();
}

// Handles the keys that the focused control did not use. edObs keeps Enter for its own line
// breaks, since it takes the key before it gets here. The pickers on F5 depend on the focused box
// and do nothing elsewhere.
void TFrmProduto::keyPressEvent(QKeyEvent *event) {
    QWidget *foco = focusWidget();
    switch (event->key()) {
    case Qt::Key_F3:
        // The key is consumed even when cloning is not possible, so it does not go on to the base
        // dialog.
        if (cmClonar->isEnabled()) Clona();
        return;
    case Qt::Key_F5:
        if (foco == edNCM)
            chamaGancho(Ganchos().TFrmNCMPesq_Pesquisar, "TFrmNCMPesq", *this);
        else if (foco == edCEST)
            chamaGancho(Ganchos().TFrmCESTPesq_Pesquisar, "TFrmCESTPesq", *this);
        else if (foco == edBrTrib)
            chamaGancho(Ganchos().TFrmBRTribPesq_Pesquisar, "TFrmBRTribPesq", *this);
        else if (foco == lbFornecedores) {
            // The right is tested before the slot, so a user without it gets that message whether
            // or not the list is available.
            if (!direito(drListaFornecedores))
                MsgInfo(QStringLiteral("Usuário sem permissão de acesso."));
            else
                chamaGancho(Ganchos().TFrmListaFornecedores_Pesquisar, "TFrmListaFornecedores", *this);
        }
        return;
    case Qt::Key_F9:
        if (!panST->isHidden()) chamaGancho(Ganchos().TFrmMVAPauta_Editar, "TFrmMVAPauta", *this);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks the form as Tab does; it never presses a button.
        event->accept();
        // The boxes that end a block jump ahead: from the tax rule to the ICMS ST button if that
        // panel is shown, else to the suppliers. The limits box opens its panel, and other
        // controls go to the next one in the order set by OrdemTab.
        if (foco == edBrTrib) {
            if (!panST->isHidden())
                btMVAPauta->setFocus();
            else
                VaiParaFornecedores();
        } else if (foco == btMVAPauta || foco == gbTax->edTaxa) {
            VaiParaFornecedores();
        } else if (foco == edLimites) {
            MostraLimites();
        } else {
            // Queued so that the handling of this key ends before the focus moves.
            QMetaObject::invokeMethod(
                this, [this] { focusNextChild(); }, Qt::QueuedConnection);
        }
        return;
    default:
        break;
    }
    BaseDialog::keyPressEvent(event);
}

// Opens the product on which aTab stands and returns true when it was saved and the form closed.
// The unit gets the focus after Abre, because FormShow sets the focus as well and would win
// otherwise.
bool TFrmProduto::Editar(qz::db::Table &aTab, bool aFocusUnid, bool aDesabEst, QWidget *AOwner) {
    TFrmProduto f(AOwner);
    f.Abre(aTab, aDesabEst);
    if (aFocusUnid) f.cbUnid->setFocus();
    return f.runModal();
}

bool TFrmProduto::Incluir(qz::db::Table &aTab, bool aDesabEst, const QString &aRef, std::uint32_t aFor,
                          QWidget *AOwner) {
    // The buttons are not the only way in: the purchase wizards call this too.
    if (!direito(drCadProdutos)) {
        MsgInfo(QStringLiteral("Seu usuário não tem acesso a essa operação"));
        return false;
    }
    // The form lives only for this call. On true, aTab stands on the new product, since
    // GravaTabelas moves it there.
    TFrmProduto f(AOwner);
    f.Novo(aTab, aDesabEst, aRef, aFor);
    return f.runModal();
}

// Describes the category list to Adiciona, Renomeia and Exclui, which work from this description
// and know nothing of categories or units. The maximum length equals the limit of the combo's own
// edit box, so a name entered through the dialog also fits there.
TFrmProduto::TListaProd TFrmProduto::ListaCategoria() const {
    return {QStringLiteral("Categoria"),
            QStringLiteral("Categoria"),
            QStringLiteral("Categoria"),
            35,
            QStringLiteral("Essa categoria é usada por outros produtos. Não é possível excluir"),
            cbCategoria,
            tbCategoria};
}

// Here the table and the product's column have different names, Unidade and Unid, which is why the
// description carries both.
TFrmProduto::TListaProd TFrmProduto::ListaUnidade() const {
    return {QStringLiteral("Unidade"),
            QStringLiteral("Unid"),
            QStringLiteral("Unidade de Medida"),
            5,
            QStringLiteral("Essa unidade é usada por outros produtos. Não é possível excluir"),
            cbUnid,
            tbUnidade};
}

namespace {
// The list's entries and the product columns are read and written only through bound values, so a name
// with quotes or "%" is just a name.
bool existeNaLista(qz::db::Database &db, const QString &tabela, const QString &nome) {
    // The table name is part of the text, as SQL does not allow binding it, and comes from the
    // fixed names in ListaCategoria and ListaUnidade.
    qz::db::Query q(db, QStringLiteral("select count(*) from %1 where Descricao = :d").arg(tabela));
    q.setParam(QStringLiteral("d"), nome);
    q.open();
    return q.field(0).asInt64() > 0;
}
// The list buttons write to the store at once, apart from the product's own save, so each action
// asks for the right itself. The exception is shown by the button's handler.
void exigeDireitoCadastro() {
    if (!direito(drCadProdutos)) throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
}
} // namespace

// Adds a name to the list and selects it in the form. A name already in the list is not added
// twice, just selected. The product takes it only when it is saved.
void TFrmProduto::Adiciona(const TListaProd &L) {
    exigeDireitoCadastro();
    QString nome;
    if (!TFrmBasicTextEdit::Editar(L.Titulo, L.Titulo, nome, L.Max, this)) return;
    nome = nome.trimmed();
    qz::db::Database &db = dados().Db();
    if (!existeNaLista(db, L.Tabela, nome)) {
        qz::db::Query ins(db, QStringLiteral("insert into %1 (Descricao) values (:d)").arg(L.Tabela));
        ins.setParam(QStringLiteral("d"), nome);
        ins.exec();
        avisaTabela(L.Aviso);
    }
    // The reload clears the combo, so the name is set after it. The other way round, the selection
    // would be lost.
    CarregaListas();
    L.Combo->setCurrentText(nome);
}

// Renames an entry in the list and in the products that use it, since they store the name itself
// and not a key. The text in the combo must be an existing entry; otherwise there is nothing to
// rename and it returns quietly.
void TFrmProduto::Renomeia(const TListaProd &L) {
    exigeDireitoCadastro();
    const QString velho = L.Combo->currentText().trimmed();
    qz::db::Database &db = dados().Db();
    if (velho.isEmpty() || !existeNaLista(db, L.Tabela, velho)) return;
    QString novo = velho;
    if (!TFrmBasicTextEdit::Editar(L.Titulo, L.Titulo, novo, L.Max, this)) return;
    novo = novo.trimmed();
    {
        // Products and list change together: a failure between the two would leave products with a
        // name that the list does not have.
        qz::db::TransactionGuard tr(db, {kProduto, L.Tabela});
        // arg replaces both places marked %1, so the column set is the one compared.
        qz::db::Query up(db, QStringLiteral("update Produto set %1 = :novo where %1 = :velho").arg(L.Coluna));
        up.setParam(QStringLiteral("novo"), novo);
        up.setParam(QStringLiteral("velho"), velho);
        up.exec();
        if (existeNaLista(db, L.Tabela, novo)) {
            qz::db::Query del(db, QStringLiteral("delete from %1 where Descricao = :velho").arg(L.Tabela));
            del.setParam(QStringLiteral("velho"), velho);
            del.exec();
        } else {
            qz::db::Query ren(
                db, QStringLiteral("update %1 set Descricao = :novo where Descricao = :velho").arg(L.Tabela));
            ren.setParam(QStringLiteral("novo"), novo);
            ren.setParam(QStringLiteral("velho"), velho);
            ren.exec();
        }
        tr.commit();
    }
    avisaTabela(L.Aviso);
    // The open copy follows its own name too.
    if (MT->field(L.Coluna).asString().compare(velho, Qt::CaseInsensitive) == 0) {
        MT->field(L.Coluna).setString(novo);
        // The stored row now has the new name as well. Without updating the snapshot, saving this
        // product would find a difference and blame it on another user.
        FOriginal.insert(L.Coluna, MT->field(L.Coluna).value());
    }
    CarregaListas();
    L.Combo->setCurrentText(novo);
}

// Removes an entry that no other product uses. The open product is not counted, since the user is
// changing it here; a new one has no row yet, and -1 then excludes nothing.
void TFrmProduto::Exclui(const TListaProd &L) {
    exigeDireitoCadastro();
    const QString nome = L.Combo->currentText().trimmed();
    qz::db::Database &db = dados().Db();
    if (nome.isEmpty() || !existeNaLista(db, L.Tabela, nome)) return;
    if (!SimNao(QStringLiteral("Deseja realmente excluir %1?").arg(nome))) return;
    {
        // The count and the delete in one transaction: no product takes the entry in between.
        qz::db::TransactionGuard tr(db, {kProduto, L.Tabela});
        qz::db::Query q(
            db, QStringLiteral("select count(*) from Produto where %1 = :n and ID <> :id").arg(L.Coluna));
        q.setParam(QStringLiteral("n"), nome);
        q.setParam(QStringLiteral("id"),
                   FNovo ? std::int64_t(-1) : MT->field(QStringLiteral("ID")).asInt64());
        q.open();
        const bool emUso = q.field(0).asInt64() > 0;
        // The query is closed before the transaction ends, and the rollback comes before the
        // message, so that nothing is held in the database while the user reads it.
        q.close();
        if (emUso) {
            tr.rollback();
            MsgInfo(L.EmUso);
            return;
        }
        qz::db::Query del(db, QStringLiteral("delete from %1 where Descricao = :n").arg(L.Tabela));
        del.setParam(QStringLiteral("n"), nome);
        del.exec();
        tr.commit();
    }
    avisaTabela(L.Aviso);
    CarregaListas();
    L.Combo->setCurrentText(QString());
}

// Creates a brand, or finds it if the name exists in any case, so "acme" gives back "Acme". It
// then becomes this product's brand in MT, but the stored product changes only with the save.
void TFrmProduto::AdicionaMarca() {
    exigeDireitoCadastro();
    QString nome;
    if (!TFrmBasicTextEdit::Editar(QStringLiteral("Marca"), QStringLiteral("Marca"), nome, 40, this)) return;
    nome = nome.trimmed();
    qz::db::Database &db = dados().Db();
    qz::db::Query q(db, QStringLiteral("select UID from Marca where upper(Nome) = upper(:n)"));
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    QString uid;
    if (!q.eof()) {
        uid = q.field(0).asString();
    } else {
        uid = qz::Guid::create().toString();
        qz::db::Query ins(db, QStringLiteral("insert into Marca (UID, Nome) values (:u, :n)"));
        ins.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
        ins.setParam(QStringLiteral("n"), nome);
        ins.exec();
    }
    q.close();
    dados().ApagaMarcaVazia();
    // Must precede CarregaMarcas, which selects the brand it finds in MT.
    MT->field(QStringLiteral("Marca")).setString(uid);
    CarregaMarcas();
}

// Changes the brand's name in its own table. Products hold the UID, so none of them has to be
// updated, unlike in Renomeia.
void TFrmProduto::RenomeiaMarca() {
    exigeDireitoCadastro();
    // The text must still be that of the selected entry. If something else has been typed, the
    // selected UID and the text do not belong together, and nothing is renamed.
    if (cbMarca->currentIndex() < 0 || cbMarca->currentText() != cbMarca->itemText(cbMarca->currentIndex()))
        return;
    const QString uid = cbMarca->currentData().toString();
    QString nome = cbMarca->currentText();
    if (!TFrmBasicTextEdit::Editar(QStringLiteral("Marca"), QStringLiteral("Marca"), nome, 40, this)) return;
    qz::db::Query up(dados().Db(), QStringLiteral("update Marca set Nome = :n where UID = :u"));
    up.setParam(QStringLiteral("n"), nome.trimmed());
    up.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
    up.exec();
    // Puts the selected brand in MT before the list is rebuilt, so that it is selected again under
    // its new name. At this point the combo still has the old name and its UID.
    PassaRow();
    CarregaMarcas();
}

// Deletes the selected brand when no other product has it. As in Exclui, the open product is left
// out of the count.
void TFrmProduto::ExcluiMarca() {
    exigeDireitoCadastro();
    if (cbMarca->currentIndex() < 0) return;
    const QString uid = cbMarca->currentData().toString();
    const QString nome = cbMarca->currentText();
    qz::db::Database &db = dados().Db();
    qz::db::Query q(db, QStringLiteral("select count(*) from Produto where Marca = :u and ID <> :id"));
    q.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
    q.setParam(QStringLiteral("id"), FNovo ? std::int64_t(-1) : MT->field(QStringLiteral("ID")).asInt64());
    q.open();
    if (q.field(0).asInt64() > 0) {
        MsgInfo(QStringLiteral("Essa marca está cadastrada em outros produtos. Não é possível excluir"));
        return;
    }
    q.close();
    if (!SimNao(QStringLiteral("Deseja realmente excluir %1?").arg(nome))) return;
    // Started after the question, so that no transaction waits for the user's answer.
    qz::db::TransactionGuard tr(db, {kProduto, QStringLiteral("Marca")});
    // This product's own row lets go of the brand with it, so no product points at a brand that is gone.
    if (!FNovo) {
        qz::db::Query solta(db,
                            QStringLiteral("update Produto set Marca = null where Marca = :u and ID = :id"));
        solta.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
        solta.setParam(QStringLiteral("id"), MT->field(QStringLiteral("ID")).asInt64());
        solta.exec();
    }
    qz::db::Query del(db, QStringLiteral("delete from Marca where UID = :u"));
    del.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
    del.exec();
    tr.commit();
    MT->field(QStringLiteral("Marca")).setNull();
    // The stored row has just lost its brand by this form's own hand. The snapshot follows, so the
    // next save does not take it for another user's change.
    FOriginal.insert(QStringLiteral("Marca"), MT->field(QStringLiteral("Marca")).value());
    CarregaMarcas();
}
