/*
 * Runs a four-page wizard that turns the XML of an NF-e into the items of a purchase: file,
 * supplier, products, then freight and other expenses. CarregaArquivo parses the text into the
 * tables of dm, asks about a note already entered, checks the recipient and looks the supplier up;
 * MontaLinhas then copies the items to FLinhas.mt. That table has one current record, shared by
 * the grid, the panel and the methods that work on a line, so code that walks it must mind where
 * it leaves it. Concluir validates the lines, saves them in one transaction and works out the
 * expense percentages, and AbreNoEditor spreads the expenses and fills the editor once the dialog
 * has ended.
 */
#include "purchases/qzaFrmLeXML.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "fiscal/LeituraXML.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProduto.h"
#include "purchases/DadosFiscaisXML.h"
#include "purchases/PainelLinhaXML.h"
#include "purchases/qzafrmCadCNPJ.h"
#include "purchases/qzafrmNFCompraRepetida.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaPanVendaProdBase.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

namespace {

// Throws instead of returning null, so callers can use the result directly. The constructor calls
// it to initialise FLinhas, which means the wizard cannot be created while the store's database is
// closed.
qz::db::Database &leXMLBanco() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    return d->Db();
}

// Reduces a document number to its digits so that two ways of writing it compare equal:
// "12.345/0001" gives "123450001". The argument is a copy, as remove changes it in place.
QString leXMLDigitos(QString s) {
    return s.remove(QRegularExpression(QStringLiteral("\\D")));
}

// 20 MiB, that is 20,971,520 bytes; a file of exactly this size is still accepted. The type
// matches QFile::size().
constexpr qint64 LeXMLTamanhoMax = 20 * 1024 * 1024;

// UTF-8 as an NF-e should be; a file in Latin-1 (its declaration says so, or it is no UTF-8) is read as such.
QString leXMLTexto(const QByteArray &aBytes) {
    // The XML declaration stands at the very start, so 200 bytes are enough, and lower case makes
    // the comparison independent of how the name was written.
    const QByteArray inicio = aBytes.left(200).toLower();
    if (inicio.contains("encoding=\"iso-8859-1\"") || inicio.contains("encoding='iso-8859-1'") ||
        inicio.contains("encoding=\"windows-1252\""))
        return QString::fromLatin1(aBytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The variable has to be a QString: the decoder's call returns a proxy that decodes on
    // conversion. With auto, hasError() would be asked before a single byte had been read, and
    // Latin-1 files would not be noticed.
    QString texto = utf8(aBytes);
    if (utf8.hasError()) return QString::fromLatin1(aBytes);
    return texto;
}

// Indexed by page number in MostraPagina without a check, so a page added in CriaPaginas needs its
// title at the same position.
const char *const LeXMLTitulos[] = {
    "1. Selecione o arquivo XML da NF-e",
    "2. Identifique o Fornecedor",
    "3. Identifique os produtos vindos na NFe/ XML e clique em concluir",
    "4. Informe o valor do frete e outras despesas (se houver)",
};

// Indexed by the Status field of the lines; AtualizaGrid caps the index at 4, the last text here,
// so adding one means changing that cap too.
const char *const LeXMLStatus[] = {"Sugestão", "Sem produto", "Sem unidade", "Conversão Unidade", "OK"};

} // namespace

TFrmLeXML::TFrmLeXML(QWidget *parent) : BaseDialog(parent), FLinhas(leXMLBanco()) {
    setWindowTitle(QStringLiteral("Leitura de XML / NF-e"));
    resize(900, 620);
    CriaPaginas();
    MostraPagina(0);
}

TFrmLeXML::~TFrmLeXML() = default;

