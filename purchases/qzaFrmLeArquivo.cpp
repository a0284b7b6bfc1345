/*
 * Runs a three-page wizard that reads a JSON transfer file, settles which supplier sent it and
 * matches its lines to products of this store. The pages are switched by IrPara, and Avancar takes
 * the enabled state of its button as the gate, so FLoaded, FFor and FPend have to be current
 * before AtualizaBotoes runs. The lines live in FLinhas, where the grid row is the index; the line
 * actions change a line there and the grid and the panel are redrawn from it. Concluir checks the
 * lines, saves the references and accepts the dialog, and done then calls OnConcluir, in which
 * AbreNoEditor hands the lines to the editor.
 */
#include "purchases/qzaFrmLeArquivo.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzTransfLojas.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProduto.h"
#include "purchases/DadosAbertos.h"
#include "purchases/LinhasXML.h"
#include "purchases/PurchaseGrid.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaPanVendaProdBase.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/OpenDialog.h"

namespace {

using qz::purchases::TransferLine;

// Column numbers of the grid. The headings given to CriaGrade and the texts built in MostraLinha
// follow this order by position, so a new or moved column has to be changed in the three places
// together.
enum LeArqColuna { colItem, colDescr, colCodigo, colQuant, colUnid, colProduto, colSituacao, colTotal };

// Indexed by TransferLine::Status(), so the order must follow its values; a status without a text
// here would be read past the end of the array.
const char *const kLeArqSituacao[] = {"Sugestão", "Sem produto", "Sem unidade", "Conversão Unidade", "OK"};

// The unit comes from the file and ends in a label that renders HTML, so it is escaped first: a
// unit written "<b>" is shown as those three characters instead of turning the text bold. aFormato
// must contain %1.
QString leArqUnidadeHtml(const char *aFormato, const QString &aUnid) {
    return QString::fromUtf8(aFormato).arg(aUnid.toHtmlEscaped());
}

// A factor typed in the program's format; nothing when it is not a number.
std::optional<double> leArqFator(const QString &aTexto) {
    QString t = aTexto.trimmed();
    const qz::FormatSettings f = qz::programFormat();
    // Grouping marks go before the decimal one is turned into a point: with ',' for thousands and
    // '.' for decimals, "1,234.5" becomes "1234.5". A point is left in place even as the thousand
    // separator, so where ',' is the decimal mark both "0,5" and "0.5" reach LeFloatPonto as
    // "0.5".
    if (f.thousandSeparator != QChar() && f.thousandSeparator != QLatin1Char('.'))
        t.remove(f.thousandSeparator);
    t.replace(f.decimalSeparator, QLatin1Char('.'));
    return LeFloatPonto(t);
}

QString leArqFatorTexto(double aFator) {
    return NumeroAtivo(aFator);
}

} // namespace

TFrmLeArquivo::TFrmLeArquivo(qz::db::Database &aDb, QWidget *parent) : BaseDialog(parent), FDb(aDb) {
    setObjectName(QStringLiteral("FrmLeArquivo"));
    setWindowTitle(QStringLiteral("Leitura de Transf. entre Lojas"));
    CriaLayout();
    // Has to come after CriaLayout, as IrPara writes to the page stack, the title and the buttons
    // created there.
    IrPara(0);
}

// Defined here and not in the header because the unique_ptr in FTransf needs the complete
// TqzTransfLojas to delete it, and the header only declares that class.
TFrmLeArquivo::~TFrmLeArquivo() = default;

