/*
 * Edits one tax rule: its header in BRTrib, one NF-e line per operation type and location in
 * BRTrib_Tipo, the NFC-e data, and the substitution rates per state. Editar is the way in: it
 * builds the dialog, calls Carrega to fill it, runs it, and hands back the saved id. The widgets
 * hold the working state, FLinhas pointing to the editors of each grid row and MT holding the PIS
 * and COFINS codes until saving. Salvar runs Valida first, then writes header and lines in one
 * transaction; problems are reported by throwing EVeltrin, which keeps the dialog open.
 */
#include "purchases/qzaFrmBRTrib_nfe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/UFsBrasil.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "objects/qzTipoTran.h"
#include "platform/core/Guid.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmCST.h"
#include "purchases/qzaFrmPesqCFOP.h"
#include "sales/qzaFrmObs.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

namespace {

// The position in this array is the origin code that gets stored, so entries must not be
// reordered; the constructor reads exactly nine of them.
const char *const kOrigensBRTrib[] = {
    "Nacional",
    "Estrangeira - Importação direta",
    "Estrangeira - Adquirida no mercado interno",
    "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% (quarenta por cento)",
    "Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos de que "
    "tratam o "
    "Decreto-Lei nº 288/67, e as Leis nºs 8.248/91, 8.387/91, 10.176/01 e 11 . 4 8 4 / 0 7",
    "Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40% (quarenta por cento)",
    "Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução CAMEX",
    "Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista de Resolução "
    "CAMEX”",
    "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70% (setenta por cento)",
};

// Each pair is the stored code and its UTF-8 label. The NFC-e list below is separate because it
// leaves out 202 and 203.
const std::vector<std::pair<int, const char *>> &csosnNFe() {
    static const std::vector<std::pair<int, const char *>> l{
        {102, "102 - Tributada pelo Simples Nacional sem permissão de crédito"},
        {103, "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
        {202, "202 - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por "
              "substituição tributária"},
        {203,
         "203 - Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por "
         "substituição tributária"},
        {300, "300 - Imune."},
        {400, "400 - Não tributada pelo Simples Nacional."},
        {500,
         "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"},
        {900, "900 - Outros. "}};
    return l;
}

const std::vector<std::pair<int, const char *>> &csosnNFCe() {
    static const std::vector<std::pair<int, const char *>> l{
        {102, "102 - Tributada pelo Simples Nacional sem permissão de crédito"},
        {103, "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
        {300, "300 - Imune"},
        {400, "400 - Não tributada pelo Simples Nacional "},
        {500,
         "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"},
        {900, "900 - Outros"}};
    return l;
}

QComboBox *brtribCSOSN(QWidget *aDono, const std::vector<std::pair<int, const char *>> &aLista) {
    auto *c = new QComboBox(aDono);
    // The blank first item carries 0, which the rest of the dialog reads as "no CSOSN chosen".
    c->addItem(QString(), 0);
    for (const auto &[n, t] : aLista)
        c->addItem(QString::fromUtf8(t), n);
    return c;
}

// A code missing from the combo's list falls back to the blank item: 202 is found in an NF-e combo
// but gives index 0 in the NFC-e one.
void brtribPoeCSOSN(QComboBox *c, std::uint32_t v) {
    const int i = c->findData(int(v));
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// The CFOP row of a code: its description and whether it may go on NFC-e; nothing when absent.
std::optional<std::pair<QString, bool>> brtribCFOP(std::uint32_t aCodigo) {
    // Zero is what blank or non-numeric text converts to, so it is answered without opening the
    // table.
    if (aCodigo == 0) return std::nullopt;
    qz::db::Table t(qz::purchases::StoreDatabase(), QStringLiteral("CFOP"), QStringLiteral("ICodigo"));
    t.open();
    // The table is keyed by text, hence the conversion of the number back to a string.
    if (!t.findKey({qz::Variant(QString::number(aCodigo))})) return std::nullopt;
    return std::pair{t.field(QStringLiteral("Descricao")).asString(),
                     t.field(QStringLiteral("NFCe")).asBool()};
}

// Operation types that get no line in the NF-e grid even when their Emite_nfe flag is set. Carrega
// compares them as text, so the entries must be written as QString::number would print them.
const QStringList kSemNFeBRTrib{QStringLiteral("19"), QStringLiteral("22"), QStringLiteral("23"),
                                QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("27"),
                                QStringLiteral("28"), QStringLiteral("30"), QStringLiteral("31"),
                                QStringLiteral("32"), QStringLiteral("35")};

} // namespace

std::uint32_t TFrmBRTrib_nfe::Linha::csosn() const {
    return cbCSOSN->currentData().toUInt();
}

// Text that is not a number gives 0, the same as an empty field, so Valida rejects it as an
// invalid CFOP if the line counts as filled.
std::uint32_t TFrmBRTrib_nfe::Linha::cfop() const {
    return edCFOP->text().trimmed().toUInt();
}

// Decides whether Valida checks the line at all. The fiscal note does not count, so a line holding
// just a note is treated as blank, though Salvar still stores it.
bool TFrmBRTrib_nfe::Linha::preenchida() const {
    return cfop() != 0 || csosn() != 0 || !edNatOp->text().trimmed().isEmpty();
}

// Builds the fixed part of the dialog. The rows of gridItens and gridST are left to Carrega,
// because they depend on the store's state, the list of operation types and the rule being edited.
TFrmBRTrib_nfe::TFrmBRTrib_nfe(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmBRTrib_nfe"));
    setWindowTitle(QStringLiteral("Tributação"));
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMaxLength(50);
    cbOrigem = new QComboBox(this);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    for (int i = 0; i < 9; ++i)
        cbOrigem->addItem(QStringLiteral("%1 - %2").arg(i).arg(QString::fromUtf8(kOrigensBRTrib[i])), i);
    // Starts with no origin selected so that Valida can insist on a deliberate choice instead of
    // accepting the first item.
    cbOrigem->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Nome"), edNome);
    f->addRow(QStringLiteral("Origem"), cbOrigem);
    auto *linhaIcms = new QHBoxLayout;
    edICMS = new qz::widgets::DecimalSpinBox(QChar(), this);
    edICMS->setObjectName(QStringLiteral("edICMS"));
    edICMS->setDecimals(2);
    edICMS->setRange(0, 100);
    cbCredIcms =
        new QCheckBox(QStringLiteral("Permite destaque de aproveitamento de crédito de ICMS na NF-e"), this);
    cbCredIcms->setObjectName(QStringLiteral("cbCredIcms"));
    cbMonofasico = new QCheckBox(QStringLiteral("Tributação Monofásica"), this);
    cbMonofasico->setObjectName(QStringLiteral("cbMonofasico"));
    linhaIcms->addWidget(edICMS);
    linhaIcms->addWidget(cbCredIcms);
    linhaIcms->addWidget(cbMonofasico);
    linhaIcms->addStretch();
    f->addRow(QStringLiteral("% ICMS"), linhaIcms);
    l->addLayout(f);

    pgPaginas = new QTabWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    gridItens = new QTableWidget(0, 6, pgPaginas);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setHorizontalHeaderLabels(
        {QStringLiteral("Operação"), QStringLiteral("Local"), QStringLiteral("CSOSN"), QStringLiteral("CFOP"),
         QStringLiteral("Observação Fiscal na NF-e"), QStringLiteral("Natureza da operação")});
    gridItens->horizontalHeader()->setStretchLastSection(true);
    gridItens->setColumnWidth(0, 150);
    gridItens->setColumnWidth(2, 220);
    gridItens->setColumnWidth(4, 240);
    auto *pgNFe = new QWidget(pgPaginas);
    auto *ln = new QVBoxLayout(pgNFe);
    ln->addWidget(gridItens);
    lnkObsLinha = qz::purchases::PickerLink(
        pgNFe, "lnkObsLinha", QStringLiteral("F4 - Observações Fiscais que devem constar na NF"));
    ln->addWidget(lnkObsLinha, 0, Qt::AlignLeft);
    pgPaginas->addTab(pgNFe, QStringLiteral("1. NF-e"));

    auto *pgNFCe = new QWidget(pgPaginas);
    auto *lc = new QFormLayout(pgNFCe);
    cbCSOSNnfce = brtribCSOSN(pgNFCe, csosnNFCe());
    cbCSOSNnfce->setObjectName(QStringLiteral("cbCSOSNnfce"));
    auto *linhaCfop = new QHBoxLayout;
    edCFOPnfce = new QLineEdit(pgNFCe);
    edCFOPnfce->setObjectName(QStringLiteral("edCFOPnfce"));
    edCFOPnfce->setMaxLength(4);
    auto *btCFOPnfce = new QPushButton(QStringLiteral("..."), pgNFCe);
    btCFOPnfce->setAutoDefault(false);
    lbCFOPnfce = new QLabel(pgNFCe);
    lbCFOPnfce->setObjectName(QStringLiteral("lbCFOPnfce"));
    linhaCfop->addWidget(edCFOPnfce);
    linhaCfop->addWidget(btCFOPnfce);
    linhaCfop->addWidget(lbCFOPnfce, 1);
    edObsFiscal = new QLineEdit(pgNFCe);
    edObsFiscal->setObjectName(QStringLiteral("edObsFiscal"));
    lc->addRow(QStringLiteral("CSOSN"), cbCSOSNnfce);
    lc->addRow(QStringLiteral("CFOP"), linhaCfop);
    lc->addRow(QStringLiteral("Observações Fiscais que devem constar na NF"), edObsFiscal);
    pgPaginas->addTab(pgNFCe, QStringLiteral("2. NFC-e  ou  SAT CF-e"));

    auto *pgST = new QWidget(pgPaginas);
    auto *ls = new QVBoxLayout(pgST);
    ls->addWidget(new QLabel(
        QStringLiteral("Necessário preencher somente para operações sujeitas a substituição tributária"),
        pgST));
    gridST = new QTableWidget(0, 2, pgST);
    gridST->setObjectName(QStringLiteral("gridST"));
    gridST->setHorizontalHeaderLabels({QStringLiteral("UF"), QStringLiteral("% ICMS")});
    ls->addWidget(gridST);
    pgPaginas->addTab(pgST, QStringLiteral("3. ICMS Substituição Tributária"));
    l->addWidget(pgPaginas, 1);

    auto *barra = new QHBoxLayout;
    btCST = new QPushButton(QStringLiteral("CST para PIS e COFINS"), this);
    btCST->setObjectName(QStringLiteral("btCST"));
    btCST->setAutoDefault(false);
    barra->addWidget(btCST);
    barra->addStretch();
    l->addLayout(barra);
    std::tie(btSalvar, btCancelar) =
        addConfirmRow(l, QStringLiteral("&Salvar - F2"), QStringLiteral("btSalvar"));
    connect(btSalvar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            // Salvar either returns true or throws, so accept() is reached only after the commit.
            if (Salvar()) accept();
        });
    });
    // Runs on each change of the text, whether typed, set by the picker or loaded by Carrega, and
    // so keeps FCFOPOk in step with the field.
    connect(edCFOPnfce, &QLineEdit::textChanged, this, [this] { protegido([this] { CFOPnfceMudou(); }); });
    connect(btCFOPnfce, &QPushButton::clicked, this, [this] {
        protegido([this] {
            TaxPickerLoan<TFrmPesqCFOP> p;
            std::uint16_t c = std::uint16_t(edCFOPnfce->text().trimmed().toUInt());
            // Accepting the picker without a code leaves the field as it was. PesquisaCFOPLinha
            // differs here: it clears the line's CFOP in that case.
            if (p->Pesquisar(4, 0, 1, c, this) && c) edCFOPnfce->setText(QString::number(c));
        });
    });
    connect(lnkObsLinha, &QPushButton::clicked, this,
            [this] { protegido([this] { ObsLinha(LinhaAtual()); }); });
    connect(btCST, &QPushButton::clicked, this,
            [this] { protegido([this] { TFrmCST::Editar(*MT, this); }); });