// The order of the addWidget calls on paginas gives the numbers 0 to 3 used by MostraPagina,
// AtualizaBotoes, Avancar and keyPressEvent. The signals are connected at the end, when the
// widgets their handlers touch exist.
void TFrmLeXML::CriaPaginas() {
    auto *raiz = new QVBoxLayout(this);
    lbTitulo = new QLabel(this);
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lbTitulo->setFont(f);
    raiz->addWidget(lbTitulo);
    paginas = new QStackedWidget(this);
    raiz->addWidget(paginas, 1);

    auto *p0 = new QWidget(paginas);
    auto *l0 = new QVBoxLayout(p0);
    auto *arq = new QHBoxLayout();
    edArquivo = new QLineEdit(p0);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    btnSelecionar = new QPushButton(QStringLiteral("Selecionar Arquivo"), p0);
    arq->addWidget(edArquivo, 1);
    arq->addWidget(btnSelecionar);
    l0->addLayout(arq);
    lbInvalido = new QLabel(QStringLiteral("Arquivo inválido!"), p0);
    lbInvalido->setStyleSheet(QStringLiteral("color: red"));
    lbInvalido->hide();
    l0->addWidget(lbInvalido);
    l0->addStretch();
    paginas->addWidget(p0);

    auto *p1 = new QWidget(paginas);
    auto *l1 = new QVBoxLayout(p1);
    lbFornecedor = new QLabel(p1);
    lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
    btnSelFor = new QPushButton(QStringLiteral("Selecionar um fornecedor já cadastrado"), p1);
    btnNovoFor = new QPushButton(QStringLiteral("Cadastrar como novo fornecedor"), p1);
    l1->addWidget(lbFornecedor);
    l1->addWidget(btnSelFor);
    l1->addWidget(btnNovoFor);
    l1->addStretch();
    paginas->addWidget(p1);

    auto *p2 = new QWidget(paginas);
    auto *l2 = new QVBoxLayout(p2);
    grid = new QTableWidget(0, 6, p2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"),
                                     QStringLiteral("Descrição"), QStringLiteral("Quant."),
                                     QStringLiteral("Unid."), QStringLiteral("Situação")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    l2->addWidget(grid, 1);
    lbPendentes = new QLabel(p2);
    lbPendentes->setObjectName(QStringLiteral("lbPendentes"));
    l2->addWidget(lbPendentes);
    // The panel gets a reference to the same FLinhas as the wizard and works on its current
    // record, so LinhaFocada has to move that record before asking the panel to refresh.
    painel = new TPainelLinhaXML(FLinhas, p2);
    l2->addWidget(painel);
    paginas->addWidget(p2);

    auto *p3 = new QWidget(paginas);
    auto *l3 = new QVBoxLayout(p3);
    l3->addWidget(new QLabel(QStringLiteral("Frete"), p3));
    edFrete = new qz::widgets::DecimalSpinBox(QChar(), p3);
    edFrete->setObjectName(QStringLiteral("edFrete"));
    edOutDesp = new qz::widgets::DecimalSpinBox(QChar(), p3);
    edOutDesp->setObjectName(QStringLiteral("edOutDesp"));
    for (auto *e : {edFrete, edOutDesp}) {
        // Two decimals here agree with the two-decimal text that Frete() and OutDesp() build from
        // the value.
        e->setDecimals(2);
        e->setRange(0, 1e10);
    }
    l3->addWidget(edFrete);
    auto *expFrete =
        new QLabel(QStringLiteral("O valor do Frete será lançado como parte do custo de cada produto, "
                                  "sendo rateado proporcionalmente entre todos itens dessa NF."),
                   p3);
    expFrete->setWordWrap(true);
    l3->addWidget(expFrete);
    l3->addWidget(new QLabel(QStringLiteral("Outras Despesas"), p3));
    l3->addWidget(edOutDesp);
    auto *expOut =
        new QLabel(QStringLiteral("O valor de Outras Despesas será lançado como parte do custo de cada "
                                  "produto, sendo rateado proporcionalmente entre todos itens dessa NF."),
                   p3);
    expOut->setWordWrap(true);
    l3->addWidget(expOut);
    cbNaoAtualizaCusto = new QCheckBox(
        QStringLiteral("Não atualizar o preço de custo dos produtos (apenas dar entrada no estoque)"), p3);
    l3->addWidget(cbNaoAtualizaCusto);
    l3->addStretch();
    paginas->addWidget(p3);

    auto *botoes = new QHBoxLayout();
    btnVoltar = new QPushButton(QStringLiteral("<< Voltar"), this);
    btnAvancar = new QPushButton(QStringLiteral("Avançar >>"), this);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    botoes->addStretch();
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnAvancar);
    raiz->addLayout(botoes);

    connect(btnSelecionar, &QPushButton::clicked, this, [this] {
        const QString arquivo =
            QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("XML (*.XML *.xml)"));
        if (!arquivo.isEmpty()) {
            edArquivo->setText(arquivo);
            CarregaArquivo(arquivo);
        }
    });
    connect(edArquivo, &QLineEdit::returnPressed, this, [this] {
        if (!edArquivo->text().trimmed().isEmpty()) CarregaArquivo(edArquivo->text().trimmed());
    });
    connect(btnSelFor, &QPushButton::clicked, this, &TFrmLeXML::SelecionaFornecedor);
    connect(btnNovoFor, &QPushButton::clicked, this, &TFrmLeXML::NovoFornecedor);
    connect(btnVoltar, &QPushButton::clicked, this, &TFrmLeXML::Voltar);
    connect(btnAvancar, &QPushButton::clicked, this, &TFrmLeXML::Avancar);
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int aLinha, int, int, int) { LinhaFocada(aLinha); });
    // The panel changes the current line and reports it; the grid and the count are then brought
    // up to date. AtualizaGrid returns mt to the record it found, so the panel still stands on its
    // line afterwards.
    painel->OnMudou = [this] {
        AtualizaGrid();
        AtualizaPendentes();
    };
    painel->OnNovoProduto = [this] { return NovoProduto(); };
    setSwallowEnter(true);
}