// Builds the pages and wires the signals. The order in which the pages are added to pcPaginas
// gives them the numbers 0, 1 and 2 that IrPara, AtualizaBotoes, Avancar and keyPressEvent test.
// The widgets belong to their Qt parents, so nothing is deleted by hand. The connections are made
// last because AtualizaPainel, reached from the grid's signal, touches nearly the whole of page 2.
void TFrmLeArquivo::CriaLayout() {
    auto *raiz = new QVBoxLayout(this);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fonte = lbTitulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
    lbTitulo->setFont(fonte);
    raiz->addWidget(lbTitulo);
    pcPaginas = new QStackedWidget(this);
    raiz->addWidget(pcPaginas, 1);

    // Page 0: the file.
    auto *p0 = new QWidget(pcPaginas);
    auto *l0 = new QVBoxLayout(p0);
    auto *linhaArq = new QHBoxLayout;
    edArquivo = new QLineEdit(p0);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    edArquivo->setReadOnly(true);
    btnArquivo = new QPushButton(QStringLiteral("Selecionar Arquivo"), p0);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    linhaArq->addWidget(edArquivo, 1);
    linhaArq->addWidget(btnArquivo);
    l0->addLayout(linhaArq);
    lbInvalido = new QLabel(QStringLiteral("Arquivo inválido!"), p0);
    lbInvalido->setObjectName(QStringLiteral("lbInvalido"));
    lbInvalido->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    lbInvalido->hide();
    l0->addWidget(lbInvalido);
    l0->addStretch();
    pcPaginas->addWidget(p0);

    // Page 1: the sending store.
    auto *p1 = new QWidget(pcPaginas);
    auto *l1 = new QVBoxLayout(p1);
    edLoja = new QLineEdit(p1);
    edLoja->setObjectName(QStringLiteral("edLoja"));
    edLoja->setReadOnly(true);
    l1->addWidget(edLoja);
    btnSelLoja = new QPushButton(QStringLiteral("Selecionar uma loja já cadastrada"), p1);
    btnSelLoja->setObjectName(QStringLiteral("btnSelLoja"));
    btnNovaLoja = new QPushButton(QStringLiteral("Cadastrar como novo Fornecedor"), p1);
    btnNovaLoja->setObjectName(QStringLiteral("btnNovaLoja"));
    l1->addWidget(btnSelLoja);
    l1->addWidget(btnNovaLoja);
    l1->addStretch();
    pcPaginas->addWidget(p1);

    // Page 2: the lines and the focused line's panel.
    auto *p2 = new QWidget(pcPaginas);
    auto *l2 = new QVBoxLayout(p2);
    grid = qz::purchases::CriaGrade(p2,
                                    {QStringLiteral("Item"), QStringLiteral("Descrição no arquivo"),
                                     QStringLiteral("Código"), QStringLiteral("Quant."),
                                     QStringLiteral("Unid."), QStringLiteral("Produto na loja"),
                                     QStringLiteral("Situação"), QStringLiteral("Total")},
                                    colDescr);
    l2->addWidget(grid, 1);
    lbPendentes = new QLabel(p2);
    lbPendentes->setObjectName(QStringLiteral("lbPendentes"));
    l2->addWidget(lbPendentes);
    lbSugestao = new QLabel(p2);
    lbSugestao->setObjectName(QStringLiteral("lbSugestao"));
    l2->addWidget(lbSugestao);
    auto *acoes = new QHBoxLayout;
    btnAceitar = new QPushButton(QStringLiteral("F3 - Aceitar Sugestão"), p2);
    btnAceitar->setObjectName(QStringLiteral("btnAceitar"));
    btnNovoProd = new QPushButton(QStringLiteral("F4 - Cadastrar como novo produto"), p2);
    btnNovoProd->setObjectName(QStringLiteral("btnNovoProd"));
    btnPesquisar = new QPushButton(QStringLiteral("F5 - Pesquisar se produto já existe"), p2);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    acoes->addWidget(btnAceitar);
    acoes->addWidget(btnNovoProd);
    acoes->addWidget(btnPesquisar);
    acoes->addStretch();
    l2->addLayout(acoes);
    lbUnidArquivo = new QLabel(p2);
    lbUnidArquivo->setObjectName(QStringLiteral("lbUnidArquivo"));
    lbUnidProduto = new QLabel(p2);
    lbUnidProduto->setObjectName(QStringLiteral("lbUnidProduto"));
    l2->addWidget(lbUnidArquivo);
    l2->addWidget(lbUnidProduto);
    auto *conv = new QHBoxLayout;
    lbRegraA = new QLabel(p2);
    lbRegraA->setObjectName(QStringLiteral("lbRegraA"));
    edFator = new QLineEdit(p2);
    edFator->setObjectName(QStringLiteral("edFator"));
    lbRegraB = new QLabel(p2);
    lbRegraB->setObjectName(QStringLiteral("lbRegraB"));
    btnInverter = new QPushButton(QStringLiteral("Inverter"), p2);
    btnInverter->setObjectName(QStringLiteral("btnInverter"));
    conv->addWidget(lbRegraA);
    conv->addWidget(edFator);
    conv->addWidget(lbRegraB);
    conv->addWidget(btnInverter);
    conv->addStretch();
    l2->addLayout(conv);
    cbUniversal = new QCheckBox(p2);
    cbUniversal->setObjectName(QStringLiteral("cbUniversal"));
    l2->addWidget(cbUniversal);
    lbProduto = new QLabel(p2);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    l2->addWidget(lbProduto);
    pcPaginas->addWidget(p2);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    btnVoltar = new QPushButton(QStringLiteral("<< Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar = new QPushButton(QStringLiteral("Avançar"), this);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    rodape->addWidget(btnVoltar);
    rodape->addWidget(btnAvancar);
    raiz->addLayout(rodape);
    resize(860, 560);

    connect(btnArquivo, &QPushButton::clicked, this, &TFrmLeArquivo::SelecionarArquivo);
    connect(btnVoltar, &QPushButton::clicked, this, &TFrmLeArquivo::Voltar);
    connect(btnAvancar, &QPushButton::clicked, this, &TFrmLeArquivo::Avancar);
    connect(btnSelLoja, &QPushButton::clicked, this, [this] {
        try {
            int id = int(FFor);
            QString nome = edLoja->text();
            double pontos = 0;
            if (TFrmPesqFor::Pesquisar(id, nome, pontos, nullptr, QString(), this) && id > 0) {
                // SetIDFor comes before Avancar: it sets FFor and refreshes the buttons, and
                // Avancar returns at once while its button is disabled. A cancelled search or an
                // id of zero leaves the page as it is.
                SetIDFor(std::uint32_t(id));
                Avancar();
            }
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmLeArquivo.SelecionarLoja"), e);
        }
    });
    connect(btnNovaLoja, &QPushButton::clicked, this, [this] {
        try {
            // NovoFornecedor() hands back a callable that may be empty, so it is tested before the
            // call and the user gets a message. The null argument stands where the NF-e wizard
            // passes the issuer's data.
            if (!TFrmPesqFor::NovoFornecedor())
                throw EVeltrin(
                    QStringLiteral("O cadastro de fornecedores ainda não está disponível neste programa."));
            const std::int32_t id = TFrmPesqFor::NovoFornecedor()(this, nullptr);
            if (id > 0) {
                SetIDFor(std::uint32_t(id));
                Avancar();
            }
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmLeArquivo.NovaLoja"), e);
        }
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { AtualizaPainel(); });
    connect(btnAceitar, &QPushButton::clicked, this, &TFrmLeArquivo::AceitaSugestao);
    connect(btnPesquisar, &QPushButton::clicked, this, &TFrmLeArquivo::PesquisaProduto);
    connect(btnNovoProd, &QPushButton::clicked, this, &TFrmLeArquivo::NovoProduto);
    connect(btnInverter, &QPushButton::clicked, this, &TFrmLeArquivo::Inverter);
    // textEdited is emitted for typing but not for setText, so AtualizaPainel can fill the field
    // without coming back through FatorDigitado.
    connect(edFator, &QLineEdit::textEdited, this, &TFrmLeArquivo::FatorDigitado);
    connect(cbUniversal, &QCheckBox::toggled, this, [this](bool aLigado) {
        const int r = LinhaAtual();
        // setChecked in AtualizaPainel emits toggled as well; the flag tells that redraw from a
        // click by the user, and only the click is written to the line.
        if (r >= 0 && !FAtualizandoPainel) FLinhas.Linhas()[std::size_t(r)].NewFatorUniv = aLigado;
    });
}

int TFrmLeArquivo::Pagina() const {
    return pcPaginas->currentIndex();
}

// Switches the page without asking whether it may be entered; that decision belongs to the caller.
// aPagina must be 0 to 2, as it indexes the titles unchecked. AtualizaBotoes comes last because it
// reads the page just made current.
void TFrmLeArquivo::IrPara(int aPagina) {
    static const char *const titulos[] = {
        "1. Selecione o arquivo de Transf. entre Lojas", "2. Identifique a Loja",
        "3. Identifique os produtos vindos na Transf. entre Lojas e clique em concluir"};
    pcPaginas->setCurrentIndex(aPagina);
    lbTitulo->setText(QString::fromUtf8(titulos[aPagina]));
    btnAvancar->setText(aPagina == 2 ? QStringLiteral("Concluir") + QStringLiteral("!")
                                     : QStringLiteral("Avançar"));
    AtualizaBotoes();
}

// The condition set here for btnAvancar is the one Avancar obeys. On the last page the test for an
// empty list is needed beside FPend, since zero lines also have zero pending ones and the wizard
// could otherwise be concluded with nothing.
void TFrmLeArquivo::AtualizaBotoes() {
    const int p = Pagina();
    btnVoltar->setEnabled(p > 0);
    if (p == 0)
        btnAvancar->setEnabled(FLoaded);
    else if (p == 1)
        btnAvancar->setEnabled(FFor > 0);
    else
        btnAvancar->setEnabled(FPend == 0 && !FLinhas.Linhas().empty());
}

void TFrmLeArquivo::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A show event can come more than once in the life of a window; the flag makes the automatic
    // file choice happen on the first one only.
    if (FMostrouArquivo) return;
    FMostrouArquivo = true;
    // Shown once the window is up, as the user expects the file choice at once.
    QTimer::singleShot(0, this, [this] {
        // The conditions are tested when the timer fires, not when it is set: by then the dialog
        // may have been closed or a file loaded through CarregaArquivo, and a second file dialog
        // would be out of place.
        if (isVisible() && Pagina() == 0 && !FLoaded) SelecionarArquivo();
    });
}

void TFrmLeArquivo::SelecionarArquivo() {
    TOpenDialog od;
    od.Filter = QStringLiteral("JSON|*.json");
    od.DefaultExt = QStringLiteral("json");
    if (!od.Execute(this)) return;
    CarregaArquivo(od.FileName);
}

void TFrmLeArquivo::CarregaArquivo(const QString &aArquivo) {
    try {
        CarregaArquivoTry(aArquivo);
    } catch (const std::exception &e) {
        FLoaded = false;
        AtualizaBotoes();
        MostraExcecao(this, QStringLiteral("TFrmLeArquivo.CarregaArquivo"), e);
    }
}

void TFrmLeArquivo::CarregaArquivoTry(const QString &aArquivo) {
    // 2.
    lbInvalido->hide();
    // The state of an earlier file is dropped before the new one is opened, so a failure further
    // down leaves Avançar disabled. FTransf still holds the previous transfer until the new one
    // has passed the checks, but with FLoaded false page 0 cannot be left by the button.
    FLoaded = false;
    FLinhas.Linhas().clear();
    FPend = 0;
    AtualizaBotoes();
    edArquivo->setText(aArquivo);
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("Não foi possível abrir o arquivo ") + aArquivo + QStringLiteral("."));
    const QByteArray texto = f.readAll();
    // 3. Read into a document of its own: a refused file leaves nothing of it behind.
    auto doc = std::make_unique<TqzTransfLojas>();
    doc->JsonToObjeto(texto);
    // Whatever the first call may have put into the list is discarded, so Itens() holds just what
    // JsonListObjeto adds and an item cannot appear twice.
    doc->Itens().clear();
    doc->JsonListObjeto(texto);
    // 4.
    if (doc->Itens().empty()) {
        lbInvalido->show();
        return;
    }
    // 5. Only a live transaction holds the transfer; a cancelled one lets it be read again.
    const auto uid = qz::Guid::tryParse(doc->UID());
    if (!uid) throw EVeltrin(QStringLiteral("Arquivo inválido!"));
    qz::db::Query q(FDb, QStringLiteral("select DataHora, ID, Caixa from Tran where UID_ref = :u and "
                                        "(Cancelado is null or Cancelado = :nao) order by DataHora, ID"));
    q.setParam(QStringLiteral("u"), *uid);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    // The fields are read by position, in the select's order: 0 DataHora, 1 ID, 2 Caixa. With the
    // ordering by date and ID, the message names the earliest live transaction.
    if (!q.isEmpty())
        throw EVeltrin(QStringLiteral("Essa Transferencia entre Lojas já foi lançada em  ") +
                       q.field(0).asDateTime().toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                       QStringLiteral(" ") + QStringLiteral("transção n.") + QStringLiteral(" ") +
                       QString::number(q.field(1).asInt64()) + QStringLiteral(" ") +
                       QStringLiteral("no caixa") + QStringLiteral(" ") +
                       QString::number(q.field(2).asInt64()) + QStringLiteral("."));
    FTransf = std::move(doc);
    // 6.
    const std::int32_t fornecedor = DadosDaLoja().ObtemCodFor(FTransf->EmitCNPJ());
    // Zero means no supplier, and a negative result is raised to it first: -1 cast to unsigned
    // would be 4294967295, pass the FFor > 0 test and hide the buttons for choosing a store.
    SetIDFor(std::uint32_t(std::max(fornecedor, 0)));
    // 7.
    FLoaded = true;
    // Reached after the lookups have succeeded; had one thrown, FLoaded would still be false. On
    // page 1 the button depends on FFor, so a store recognised by its CNPJ only needs confirming.
    IrPara(1);
}

// Shows either the name of the supplier or, for zero, the two buttons to choose or register one.
// An id that Cliente does not contain leaves the name empty but FFor set. OnFornecedor is called
// for zero too, and last, so the callback sees the new IDFor().
void TFrmLeArquivo::SetIDFor(std::uint32_t aFor) {
    FFor = aFor;
    QString nome;
    if (aFor > 0) {
        qz::db::Query q(FDb, QStringLiteral("select Nome from Cliente where ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(aFor));
        q.open();
        if (!q.isEmpty()) nome = q.field(0).asString();
    }
    edLoja->setText(nome);
    edLoja->setVisible(aFor > 0);
    btnSelLoja->setVisible(aFor == 0);
    btnNovaLoja->setVisible(aFor == 0);
    AtualizaBotoes();
    if (OnFornecedor) OnFornecedor(*this);
}

void TFrmLeArquivo::Avancar() {
    try {
        const int p = Pagina();
        // Also guards the calls made from code, such as those after a store was chosen, and not
        // just the click.
        if (!btnAvancar->isEnabled()) return;
        if (p == 0) {
            IrPara(1);
        } else if (p == 1) {
            // Built anew on the way from page 1 to page 2, as the matching depends on FFor. It
            // comes before IrPara(2) so that an exception leaves the wizard on page 1 and the
            // pending count is ready for the buttons.
            ConstroiLinhas();
            IrPara(2);
        } else {
            Concluir();
        }
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeArquivo.Avancar"), e);
    }
}

void TFrmLeArquivo::Voltar() {
    if (Pagina() > 0) IrPara(Pagina() - 1);
}

// The order matters: the lines are made from the transfer, matched for the supplier, and drawn, so
// that the rows exist when the first one is focused. AtualizaPainel is called outright because
// setCurrentCell sends no signal when that cell is already current or when there are no lines.
void TFrmLeArquivo::ConstroiLinhas() {
    FLinhas.Constroi(*FTransf);
    FLinhas.Casa(FDb, FFor);
    MostraLinhas();
    if (!FLinhas.Linhas().empty()) grid->setCurrentCell(0, colDescr);
    AtualizaPendentes();
    AtualizaPainel();
}

void TFrmLeArquivo::MostraLinhas() {
    grid->setRowCount(int(FLinhas.Linhas().size()));
    for (int i = 0; i < grid->rowCount(); ++i)
        MostraLinha(i);
}

void TFrmLeArquivo::MostraLinha(int aLinha) {
    const TransferLine &l = FLinhas.Linhas()[std::size_t(aLinha)];
    // Until a product is set, the column shows the suggested name, and the Situação column tells
    // the two apart.
    const QString produto = l.Produto ? l.NomeProd : l.NomeProdSug;
    const QStringList textos{QString::number(l.item),
                             l.DescrXML,
                             l.Codigo,
                             NumeroAtivo(l.Quant),
                             l.UnidXML,
                             produto,
                             QString::fromUtf8(kLeArqSituacao[l.Status()]),
                             MoedaStr(l.Total)};
    for (int c = 0; c < textos.size(); ++c) {
        auto *cel = new QTableWidgetItem(textos[c]);
        // A line already done is drawn in grey, as the user reads what is left.
        if (c == colDescr && l.OK()) cel->setForeground(QColor(128, 128, 128));
        // The table takes ownership of the new item and deletes the one it replaces, so a line can
        // be redrawn any number of times.
        grid->setItem(aLinha, c, cel);
    }
}

int TFrmLeArquivo::LinhaAtual() const {
    const int r = grid->currentRow();
    // The upper bound is needed as well as the -1 of an empty selection: CarregaArquivoTry empties
    // FLinhas while the grid keeps its old rows, so a current row may have no line behind it.
    return r >= 0 && r < int(FLinhas.Linhas().size()) ? r : -1;
}

// Decides what the panel offers for the focused line. Without a product it offers registering one,
// and accepting when there is a suggestion; with a product it asks for the missing unit, for a
// conversion factor, or for nothing. The visibility set here also decides which of F3, F4 and F5
// keyPressEvent obeys.
void TFrmLeArquivo::AtualizaPainel() {
    const int r = LinhaAtual();
    const bool temLinha = r >= 0;
    const TransferLine *l = temLinha ? &FLinhas.Linhas()[std::size_t(r)] : nullptr;
    const bool semProduto = l && l->Produto == 0;
    const bool sugestao = semProduto && l->ProdutoSugerido != 0;
    lbSugestao->setVisible(sugestao);
    if (sugestao) lbSugestao->setText(QStringLiteral("É esse mesmo? ") + l->NomeProdSug);
    btnAceitar->setVisible(sugestao);
    btnNovoProd->setVisible(semProduto);
    btnNovoProd->setText(sugestao ? QStringLiteral("F4 - Cadastrar um novo produto")
                                  : QStringLiteral("F4 - Cadastrar como novo produto"));
    btnPesquisar->setVisible(temLinha);
    // Tested before the conversion, because without a unit on the product there is nothing to
    // convert to; the two cases exclude each other.
    const bool semUnidade = l && l->Produto != 0 && l->UnidProd.trimmed().isEmpty();
    const bool converte = l && l->Produto != 0 && !semUnidade && !l->UnidadesIguais();
    lbUnidArquivo->setVisible(converte || semUnidade);
    lbUnidProduto->setVisible(converte || semUnidade);
    edFator->setVisible(converte);
    btnInverter->setVisible(converte);
    lbRegraA->setVisible(converte);
    lbRegraB->setVisible(converte);
    cbUniversal->setVisible(converte);
    if (semUnidade) {
        lbUnidArquivo->setText(QStringLiteral("É necessário informar a Unidade no cadastro desse produto:"));
        lbUnidProduto->setText(l->NomeProd);
    } else if (converte) {
        lbUnidArquivo->setText(
            leArqUnidadeHtml("Unidade no arquivo = <strong><FONT COLOR=\"#0080FF\">%1</strong>", l->UnidXML));
        lbUnidProduto->setText(leArqUnidadeHtml(
            "Unidade no Cadastro do Produto = <strong><FONT COLOR=\"#0080FF\">%1</strong>", l->UnidProd));
        // 1 <left unit> = factor <right unit>; the "1 " goes when the left unit starts with a digit.
        const QString esq = l->NewFatorInvertido ? l->UnidProd : l->UnidXML;
        const QString dir = l->NewFatorInvertido ? l->UnidXML : l->UnidProd;
        const bool comUm = !(esq.trimmed().size() > 0 && esq.trimmed().at(0).isDigit());
        // With CX in the file and UN on the product, the row reads "1 CX = [12] UN", and inverted
        // it starts with "1 UN = " and ends in CX. A left unit such as "6PC" gives "6PC = "
        // without the 1.
        lbRegraA->setText((comUm ? QStringLiteral("1 ") : QString()) + esq + QStringLiteral(" = "));
        lbRegraB->setText(dir);
        FAtualizandoPainel = true;
        edFator->setText(l->NewFator ? leArqFatorTexto(*l->NewFator) : QString());
        // The two-argument arg replaces both places in one pass; chained calls would take a "%2"
        // inside the first unit for a place to fill.
        cbUniversal->setText(QStringLiteral("A conversão de %1 para %2 é sempre igual, para TODOS produtos.")
                                 .arg(l->UnidXML, l->UnidProd));
        cbUniversal->setChecked(l->NewFatorUniv);
        FAtualizandoPainel = false;
    }
    lbProduto->setText(QStringLiteral("Produto correspondente na sua loja: ") +
                       (l ? l->NomeProd : QString()));
}

// Recounts from the lines and caches the result in FPend, which AtualizaBotoes reads. It has to
// follow a change that may complete a line or reopen it.
void TFrmLeArquivo::AtualizaPendentes() {
    FPend = FLinhas.Pendentes();
    lbPendentes->setText(TLinhasXML::TextoPendentes(FPend, int(FLinhas.Linhas().size())));
    lbPendentes->setStyleSheet(QStringLiteral("color: %1").arg(TLinhasXML::CorPendentes(FPend).name()));
    AtualizaBotoes();
}

void TFrmLeArquivo::Segue(bool aEraOK) {
    const int r = LinhaAtual();
    MostraLinha(r);
    AtualizaPendentes();
    if (!aEraOK) {
        const int prox = FLinhas.ProximaPendente(r);
        // The line just handled may itself still be pending, for instance when its unit needs a
        // factor; the search can then return r, and the focus stays so that the factor can be
        // typed. A line that was already done before the change does not move the focus at all.
        if (prox >= 0 && prox != r) grid->setCurrentCell(prox, colDescr);
    }
    AtualizaPainel();
}

void TFrmLeArquivo::AceitaSugestao() {
    const int r = LinhaAtual();
    if (r < 0 || FLinhas.Linhas()[std::size_t(r)].Produto != 0) return;
    try {
        if (!FLinhas.AceitaSugestao(FDb, r)) return;
        Segue(false);
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeArquivo.AceitaSugestao"), e);
    }
}

void TFrmLeArquivo::PesquisaProduto() {
    const int r = LinhaAtual();
    if (r < 0) return;
    try {
        TransferLine &l = FLinhas.Linhas()[std::size_t(r)];
        const bool eraOK = l.OK();
        std::uint32_t id = l.Produto;
        // id goes in as the line's present product and is read back as the chosen one; a cancelled
        // search or zero changes nothing. Unlike the other two actions, this one also works on a
        // line that already has a product.
        if (!TFrmProdPesq2List::Usa([&](TFrmProdPesq2 &f) { return f.Pesquisar(id); }) || id == 0) return;
        if (!FLinhas.DefineProduto(FDb, r, id))
            throw EVeltrin(QStringLiteral("Este produto está inativo no cadastro."));
        Segue(eraOK);
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeArquivo.PesquisaProduto"), e);
    }
}

void TFrmLeArquivo::NovoProduto() {
    const int r = LinhaAtual();
    if (r < 0 || FLinhas.Linhas()[std::size_t(r)].Produto != 0) return;
    try {
        qz::db::Table tab(FDb, QStringLiteral("Produto"), QStringLiteral("IID"));
        // The code from the file and the supplier go along to the new product's form. The ID is
        // then read from tab, so the table has to stand on the record just included.
        if (!TFrmProduto::Incluir(tab, false, FLinhas.Linhas()[std::size_t(r)].Codigo, FFor, this)) return;
        FLinhas.DefineProduto(FDb, r, std::uint32_t(tab.field(QStringLiteral("ID")).asInt64()));
        Segue(false);
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeArquivo.NovoProduto"), e);
    }
}

// Runs at each keystroke, so it redraws the grid row but not the panel: AtualizaPainel would
// rewrite the field while the user types in it. A text that is no number leaves the line without a
// factor, and the count is refreshed when that flips the line's OK().
void TFrmLeArquivo::FatorDigitado(const QString &aTexto) {
    const int r = LinhaAtual();
    if (r < 0 || FAtualizandoPainel) return;
    TransferLine &l = FLinhas.Linhas()[std::size_t(r)];
    const bool eraOK = l.OK();
    l.NewFator = leArqFator(aTexto);
    MostraLinha(r);
    if (eraOK != l.OK()) AtualizaPendentes();
}

void TFrmLeArquivo::Inverter() {
    const int r = LinhaAtual();
    if (r < 0) return;
    TransferLine &l = FLinhas.Linhas()[std::size_t(r)];
    l.NewFatorInvertido = !l.NewFatorInvertido;
    // The factor is turned over along with the direction, so the rule keeps its meaning: "1 CX =
    // 12 UN" and "1 UN = 1/12 CX" say the same. Here the panel is redrawn, as both unit labels and
    // the field change.
    if (l.NewFator) l.NewFator = TLinhasXML::InverteFator(*l.NewFator);
    MostraLinha(r);
    AtualizaPainel();
}

void TFrmLeArquivo::Concluir() {
    // Every line is checked before anything is written: a refusal writes nothing and keeps the wizard open.
    if (FLinhas.Pendentes() > 0) {
        AtualizaPendentes();
        return;
    }
    // AbreNoEditor divides the total by this quantity to get the unit price, so zero must not get
    // past this point.
    for (const TransferLine &l : FLinhas.Linhas())
        if (!(l.QuantFator() > 0))
            throw EVeltrin(QStringLiteral("A quantidade do item ") + QString::number(l.item) +
                           QStringLiteral(" no arquivo deve ser maior que zero."));
    FLinhas.SalvaReferencias(FDb, FFor);
    FTotal = {};
    FTotalLiq = {};
    for (const TransferLine &l : FLinhas.Linhas()) {
        FTotal += l.Total;
        FTotalLiq += l.TotalLiq;
    }
    // Set before accept, because accept leads to done and from there to OnConcluir, which asks
    // Concluiu(). If SalvaReferencias throws, this point is not reached and the wizard stays open.
    FConcluiu = true;
    accept();
}

void TFrmLeArquivo::keyPressEvent(QKeyEvent *event) {
    if (Pagina() == 2) {
        // The visible button stands for the permission, so the key does no more than a click
        // could. A key whose button is hidden goes on to the base class.
        if (event->key() == Qt::Key_F3 && btnAceitar->isVisible()) {
            AceitaSugestao();
            return;
        }
        if (event->key() == Qt::Key_F4 && btnNovoProd->isVisible()) {
            NovoProduto();
            return;
        }
        if (event->key() == Qt::Key_F5 && btnPesquisar->isVisible()) {
            PesquisaProduto();
            return;
        }
    }
    BaseDialog::keyPressEvent(event);
}

void TFrmLeArquivo::done(int r) {
    BaseDialog::done(r);
    if (FFechou) return;
    // Raised before the callback, so that a second pass through done, even one started by the
    // callback itself, does not call OnConcluir again.
    FFechou = true;
    if (OnConcluir) OnConcluir(*this);
}

void TFrmLeArquivo::AbreNoEditor(TFrmME2 &aEditor) {
    TFrmLeArquivo w(DadosDaLoja().Db(), &aEditor);
    // Runs inside runModal, from the wizard's done, while w still exists; the lines are copied to
    // the editor here.
    w.OnConcluir = [&aEditor](TFrmLeArquivo &aW) {
        TqzMovEst *me = aEditor.ME();
        if (!aW.Concluiu() || !me) {
            // Posted and not called directly, since the wizard, a child of the editor, is still in
            // the middle of its own closing at this moment.
            aEditor.PostaMensagem(TFrmME2::MsgFechar);
            return;
        }
        me->SetUID_Ref(aW.Transf()->UID());
        for (const TransferLine &l : aW.mt().Linhas()) {
            TParamProdAdd p;
            p.aProdID = l.Produto;
            p.aQuant = l.QuantFator();
            p.aTotal = l.Total;
            // Price per unit of the store's product, not per unit of the file: 2 boxes that
            // convert to 24 pieces, with a total of 48.00, give 2.00. Concluir has already refused
            // quantities that are not above zero.
            p.aValorUnit = l.Total / l.QuantFator();
            p.aDescr = l.NomeProd;
            aEditor.LancaItem(p);
        }
    };
    w.runModal();
}