    // One in-memory record with the four CST codes. The CST dialog edits this copy, so its changes
    // reach BRTrib only when Salvar copies them over; cancelling this dialog drops them.
    MT = std::make_unique<qz::db::MemTable>(QStringLiteral("MT"));
    for (const char *c : {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"})
        MT->addField(QString::fromLatin1(c), qz::db::FieldType::UInt8);
    MT->open();
    MT->append();
    resize(980, 560);
}

// Defined here, where MemTable is a complete type, as the unique_ptr holding MT needs in order to
// delete it.
TFrmBRTrib_nfe::~TFrmBRTrib_nfe() = default;

void TFrmBRTrib_nfe::keyPressEvent(QKeyEvent *event) {
    // F4 belongs to the NF-e page, the first tab. It is consumed there; on the other pages it goes
    // on to the base class.
    if (event->key() == Qt::Key_F4 && pgPaginas->currentIndex() == 0) {
        protegido([this] { ObsLinha(LinhaAtual()); });
        return;
    }
    // Moving the focus first makes the editor in use lose it, and so finish its input, before the
    // base class handles the key.
    if (event->key() == Qt::Key_F2) edICMS->setFocus();
    BaseDialog::keyPressEvent(event);
}

// Sets FCFOPOk, which Valida relies on, and the text beside the field. The code must exist and be
// flagged for NFC-e; a code that fails either test gets the same message, and an empty field gets
// none.
void TFrmBRTrib_nfe::CFOPnfceMudou() {
    const auto c = brtribCFOP(edCFOPnfce->text().trimmed().toUInt());
    FCFOPOk = c && c->second;
    lbCFOPnfce->setText(FCFOPOk ? c->first
                                : (edCFOPnfce->text().trimmed().isEmpty()
                                       ? QString()
                                       : QStringLiteral("CFOP informada não existe")));
}

void TFrmBRTrib_nfe::PesquisaCFOPLinha(int aLinha) {
    Linha &li = FLinhas.at(size_t(aLinha));
    TaxPickerLoan<TFrmPesqCFOP> p;
    std::uint16_t c = std::uint16_t(li.cfop());
    if (!p->Pesquisar(li.tipo, li.local, 0, c, this)) return;
    // The description replaces the operation text only when the code really changed, so reopening
    // the picker and confirming the same CFOP keeps a text typed by hand. The test must come
    // before edCFOP is updated, as li.cfop() reads that field. The cut to 60 matches the editor's
    // maximum length, which setText would otherwise enforce by itself.
    if (c != li.cfop())
        if (const auto d = brtribCFOP(c)) li.edNatOp->setText(d->first.left(60));
    li.edCFOP->setText(c ? QString::number(c) : QString());
}

// Typing in an editor placed inside a cell need not move the table's current row, so the focused
// widget is looked up first and the current row is the fallback. Returns -1 when neither gives a
// line, which ObsLinha ignores.
int TFrmBRTrib_nfe::LinhaAtual() const {
    const QWidget *foco = focusWidget();
    for (size_t i = 0; foco && i < FLinhas.size(); ++i) {
        const Linha &li = FLinhas[i];
        if (foco == li.edCFOP || foco == li.edObs || foco == li.edNatOp || foco == li.cbCSOSN) return int(i);
    }
    const int r = gridItens->currentRow();
    return r >= 0 && size_t(r) < FLinhas.size() ? r : -1;
}

void TFrmBRTrib_nfe::ObsLinha(int aLinha) {
    if (aLinha < 0 || size_t(aLinha) >= FLinhas.size()) return;
    QLineEdit *ed = FLinhas[size_t(aLinha)].edObs;
    QString obs = ed->text();
    if (TFrmObs::Editar(obs, true)) ed->setText(obs);
}

// Fills the dialog for a new or an existing rule and must run before the dialog is shown. It
// throws if the rule has been deleted meanwhile. For a new rule aID is ignored and the header
// fields keep the constructor's blank state.
void TFrmBRTrib_nfe::Carrega(bool aNovo, std::uint16_t aID) {
    FNovo = aNovo;
    FID = aNovo ? 0 : aID;
    TDados *d = TDados::Dados();
    qz::db::Database &db = qz::purchases::StoreDatabase();
    {
        qz::db::Table &cfg = qz::purchases::FiscalConfig();
        // FUF is the store's own state. It stays out of the ST grid below, and Salvar adds its
        // line from the main ICMS rate instead. When it is empty no state is left out and no line
        // is added.
        FUF = cfg.eof() ? QString() : cfg.field(QStringLiteral("End_UF")).asString().trimmed();
    }
    // The NFC-e page opens first only when NFC-e is active and NF-e is not; with both or neither
    // active the NF-e page is shown.
    pgPaginas->setCurrentIndex(d->NFeAtivo() || !d->NFCeAtivo() ? 0 : 1);
    QString icmsSt;
    qz::db::Table t(db, QStringLiteral("BRTrib"), QStringLiteral("IID"));
    t.open();
    if (!aNovo) {
        if (!t.findKey({qz::Variant(std::int64_t(aID))}))
            throw EVeltrin(QStringLiteral("Essa tributação não existe mais."));
        edNome->setText(t.field(QStringLiteral("Nome")).asString());
        const auto origem = t.field(QStringLiteral("Origem"));
        // A null origin, or one outside the nine known codes, leaves the combo unselected, and
        // Valida then demands a choice before saving.
        cbOrigem->setCurrentIndex(origem.isNull() ? -1 : cbOrigem->findData(origem.asInt()));
        edICMS->setValue(t.field(QStringLiteral("ICMS")).asDouble());
        cbCredIcms->setChecked(t.field(QStringLiteral("NFE_CredIcms")).asBool());
        cbMonofasico->setChecked(t.field(QStringLiteral("Monofasico")).asBool());
        brtribPoeCSOSN(cbCSOSNnfce, std::uint32_t(t.field(QStringLiteral("CSOSN")).asInt64()));
        edCFOPnfce->setText(t.field(QStringLiteral("CFOP_nfce")).asString().trimmed());
        edObsFiscal->setText(t.field(QStringLiteral("ObsFiscal")).asString());
        icmsSt = t.field(QStringLiteral("ICMSSt")).asString();
        MT->edit();
        for (const char *c : {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"}) {
            const auto v = t.field(QString::fromLatin1(c));
            // Null is carried over as null, since "no CST" and code 0 are different values; Salvar
            // makes the same distinction on the way back.
            if (v.isNull())
                MT->field(QString::fromLatin1(c)).setNull();
            else
                MT->field(QString::fromLatin1(c)).setInt(v.asInt());
        }
        MT->post();
    }
    // The ST rates of the other states, from the "UF=percent" lines.
    gridST->setRowCount(0);
    // Salvar joins the lines with CR LF, but a bare LF is accepted as well. For a new rule the
    // text is empty, so no state matches and the rates start at 0.
    const QStringList linhasSt = icmsSt.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    for (const QString &uf : UFsBrasil()) {
        if (uf.compare(FUF, Qt::CaseInsensitive) == 0) continue;
        double v = 0;
        // Without a break, the last line for a state wins: with "RJ=12" followed by "RJ=20", the
        // grid shows 20.
        for (const QString &s : linhasSt)
            if (s.section(u'=', 0, 0).trimmed().compare(uf, Qt::CaseInsensitive) == 0)
                v = StrToFloatPonto(s.section(u'=', 1).trimmed());
        const int r = gridST->rowCount();
        gridST->insertRow(r);
        auto *item = new QTableWidgetItem(uf);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        gridST->setItem(r, 0, item);
        // Salvar casts this cell widget back to DecimalSpinBox without checking, so column 1 must
        // go on holding that type.
        auto *e = new qz::widgets::DecimalSpinBox(QChar(), gridST);
        e->setDecimals(2);
        e->setRange(0, 100);
        e->setValue(v);
        gridST->setCellWidget(r, 1, e);
    }
    // One line per NF-e type and location.
    FLinhas.clear();
    gridItens->setRowCount(0);
    qz::db::Table tipos(db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    tipos.open();
    TqzListaTipoTran &lista = gListaTipoTran();
    for (int i = 0; i < lista.Count(); ++i) {
        const TqzTipoTran *tt = lista.GetTipoTran(i);
        if (!tt->Emite_nfe || kSemNFeBRTrib.contains(QString::number(tt->Tipo))) continue;
        // Each type takes two consecutive rows, same state (0) and then other state (1). A grid
        // row is inserted for each entry added to FLinhas, so row r and FLinhas[r] are the same
        // line; LinhaAtual and the row jumps in Valida depend on that.
        for (std::uint8_t local : {std::uint8_t(0), std::uint8_t(1)}) {
            Linha li;
            li.nome = tt->Nome;
            li.tipo = tt->Tipo;
            li.local = local;
            const int r = gridItens->rowCount();
            gridItens->insertRow(r);
            auto *op = new QTableWidgetItem(li.nome);
            op->setFlags(op->flags() & ~Qt::ItemIsEditable);
            auto *lo = new QTableWidgetItem(local == 0 ? QStringLiteral("Mesmo Estado")
                                                       : QStringLiteral("Outro Estado"));
            lo->setFlags(lo->flags() & ~Qt::ItemIsEditable);
            gridItens->setItem(r, 0, op);
            gridItens->setItem(r, 1, lo);
            li.cbCSOSN = brtribCSOSN(gridItens, csosnNFe());
            auto *celCFOP = new QWidget(gridItens);
            auto *lcel = new QHBoxLayout(celCFOP);
            lcel->setContentsMargins(0, 0, 0, 0);
            lcel->setSpacing(0);
            li.edCFOP = new QLineEdit(celCFOP);
            li.edCFOP->setMaxLength(4);
            li.btCFOP = new QPushButton(QStringLiteral("..."), celCFOP);
            li.btCFOP->setObjectName(QStringLiteral("btCFOP"));
            li.btCFOP->setAutoDefault(false);
            // The button takes no focus, so after a click the focus remains where it was and
            // LinhaAtual can still find the line by its editors.
            li.btCFOP->setFocusPolicy(Qt::NoFocus);
            li.btCFOP->setFixedWidth(24);
            lcel->addWidget(li.edCFOP);
            lcel->addWidget(li.btCFOP);
            // Captures the index the line is about to get, not a pointer to it: li is a local
            // copy, and FLinhas may move its elements as it grows.
            connect(li.btCFOP, &QPushButton::clicked, this,
                    [this, n = int(FLinhas.size())] { protegido([this, n] { PesquisaCFOPLinha(n); }); });
            li.edObs = new QLineEdit(gridItens);
            li.edNatOp = new QLineEdit(gridItens);
            li.edNatOp->setMaxLength(60);
            gridItens->setCellWidget(r, 2, li.cbCSOSN);
            gridItens->setCellWidget(r, 3, celCFOP);
            gridItens->setCellWidget(r, 4, li.edObs);
            gridItens->setCellWidget(r, 5, li.edNatOp);
            if (!aNovo && tipos.findKey({qz::Variant(std::int64_t(aID)), qz::Variant(std::int64_t(tt->Tipo)),
                                         qz::Variant(std::int64_t(local))})) {
                // The line's rate has no editor in the grid. It is kept in the Linha so that
                // Salvar can write it back unchanged.
                li.icms = tipos.field(QStringLiteral("icms")).asDouble();
                const std::int64_t cfop = tipos.field(QStringLiteral("cfop")).asInt64();
                li.edCFOP->setText(cfop ? QString::number(cfop) : QString());
                brtribPoeCSOSN(li.cbCSOSN, std::uint32_t(tipos.field(QStringLiteral("csosn")).asInt64()));
                li.edObs->setText(tipos.field(QStringLiteral("obsfiscal")).asString());
                li.edNatOp->setText(tipos.field(QStringLiteral("natop")).asString());
            }
            FLinhas.push_back(li);
        }
    }
    // The fieldIndex test comes before the read so that a configuration table without this column
    // simply hides the option. Hiding does not clear it: Salvar stores the box's state whether or
    // not it is visible.
    cbCredIcms->setVisible(d->EmiteNFeVenda() && !d->Tab().tNFConfig.eof() &&
                           d->Tab().tNFConfig.fieldIndex(QStringLiteral("nfe_permite_cred_icms")) >= 0 &&
                           d->Tab().tNFConfig.field(QStringLiteral("nfe_permite_cred_icms")).asBool());
    // Needed for a new rule, where the field stays empty and textChanged does not fire; it also
    // settles FCFOPOk once loading is done.
    CFOPnfceMudou();
    edNome->setFocus();
}

// Checks the input and throws at the first problem, after moving the focus to the field concerned.
// It changes nothing but the focus, the visible tab and the current cell, so it can be repeated
// until the input is accepted.
void TFrmBRTrib_nfe::Valida() {
    TDados *d = TDados::Dados();
    // Ends the validation by throwing, so code after a call to it can assume that the tested
    // condition holds. A null field is accepted and just skips the focus change.
    const auto falha = [](QWidget *aCampo, const QString &aMsg) {
        if (aCampo) aCampo->setFocus();
        throw EVeltrin(aMsg);
    };
    if (edNome->text().trimmed().isEmpty())
        falha(edNome, QStringLiteral("É necessário informar um nome para essa tributação"));
    if (cbOrigem->currentIndex() < 0)
        falha(cbOrigem, QStringLiteral("É necessário informar a origem para essa tributação"));
    // A store that does not issue NFC-e may leave that page blank. The tab is switched before
    // falha runs so that the focused field is visible.
    if (d && d->NFCeAtivo()) {
        if (cbCSOSNnfce->currentData().toUInt() == 0) {
            pgPaginas->setCurrentIndex(1);
            falha(cbCSOSNnfce, QStringLiteral("É necessário informar a CSOSN"));
        }
        if (!FCFOPOk) {
            pgPaginas->setCurrentIndex(1);
            falha(edCFOPnfce, lbCFOPnfce->text().isEmpty()
                                  ? QStringLiteral("É necessário informar um CFOP válido")
                                  : lbCFOPnfce->text());
        }
    }
    bool algum = false, saida5 = false, saida6 = false, dev1 = false, dev2 = false;
    for (size_t i = 0; i < FLinhas.size(); ++i) {
        const Linha &li = FLinhas[i];
        if (!li.preenchida()) continue;
        algum = true;
        pgPaginas->setCurrentIndex(0);
        const int n = int(i) + 1;
        // Types 20 and 21 may go without a CSOSN and without an operation text, but their CFOP is
        // still checked like that of other lines.
        const bool transf = li.tipo == 20 || li.tipo == 21;
        if (!transf && li.csosn() == 0)
            falha(li.cbCSOSN, QStringLiteral("Linha %1: É necessário informar a CSOSN").arg(n));
        const std::uint32_t f = li.cfop();
        const QString invalida = QStringLiteral("Linha %1 A CFOP (%2) não é Válida.").arg(n).arg(f);
        // This also catches a filled line with no CFOP, because brtribCFOP gives nothing for 0.
        // From here on f is a code present in the table, so taking its first digit is meaningful.
        if (!brtribCFOP(f)) falha(li.edCFOP, invalida);
        const int digito = int(QString::number(f).at(0).digitValue());
        // The first digit must agree with direction and location. A type 18 line for another state
        // expects 2, so 2202 passes and 1202 fails; other types expect 5 within the state and 6
        // outside it, so 5102 fits location 0 but not location 1.
        const int esperado = li.tipo == 18 ? (li.local == 0 ? 1 : 2) : (li.local == 0 ? 5 : 6);
        if (digito != esperado) falha(li.edCFOP, invalida);
        if (!transf && f != 0 && li.csosn() != 0 && li.edNatOp->text().trimmed().isEmpty())
            falha(li.edNatOp,
                  QStringLiteral("Linha %1: É necessário informar uma descrição de Natureza da Operação "
                                 "para constar na NF-e")
                      .arg(n));
        if (li.tipo == 18) {
            dev1 = dev1 || digito == 1;
            dev2 = dev2 || digito == 2;
        } else {
            saida5 = saida5 || digito == 5;
            saida6 = saida6 || digito == 6;
        }
    }
    // A rule that allows outgoing operations within the state (digit 5) must also say how returns
    // within it are taxed (digit 1). The check below repeats this for other states with digits 6
    // and 2.
    if (saida5 && !dev1) {
        // Rows 2 and 3 are the two locations of the second type in the grid. The jump lands on the
        // return lines as long as type 18 holds that position in the list of types.
        gridItens->setCurrentCell(2, 3);
        falha(FLinhas.size() > 2 ? FLinhas[2].edCFOP : nullptr,
              QStringLiteral("É necessário informar uma tributação para Devolução dentro do mesmo estado."));
    }
    if (saida6 && !dev2) {
        gridItens->setCurrentCell(3, 3);
        falha(FLinhas.size() > 3 ? FLinhas[3].edCFOP : nullptr,
              QStringLiteral("É necessário informar uma tributação para Devolução fora do estado."));
    }
    // With no NF-e line filled, a CFOP on the NFC-e page is enough; with neither, the rule would
    // hold no taxation and is refused.
    if (!algum && edCFOPnfce->text().trimmed().toUInt() == 0)
        falha(edNome, QStringLiteral("É necessário informar uma tributação de NFe, NFCe ou SAT."));
}

// Validates, refuses a duplicate, then writes the header followed by its lines. Any failure on the
// way is thrown before commit(), and the id is published in FID only after it.
bool TFrmBRTrib_nfe::Salvar() {
    Valida();
    TDados *d = TDados::Dados();
    qz::db::Database &db = qz::purchases::StoreDatabase();
    const int origem = cbOrigem->currentData().toInt();
    // The duplicate search runs just for new rules in stores that issue NF-e. A match needs the
    // same origin, the same ICMS rate and the same CSOSN and CFOP on each line; names, notes and
    // NFC-e data are not compared.
    if (FNovo && d->NFeAtivo()) {
        qz::db::Table regras(db, QStringLiteral("BRTrib"), QStringLiteral("IOrigemICMS"));
        qz::db::Table tipos(db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
        regras.open();
        tipos.open();
        for (regras.first(); !regras.eof(); regras.next()) {
            // Rates are doubles, so they are compared with a small tolerance: a stored 18 and an
            // entered 18 match even if their last bits differ, while 18 and 18.01 do not.
            if (regras.field(QStringLiteral("Origem")).asInt() != origem ||
                qAbs(regras.field(QStringLiteral("ICMS")).asDouble() - edICMS->value()) > 1e-9)
                continue;
            const std::int64_t id = regras.field(QStringLiteral("ID")).asInt64();
            bool igual = true;
            // A line without a stored record makes the rules different. Blank lines take part too,
            // which works because they are saved with zeros further down.
            for (const Linha &li : FLinhas)
                igual = igual &&
                        tipos.findKey({qz::Variant(id), qz::Variant(std::int64_t(li.tipo)),
                                       qz::Variant(std::int64_t(li.local))}) &&
                        std::uint32_t(tipos.field(QStringLiteral("csosn")).asInt64()) == li.csosn() &&
                        std::uint32_t(tipos.field(QStringLiteral("cfop")).asInt64()) == li.cfop();
            if (igual)
                throw EVeltrin(
                    QStringLiteral("Já existe uma configuração para emissão de NF-e como a informada."));
        }
    }
    qz::db::Table t(db, QStringLiteral("BRTrib"), QStringLiteral("IID"));
    qz::db::Table tipos(db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("BRTrib"), QStringLiteral("BRTrib_Tipo")});
    tr.watch(t);
    tr.watch(tipos);
    t.open();
    tipos.open();
    QStringList st;
    for (int r = 0; r < gridST->rowCount(); ++r)
        st << gridST->item(r, 0)->text() + u'=' +
                  FloatToStrPonto(
                      static_cast<qz::widgets::DecimalSpinBox *>(gridST->cellWidget(r, 1))->value());
    // The store's own state is not in the grid, so its entry is built from the main rate: with FUF
    // "SP" and 18 in edICMS, SP gets a line with 18. Carrega skips that entry on loading and takes
    // the rate from the ICMS column.
    if (!FUF.isEmpty()) st << FUF + u'=' + FloatToStrPonto(edICMS->value());
    if (FNovo) {
        t.append();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    } else {
        // The rule may have been deleted while the dialog was open, so it is searched again here
        // instead of being recreated under another id.
        if (!t.findKey({qz::Variant(std::int64_t(FID))}))
            throw EVeltrin(QStringLiteral("Essa tributação não existe mais."));
        t.edit();
    }
    t.field(QStringLiteral("Nome")).setString(edNome->text().trimmed());
    t.field(QStringLiteral("Origem")).setInt(origem);
    // Float boundary: the rule's ICMS rate is a percentage in a double column.
    t.field(QStringLiteral("ICMS")).setDouble(edICMS->value());
    t.field(QStringLiteral("ICMSSt")).setString(st.join(QStringLiteral("\r\n")));
    t.field(QStringLiteral("NFE_CredIcms")).setBool(cbCredIcms->isChecked());
    t.field(QStringLiteral("Monofasico")).setBool(cbMonofasico->isChecked());
    t.field(QStringLiteral("CSOSN")).setInt(cbCSOSNnfce->currentData().toInt());
    const QString cfopNfce = edCFOPnfce->text().trimmed();
    // A blank CFOP is stored as null, not as an empty string.
    if (cfopNfce.isEmpty())
        t.field(QStringLiteral("CFOP_nfce")).setNull();
    else
        t.field(QStringLiteral("CFOP_nfce")).setString(cfopNfce);
    t.field(QStringLiteral("ObsFiscal")).setString(edObsFiscal->text());
    for (const char *c : {"CST_PIS", "CST_COFINS", "CST_PIS_nfe", "CST_COFINS_nfe"}) {
        const auto v = MT->field(QString::fromLatin1(c));
        if (v.isNull())
            t.field(QString::fromLatin1(c)).setNull();
        else
            t.field(QString::fromLatin1(c)).setInt(v.asInt());
    }
    t.post();
    // Read back after the post because this code does not assign the ID of a new rule; the lines
    // need it as the first part of their key.
    const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
    for (const Linha &li : FLinhas) {
        // Lines are updated in place when they exist and added otherwise, blank ones included, so
        // clearing a line stores zeros rather than deleting its record. Stored lines of types that
        // are not in the grid are left untouched.
        if (tipos.findKey(
                {qz::Variant(id), qz::Variant(std::int64_t(li.tipo)), qz::Variant(std::int64_t(li.local))}))
            tipos.edit();
        else {
            tipos.append();
            tipos.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        }
        tipos.field(QStringLiteral("tipo")).setInt(li.tipo);
        tipos.field(QStringLiteral("id_brtrib")).setInt64(id);
        tipos.field(QStringLiteral("local")).setInt(li.local);
        tipos.field(QStringLiteral("icms")).setDouble(li.icms);
        tipos.field(QStringLiteral("cfop")).setInt64(li.cfop());
        tipos.field(QStringLiteral("csosn")).setInt64(li.csosn());
        tipos.field(QStringLiteral("obsfiscal")).setString(li.edObs->text());
        tipos.field(QStringLiteral("natop")).setString(li.edNatOp->text());
        tipos.post();
    }
    tr.commit();
    FID = std::uint16_t(id);
    return true;
}

// aID is read when editing and written only after a successful save, so a caller that gets false
// still holds the id it passed in.
bool TFrmBRTrib_nfe::Editar(bool aNovo, std::uint16_t &aID, QWidget *AOwner) {
    TFrmBRTrib_nfe dlg(AOwner);
    dlg.Carrega(aNovo, aID);
    if (!dlg.runModal()) return false;
    aID = dlg.FID;
    return true;
}