int TFrmLeXML::Pagina() const {
    return paginas->currentIndex();
}

// The page is made current first: the focus is meant for a widget on it, and AtualizaBotoes asks
// Pagina() which rule applies.
void TFrmLeXML::MostraPagina(int aPagina) {
    paginas->setCurrentIndex(aPagina);
    lbTitulo->setText(QString::fromUtf8(LeXMLTitulos[aPagina]));
    btnAvancar->setText(aPagina == 3 ? QStringLiteral("Concluir!") : QStringLiteral("Avançar >>"));
    if (aPagina == 3) edFrete->setFocus();
    if (aPagina == 2) grid->setFocus();
    AtualizaBotoes();
}

void TFrmLeXML::AtualizaBotoes() {
    const int p = Pagina();
    btnVoltar->setEnabled(p >= 1);
    switch (p) {
    case 0:
        // isVisibleTo(this) tells whether the label was shown within the dialog even while the
        // dialog itself is not yet on screen; isVisible() would answer false in that case.
        btnAvancar->setEnabled(FLoaded && !lbInvalido->isVisibleTo(this));
        break;
    case 1:
        btnAvancar->setEnabled(FFor > 0);
        break;
    default:
        // Pages 2 and 3 share this rule, so going back and forth between lines and expenses keeps
        // the same condition.
        btnAvancar->setEnabled(FLinhas.Pendentes() == 0);
    }
}

qz::Currency TFrmLeXML::Frete() const {
    // Goes through text with two decimals because the spin box holds a double: a value kept as
    // something close to 12.34 becomes exactly 12.34 as Currency.
    return qz::Currency::fromString(QString::number(edFrete->value(), 'f', 2));
}

qz::Currency TFrmLeXML::OutDesp() const {
    return qz::Currency::fromString(QString::number(edOutDesp->value(), 'f', 2));
}

// Returns false when an error was shown or when a repeated note was refused. True means that the
// reading ran to its end, not that the file can be used: without items the red label is shown,
// FLoaded stays false and the wizard remains on the first page.
bool TFrmLeXML::CarregaArquivo(const QString &aArquivo) {
    try {
        FpercFrete = FpercOutDesp = 0;
        lbInvalido->hide();
        FLoaded = false;
        btnAvancar->setEnabled(false);
        edArquivo->setText(aArquivo);
        QFile arquivo(aArquivo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw EVeltrin(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(aArquivo));
        // Far larger than any NF-e: refused before it is read into memory.
        if (arquivo.size() > LeXMLTamanhoMax)
            throw EVeltrin(QStringLiteral("O XML da nota é grande demais para ser lido."));
        const QString texto = leXMLTexto(arquivo.readAll());
        // Lets the window repaint during a long parse, while clicks and keys are held back so that
        // a second file cannot be started in the middle. The callback is removed on success and on
        // failure alike, so it does not outlast this load.
        dm.OnProgresso = [](int, int) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        try {
            dm.LoadXML(texto);
        } catch (const std::exception &e) {
            dm.OnProgresso = nullptr;
            throw EVeltrin(QStringLiteral("XML Inválido ou Vazio.\r\n") + QString::fromUtf8(e.what()));
        }
        dm.OnProgresso = nullptr;
        FXML = texto;
        // The item nodes are kept in the order of the XML; MemoDaLinha and AlimentaDadosFiscais
        // find item n at index n - 1.
        FItensXML = TDadosFiscaisXML::Itens(LeNoXML(FXML, QStringLiteral("nfeProc,NFe,infNFe")));
        dm.mtTotal.first();
        // The totals of the note are starting values for the last page, where the user may change
        // them; Concluir reads the fields, not the XML.
        edFrete->setValue(dm.mtTotal.field(QStringLiteral("vFrete")).asCurrency().toDouble());
        edOutDesp->setValue(dm.mtTotal.field(QStringLiteral("vOutro")).asCurrency().toDouble());
        // vSeg and vFCPST are summed apart from the two editable fields, so they take no part in
        // the percentages that Concluir computes.
        FDespNaoIncidente = dm.mtTotal.field(QStringLiteral("vSeg")).asCurrency() +
                            dm.mtTotal.field(QStringLiteral("vFCPST")).asCurrency();
        // The reading goes on after this, and the label is what later keeps FLoaded from being
        // set.
        if (dm.mtItem.isEmpty()) lbInvalido->show();
        dm.mtIDE.first();
        FChave = leXMLDigitos(dm.mtIDE.field(QStringLiteral("chNFe")).asString());
        if (FChave.isEmpty()) throw EVeltrin(QStringLiteral("XML Inválido ou Vazio."));
        if (!IgnoraCompraAnt) {
            qz::db::Query q(
                leXMLBanco(),
                QStringLiteral("SELECT ID, DataHora, Caixa FROM Tran WHERE ChaveNFE = :c AND (Cancelado "
                               "IS NULL OR Cancelado = :n) ORDER BY ID"));
            q.setParam(QStringLiteral("c"), FChave);
            q.setParam(QStringLiteral("n"), false);
            q.open();
            // The user is asked about each live purchase with this key, and one refusal is enough
            // to stop. There is no break, so the remaining ones are still shown.
            bool reprocessa = true;
            for (; !q.eof(); q.next())
                if (!TfrmNFCompraRepetida::update(std::int32_t(q.field(0).asInt64()), FChave,
                                                  std::int32_t(q.field(2).asInt64()), q.field(1).asDateTime(),
                                                  this))
                    reprocessa = false;
            if (!reprocessa) {
                FFechar = true;
                // Queued, so the dialog is rejected from the event loop after this function has
                // returned, and not under the feet of whoever called it.
                QMetaObject::invokeMethod(
                    this, [this] { reject(); }, Qt::QueuedConnection);
                return false;
            }
        }
        // Throws when the note is for someone else; the catch below then returns the wizard to
        // page 0, before a supplier is looked up.
        ConfereDestinatario();
        qz::db::Query f(
            leXMLBanco(),
            QStringLiteral("SELECT ID FROM Cliente WHERE Fornecedor = :t AND CPF_sodig = :d ORDER BY ID"));
        f.setParam(QStringLiteral("t"), true);
        // CPF_sodig is compared with the digits alone, so punctuation in the XML does not matter.
        // If several suppliers share the number, the lowest ID wins; if there is none, SetIDFor(0)
        // brings up the buttons to choose or register one.
        f.setParam(QStringLiteral("d"), leXMLDigitos(dm.Emitente().CNPJ));
        f.open();
        SetIDFor(f.eof() ? 0 : std::uint32_t(f.field(0).asInt64()));
        if (!lbInvalido->isVisibleTo(this)) {
            FLoaded = true;
            MostraPagina(1);
        }
        return true;
    } catch (const std::exception &e) {
        FLoaded = false;
        MostraPagina(0);
        MostraExcecao(this, QStringLiteral("TFrmLeXML.CarregaArquivo"), e);
        return false;
    }
}

// Compares the recipient of the note with the store by digits and throws on a mismatch. The CNPJ
// is used when present and the CPF otherwise; a note with neither is refused before the settings
// are looked at.
void TFrmLeXML::ConfereDestinatario() {
    dm.mtDest.first();
    QString dest = dm.mtDest.field(QStringLiteral("CNPJ")).asString();
    if (dest.trimmed().isEmpty()) dest = dm.mtDest.field(QStringLiteral("CPF")).asString();
    if (dest.trimmed().isEmpty())
        throw EVeltrin(QStringLiteral("Os dados do destinatário não foram encontrados no XML de compra."));
    // Either local setting skips the comparison, and the acceptance is written to the log along
    // with the recipient's number.
    if (IniLocal().value(QStringLiteral("dev")).trimmed() == QLatin1String("1") ||
        IniLocal()
                .value(QStringLiteral("NaoValidaCNPJ"))
                .trimmed()
                .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
        LogDebug(
            QStringLiteral("TFrmLeXML: destinatário do XML %1 aceito sem conferir o CNPJ da loja").arg(dest));
        return;
    }
    qz::db::Query q(leXMLBanco(), QStringLiteral("SELECT CNPJ FROM NFCONFIG ORDER BY qz_rid"));
    q.open();
    QString loja = q.eof() ? QString() : leXMLDigitos(q.field(0).asString());
    // Asked only when the configuration has no CNPJ. Cancelling leaves loja empty, which the next
    // test refuses.
    if (loja.isEmpty()) {
        QString digitado;
        if (TfrmCadCNPJ::Editar(digitado, this)) loja = leXMLDigitos(digitado);
    }
    // The empty test is not redundant: a recipient text without a single digit would otherwise
    // equal an empty store number and pass.
    if (loja.isEmpty() || loja != leXMLDigitos(dest))
        throw EVeltrin(QStringLiteral("O XML importado não é deste estabelecimento."));
}

// Passes the supplier on to FLinhas as well, so it has to run before MontaLinhas adds the items.
// Off page 1 the buttons are left alone, because MostraPagina refreshes them on entry.
// OnFornecedor is called for zero too, which clears a supplier set in the editor by an earlier
// file.
void TFrmLeXML::SetIDFor(std::uint32_t aFor) {
    FFor = aFor;
    QString nome;
    if (aFor != 0) {
        qz::db::Query q(leXMLBanco(), QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(aFor));
        q.open();
        if (!q.eof()) nome = q.field(0).asString();
    }
    lbFornecedor->setText(nome);
    btnSelFor->setVisible(aFor == 0);
    btnNovoFor->setVisible(aFor == 0);
    FLinhas.SetFornecedor(aFor);
    if (Pagina() == 1) AtualizaBotoes();
    if (OnFornecedor) OnFornecedor(*this);
}

void TFrmLeXML::SelecionaFornecedor() {
    int id = 0;
    QString nome = lbFornecedor->text();
    double pontos = 0;
    const TqzEmitenteNFe emitente = dm.Emitente();
    // The filter offers suppliers without a document number: one registered with the issuer's CNPJ
    // would already have been found when the file was loaded.
    if (!TFrmPesqFor::Pesquisar(id, nome, pontos, &emitente,
                                QStringLiteral("(Fornecedor = True) and ((CPF is null) or (CPF = ''))"),
                                this))
        return;
    SetIDFor(id > 0 ? std::uint32_t(id) : 0);
    // Goes straight to the lines without passing through Avancar, so the lines have to be built
    // here; with no id the wizard stays on the supplier page.
    if (id > 0) {
        MontaLinhas();
        MostraPagina(2);
    }
}

void TFrmLeXML::NovoFornecedor() {
    if (!TFrmPesqFor::NovoFornecedor())
        throw EVeltrin(QStringLiteral("O cadastro de fornecedor ainda não está disponível neste programa."));
    const TqzEmitenteNFe emitente = dm.Emitente();
    // The issuer's data from the XML goes along to the registration form. An id below 1 means that
    // nothing was registered, and the page stays as it is.
    const std::int32_t id = TFrmPesqFor::NovoFornecedor()(this, &emitente);
    if (id < 1) return;
    SetIDFor(std::uint32_t(id));
    MontaLinhas();
    MostraPagina(2);
}

// Can run again after the user has gone back, hence the Limpa first. AtualizaGrid has already
// focused the first row with signals blocked, so setCurrentCell may send no signal; the panel is
// therefore refreshed explicitly at the end.
void TFrmLeXML::MontaLinhas() {
    FLinhas.Limpa();
    for (dm.mtItem.first(); !dm.mtItem.eof(); dm.mtItem.next())
        FLinhas.AdicionaItemNFe(dm.mtItem);
    FLinhas.mt.first();
    FLinhas.ContaPendentes();
    AtualizaGrid();
    AtualizaPendentes();
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    painel->Atualiza();
}

void TFrmLeXML::AtualizaGrid() {
    qz::db::MemTable &mt = FLinhas.mt;
    // The record is remembered by NumSeq because the loop below runs mt to its end; locate puts it
    // back afterwards.
    const std::int64_t atual = mt.isEmpty() ? 0 : mt.field(QStringLiteral("NumSeq")).asInt64();
    int focada = -1;
    // Without the blocker, changing the rows or the current cell would call LinhaFocada, which
    // moves mt while this loop is walking it.
    const QSignalBlocker bloqueio(grid);
    grid->setRowCount(int(mt.recordCount()));
    int r = 0;
    for (mt.first(); !mt.eof(); mt.next(), ++r) {
        // In the order of the six headings set in CriaPaginas. A Status above 4 is shown with the
        // last text instead of reading past the array.
        const QString valores[] = {
            QString::number(mt.field(QStringLiteral("item")).asInt64()),
            mt.field(QStringLiteral("Codigo")).asString(),
            mt.field(QStringLiteral("DescrXML")).asString(),
            QString::number(mt.field(QStringLiteral("Quant")).asDouble()),
            mt.field(QStringLiteral("UnidXML")).asString(),
            QString::fromUtf8(
                LeXMLStatus[std::min<std::int64_t>(4, mt.field(QStringLiteral("Status")).asInt64())]),
        };
        const bool ok = mt.field(QStringLiteral("OK")).asBool();
        for (int c = 0; c < 6; ++c) {
            auto *it = new QTableWidgetItem(valores[c]);
            if (c == 2 && ok) it->setForeground(QColor(128, 128, 128));
            grid->setItem(r, c, it);
        }
        if (mt.field(QStringLiteral("NumSeq")).asInt64() == atual) focada = r;
    }
    mt.locate(QStringLiteral("NumSeq"), {qz::Variant(atual)});
    if (focada >= 0) grid->setCurrentCell(focada, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
}

void TFrmLeXML::AtualizaPendentes() {
    const int pend = FLinhas.ContaPendentes();
    lbPendentes->setText(TLinhasXML::TextoPendentes(pend, int(FLinhas.mt.recordCount())));
    lbPendentes->setStyleSheet(QStringLiteral("color: %1").arg(TLinhasXML::CorPendentes(pend).name()));
    // MontaLinhas calls this while page 1 is still showing, where the button depends on the
    // supplier; MostraPagina(2) sets it soon after.
    if (Pagina() >= 2) AtualizaBotoes();
}

void TFrmLeXML::LinhaFocada(int aLinha) {
    if (aLinha < 0) return;
    qz::db::MemTable &mt = FLinhas.mt;
    mt.first();
    // Row n is the nth record from the top because AtualizaGrid fills the grid in the table's
    // order: row 3 takes three steps. Sorting the grid on its own would make the panel edit the
    // wrong line.
    for (int i = 0; i < aLinha && !mt.eof(); ++i)
        mt.next();
    painel->Atualiza();
}

// Called by the panel for the current record of mt. Returns the new product's ID, or 0 when the
// form was cancelled or there is no TDados.
std::uint32_t TFrmLeXML::NovoProduto() {
    TDados *d = TDados::Dados();
    if (!d) return 0;
    qz::db::MemTable &mt = FLinhas.mt;
    const std::int64_t produto = mt.field(QStringLiteral("Produto")).asInt64();
    // The supplier's code as the new product's reference, unless this product already has this supplier.
    QString ref = mt.field(QStringLiteral("Codigo")).asString();
    if (produto > 0) {
        qz::db::Query q(
            leXMLBanco(),
            QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"));
        q.setParam(QStringLiteral("p"), produto);
        q.setParam(QStringLiteral("f"), std::int64_t(FFor));
        q.open();
        if (q.field(0).asInt64() > 0) ref.clear();
    }
    // This is the table shared through TDados, not a local one: it is opened if needed, stays
    // open, and is expected to stand on the new record when the ID is read.
    qz::db::Table &pro = d->Tab().tbPro;
    if (!pro.isOpen()) pro.open();
    if (!TFrmProduto::Incluir(pro, false, ref, FFor, this)) return 0;
    return std::uint32_t(pro.field(QStringLiteral("ID")).asInt64());
}

void TFrmLeXML::Avancar() {
    try {
        switch (Pagina()) {
        case 0:
            if (FLoaded) MostraPagina(1);
            break;
        case 1:
            if (FFor == 0) return;
            // Rebuilt on leaving page 1 forwards, so the lines belong to the supplier now in FFor.
            MontaLinhas();
            MostraPagina(2);
            break;
        case 2:
            if (FLinhas.Pendentes() == 0) MostraPagina(3);
            break;
        case 3:
            // Concluir shows its own errors and returns false, which keeps the dialog open for a
            // correction; accept follows a completed save only.
            if (FLinhas.Pendentes() == 0 && Concluir()) accept();
            break;
        }
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeXML.Avancar"), e);
    }
}

void TFrmLeXML::Voltar() {
    if (Pagina() > 0) MostraPagina(Pagina() - 1);
}

// Builds the fiscal text of item aItem, counted from 1 as in the XML. The unit and the quantity
// come from the current record of mt, so the caller must have moved it to that same item; the
// number alone is not enough.
QString TFrmLeXML::MemoDaLinha(int aItem) {
    if (aItem < 1 || aItem > FItensXML.size())
        throw EVeltrin(QStringLiteral("O item %1 não foi encontrado no XML.").arg(aItem));
    TItemDadosFiscais it;
    it.Chave = FChave;
    it.CNPJEmitente = dm.Emitente().CNPJ;
    it.Det = FItensXML[aItem - 1];
    it.UnidProd = FLinhas.mt.field(QStringLiteral("UnidProd")).asString();
    it.QuantFator = FLinhas.QuantFator();
    return TDadosFiscaisXML::Memo(it);
}

// Runs inside the transaction opened by Concluir. The text goes to two places: into mt, from where
// AbreNoEditor passes it to the editor's item, and into the database through Grava.
void TFrmLeXML::AlimentaDadosFiscais() {
    qz::db::MemTable &mt = FLinhas.mt;
    dm.mtIDE.first();
    const QDate dataNF = TDadosFiscaisXML::DataEmissao(dm.mtIDE.field(QStringLiteral("dhEmi")).asString());
    for (mt.first(); !mt.eof(); mt.next()) {
        const int item = int(mt.field(QStringLiteral("item")).asInt64());
        const QString memo = MemoDaLinha(item);
        mt.edit();
        mt.field(QStringLiteral("DadosFiscais")).setString(memo);
        mt.post();
        TItemDadosFiscais it;
        it.Chave = FChave;
        it.CNPJEmitente = dm.Emitente().CNPJ;
        it.NomeFor = dm.Emitente().xNome;
        it.DataNF = dataNF;
        // The index needs no check of its own, because MemoDaLinha above has already thrown for a
        // number outside the list.
        it.Det = FItensXML[item - 1];
        it.QuantFator = FLinhas.QuantFator();
        it.nItem = std::uint16_t(item);
        it.Produto = std::uint32_t(mt.field(QStringLiteral("Produto")).asInt64());
        it.TotalLiq = mt.field(QStringLiteral("TotalLiq")).asCurrency();
        TDadosFiscaisXML::Grava(leXMLBanco(), it, memo);
    }
}

bool TFrmLeXML::Concluir() {
    try {
        qz::db::MemTable &mt = FLinhas.mt;
        // Every line is checked before anything is written, so a refused line leaves the store as it was.
        for (mt.first(); !mt.eof(); mt.next()) {
            if (FLinhas.Pendente())
                throw EVeltrin(QStringLiteral("O item %1 ainda está pendente.")
                                   .arg(mt.field(QStringLiteral("item")).asInt64()));
            // A quantity above zero is demanded only where the units differ. A line with equal
            // units can get past this with zero, which AbreNoEditor allows for when it divides.
            if (!TLinhasXML::MesmaUnidade(mt.field(QStringLiteral("UnidXML")).asString(),
                                          mt.field(QStringLiteral("UnidProd")).asString()) &&
                !(FLinhas.QuantFator() > 0))
                throw EVeltrin(QStringLiteral("Informe a conversão de unidade do item %1.")
                                   .arg(mt.field(QStringLiteral("item")).asInt64()));
            // The result is dropped on purpose: the call is a rehearsal, so that an item that
            // cannot be described stops the process before the transaction starts.
            MemoDaLinha(int(mt.field(QStringLiteral("item")).asInt64()));
        }
        qz::Currency total, totalLiq;
        for (mt.first(); !mt.eof(); mt.next()) {
            total += mt.field(QStringLiteral("Total")).asCurrency();
            totalLiq += mt.field(QStringLiteral("TotalLiq")).asCurrency();
        }
        const qz::Currency centavo = qz::Currency::fromString(QStringLiteral("0.01"));
        // The expenses are spread in proportion to the line totals, so with a total of zero there
        // is nothing to divide by. Amounts under one cent count as none.
        if ((Frete() >= centavo || OutDesp() >= centavo) && total <= qz::Currency())
            throw EVeltrin(
                QStringLiteral("O frete e as outras despesas não podem ser rateados: o total dos itens "
                               "da NF é zero."));
        qz::db::Database &db = leXMLBanco();
        {
            // The saves stand or fall together: an exception in one of them leaves the block
            // before commit is reached. The list names the tables that take part.
            qz::db::TransactionGuard guarda(db, {QStringLiteral("ConvUnid"), QStringLiteral("DadosFiscais"),
                                                 QStringLiteral("LinkXML"), QStringLiteral("ProdFor"),
                                                 QStringLiteral("Produto")});
            FLinhas.SalvaConversoes();
            FLinhas.SalvaLinks();
            AlimentaDadosFiscais();
            FLinhas.GravaReferencias();
            guarda.commit();
        }
        // The results are stored after the commit, so a failed save leaves Concluiu() false and
        // the figures untouched.
        FNaoAtualizaCusto = cbNaoAtualizaCusto->isChecked();
        FTotal = total;
        FTotalLiq = totalLiq;
        // A fraction of the items' total and not a number out of 100: freight of 30.00 on items
        // worth 600.00 gives 0.05.
        FpercFrete = Frete() >= centavo ? Frete().ratio(FTotal) : 0;
        FpercOutDesp = OutDesp() >= centavo ? OutDesp().ratio(FTotal) : 0;
        FConcluiu = true;
        return true;
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmLeXML.Concluir"), e);
        return false;
    }
}

void TFrmLeXML::keyPressEvent(QKeyEvent *event) {
    if (Pagina() == 2 &&
        (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4 || event->key() == Qt::Key_F5)) {
        try {
            // The panel decides whether the key applies to the current line; when it returns false
            // the key goes on to the base class.
            if (painel->Tecla(event->key())) {
                event->accept();
                return;
            }
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmLeXML.Tecla"), e);
            return;
        }
    }
    BaseDialog::keyPressEvent(event);
}

void TFrmLeXML::done(int r) {
    BaseDialog::done(r);
    if (!FOnConcluirChamado) {
        // Set before the call, so that OnConcluir runs once even if done is entered again.
        FOnConcluirChamado = true;
        if (OnConcluir) OnConcluir(*this);
    }
}

void TFrmLeXML::AbreNoEditor(TFrmME2 &aEditor) {
    TqzMovEst *me = aEditor.ME();
    if (!me) return;
    TFrmLeXML f(&aEditor);
    // Called while the wizard is still open, so the editor shows the supplier as soon as it is
    // known, and keeps it even if the wizard is then cancelled.
    f.OnFornecedor = [&aEditor](TFrmLeXML &w) {
        aEditor.ME()->SetCliente(std::int32_t(w.IDFor()));
        if (aEditor.Root() && aEditor.Root()->FCli) aEditor.Root()->FCli->Update();
    };
    f.runModal();
    if (!f.Concluiu()) {
        // Read from the editor's command, the purchase keeps what was typed; started to be read, it has
        // nothing.
        if (me->ViaXML()) aEditor.Fechar();
        return;
    }
    me->SetOutDesp(f.DespesasNaoIncidentes());
    me->SetXMLCompra(f.XML());
    QString extra = me->Extra();
    // Adds a line break only when the existing text does not end in one, so that "NFe=" starts a
    // line of its own.
    if (!extra.isEmpty() && !extra.endsWith(u'\n')) extra += QStringLiteral("\r\n");
    me->SetExtra(extra + QStringLiteral("NFe=") + f.Chave());
    qz::db::MemTable &mt = f.Linhas().mt;
    const qz::Currency rateio = f.Frete() + f.OutDesp();
    qz::Currency resto = rateio;
    const double perc = f.percFrete() + f.percOutDesp();
    const std::int64_t ultimo = mt.recordCount();
    std::int64_t n = 0;
    for (mt.first(); !mt.eof(); mt.next()) {
        ++n;
        const qz::Currency totalLinha = mt.field(QStringLiteral("Total")).asCurrency();
        // The shares are cut to cents and the last line takes what is left, so they add up to the
        // exact amount. With 10.00 over three lines of 100.00, perc is 0.0333..., the first two
        // get 3.33 and the last 3.34.
        const qz::Currency cota = n == ultimo ? resto : (totalLinha * perc).truncated(2);
        resto -= cota;
        TParamProdAdd p;
        p.aProdID = std::uint32_t(mt.field(QStringLiteral("Produto")).asInt64());
        p.aQuant = f.QuantFator();
        p.aTotal = totalLinha + cota;
        // The unit price already includes the share of the expenses. A quantity of zero would make
        // the division impossible, so the whole total is used as the price.
        p.aValorUnit = p.aQuant != 0 ? p.aTotal / double(p.aQuant) : p.aTotal;
        p.aDadosFiscais = mt.field(QStringLiteral("DadosFiscais")).asString();
        p.aPermSemEstoque = true;
        aEditor.LancaItem(p);
        // Relies on LancaItem having put the new item at the end of the list; the count is tested
        // first so that an empty list is not indexed with -1.
        if (me->Itens().Count() > 0)
            me->Itens().GetItem(me->Itens().Count() - 1)->imNaoAtualizaCusto = f.NaoAtualizaCusto();
    }
}
