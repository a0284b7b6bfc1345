/*
 * Lets an authorised user edit the store's TEF settings and its list of acquirers, on two tabs.
 * The settings live in one row of TEF_Config: Ler copies it to the controls, Alterou compares the
 * controls with it and Salvar writes it back when OK finds a difference. The acquirers do not wait
 * for OK: adding, editing and deleting act on TefCredenciadora at once, and RefreshCredenciadoras
 * then reloads the grid. Db supplies the open database to all of these and raises when there is
 * none.
 */
#include "payments/qzaFrmConfigTef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "payments/TefFolders.h"
#include "payments/qzaFrmAvisoCredenciadora.h"
#include "payments/qzaFrmCadCredenciadora.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/device/PrinterList.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

// The page's numbered captions, in item order.
const char *const Rotulos[] = {"Ativar Transferência Eletrônica de Fundos - TEF",
                               "Arquivo Gerado:",
                               "Arquivo Retorno:",
                               "Layout TEF:",
                               "Tipo TEF",
                               "Moeda:",
                               "Tamanho Comprovante:",
                               "Recibo Cliente:",
                               "Recibo Loja:"};

// With no data module there is no user to ask about, so the answer is no.
bool podeConfigurar() {
    TDados *d = TDados::Dados();
    return d && d->TemDireitoAtual(drConfigTEF);
}

QComboBox *lista(QWidget *pai, const char *nome, const QStringList &itens) {
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

// An index outside the list leaves the box on its present item: a stored 7 in a list of three
// changes nothing.
void mostraIndice(QComboBox *c, int i) {
    if (i >= 0 && i < c->count()) c->setCurrentIndex(i);
}

// A folder as stored: trimmed, with the platform's separator and one at the end.
QString pastaGravada(const QString &aTexto) {
    // cleanPath works on forward slashes and drops doubled and trailing ones, so the change to the
    // platform's separator comes after it. On Linux " /tef//req " ends as "/tef/req/".
    QString p = QDir::toNativeSeparators(QDir::cleanPath(aTexto.trimmed()));
    // Without this an empty box would receive the final separator and be stored as the root
    // folder.
    if (aTexto.trimmed().isEmpty()) return {};
    if (!p.endsWith(QDir::separator())) p += QDir::separator();
    return p;
}

// The values of the store's TEF row (defaults when there is none).
struct LinhaTef {
    bool tef = false;
    // The defaults equal what an untouched page shows, so a store without a row is not seen as
    // changed just because OK was pressed.
    QString arqReq, arqResp, layout, empTef = QStringLiteral("PAYGO"), impressora;
    int moeda = 0, tamImp = 0, layoutCli = 0, layoutLoja = 0;
};

LinhaTef leLinha(qz::db::Database &aDb) {
    LinhaTef l;
    qz::db::Table t(aDb, QStringLiteral("TEF_Config"), QStringLiteral("IID"));
    t.open();
    // Only the first row in IID order is used; Salvar picks its row in the same way, so both work
    // on the same one.
    t.first();
    if (t.eof()) return l;
    l.tef = t.field(QStringLiteral("TEF")).asBool();
    l.arqReq = t.field(QStringLiteral("ArqReq")).asString();
    l.arqResp = t.field(QStringLiteral("ArqResp")).asString();
    l.layout = t.field(QStringLiteral("Layout")).asString();
    l.empTef = t.field(QStringLiteral("EmpTef")).asString();
    l.impressora = t.field(QStringLiteral("Impressora")).asString();
    l.moeda = t.field(QStringLiteral("Moeda")).asInt();
    l.tamImp = t.field(QStringLiteral("TamImp")).asInt();
    l.layoutCli = t.field(QStringLiteral("LayoutImpCli")).asInt();
    l.layoutLoja = t.field(QStringLiteral("LayoutImpLoja")).asInt();
    return l;
}

} // namespace

// Returns a reference to the one stored function, so a caller can put another folder chooser in
// place of the standard dialog, and the replacement stays until it is changed again.
std::function<QString(QWidget *)> &TfrmConfigTef::SelecionaPasta() {
    static std::function<QString(QWidget *)> f = [](QWidget *dono) {
        return QFileDialog::getExistingDirectory(dono, QStringLiteral("Selecione uma pasta"),
                                                 QDir::homePath());
    };
    return f;
}

TfrmConfigTef::TfrmConfigTef(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("frmConfigTef"));
    setWindowTitle(QStringLiteral("Configuração TEF"));
    auto *layout = new QVBoxLayout(panPri);
    pcConfig = new QTabWidget(panPri);
    pcConfig->setObjectName(QStringLiteral("pcConfig"));
    layout->addWidget(pcConfig);

    auto *tsConfig = new QWidget(pcConfig);
    tsConfig->setObjectName(QStringLiteral("tsConfig"));
    auto *grade = new QGridLayout(tsConfig);
    cbTEF = new QCheckBox(QString::fromUtf8(Rotulos[0]), tsConfig);
    cbTEF->setObjectName(QStringLiteral("cbTEF"));
    grade->addWidget(cbTEF, 0, 0, 1, 3);

    // Builds one folder box with its browse button and stores both in the members passed by
    // reference.
    const auto pasta = [&](QLineEdit *&ed, QToolButton *&bt, const char *nomeEd, const char *nomeBt) {
        ed = new QLineEdit(tsConfig);
        ed->setObjectName(QLatin1String(nomeEd));
        ed->setMaxLength(255);
        bt = new QToolButton(tsConfig);
        bt->setObjectName(QLatin1String(nomeBt));
        bt->setText(QStringLiteral("..."));
        // The lambda copies the pointer held in ed, so the edit has to be created before this
        // connection is made.
        connect(bt, &QToolButton::clicked, this, [this, ed] { EscolhePasta(ed); });
    };
    pasta(edArqReq, btArqReq, "edArqReq", "btArqReq");
    pasta(edArqResp, btArqResp, "edArqResp", "btArqResp");
    edLayout = new QLineEdit(tsConfig);
    edLayout->setObjectName(QStringLiteral("edLayout"));
    edLayout->setMaxLength(25);
    cbEmpTef = lista(tsConfig, "cbEmpTef", {QStringLiteral("PAYGO")});
    cbMoeda = lista(tsConfig, "cbMoeda",
                    {QStringLiteral("REAL"), QStringLiteral("DOLAR AMERICANO"), QStringLiteral("EURO")});
    cbTamImp = lista(tsConfig, "cbTamImp", {QStringLiteral("Normal"), QStringLiteral("Reduzido")});
    // The position in this list is what gets stored, for both the customer and the store receipt,
    // so reordering the entries would change the meaning of saved rows.
    const QStringList layouts{QStringLiteral("Diferenciado"), QStringLiteral("Padrão"),
                              QStringLiteral("Reduzido")};
    cbLayoutCli = lista(tsConfig, "cbLayoutCli", layouts);
    cbLayoutLoja = lista(tsConfig, "cbLayoutLoja", layouts);
    cbImpressora = lista(tsConfig, "cbImpressora", qz::device::printerNames());

    // Three parallel arrays: the same position must name the same setting in each. They hold the
    // addresses of the label members, because the loop creates the labels and assigns them.
    QLabel **rotulos[] = {&lbArqReq, &lbArqResp, &lbLayout,    &lbEmpTef,
                          &lbMoeda,  &lbTamImp,  &lbLayoutCli, &lbLayoutLoja};
    QWidget *controles[] = {edArqReq, edArqResp, edLayout,    cbEmpTef,
                            cbMoeda,  cbTamImp,  cbLayoutCli, cbLayoutLoja};
    const char *nomes[] = {"lbArqReq", "lbArqResp", "lbLayout",    "lbEmpTef",
                           "lbMoeda",  "lbTamImp",  "lbLayoutCli", "lbLayoutLoja"};
    // Caption and grid row are both i + 1, as entry 0 belongs to the check box. With i = 3 the
    // label is lbEmpTef, its caption "Tipo TEF", its control cbEmpTef and its row 4.
    for (int i = 0; i < 8; ++i) {
        *rotulos[i] = new QLabel(QString::fromUtf8(Rotulos[i + 1]), tsConfig);
        (*rotulos[i])->setObjectName(QLatin1String(nomes[i]));
        (*rotulos[i])->setBuddy(controles[i]);
        grade->addWidget(*rotulos[i], i + 1, 0);
        grade->addWidget(controles[i], i + 1, 1);
    }
    grade->addWidget(btArqReq, 1, 2);
    grade->addWidget(btArqResp, 2, 2);
    // The printer has no entry in the numbered captions, so it is added by hand in row 9, below
    // rows 1 to 8 of the loop.
    lbImpressora = new QLabel(QStringLiteral("Impressora:"), tsConfig);
    lbImpressora->setObjectName(QStringLiteral("lbImpressora"));
    lbImpressora->setBuddy(cbImpressora);
    grade->addWidget(lbImpressora, 9, 0);
    grade->addWidget(cbImpressora, 9, 1);
    grade->setColumnStretch(1, 1);
    pcConfig->addTab(tsConfig, QStringLiteral(" 1. Configuração TEF"));

    auto *tsCred = new QWidget(pcConfig);
    tsCred->setObjectName(QStringLiteral("tsCredenciadora"));
    auto *vCred = new QVBoxLayout(tsCred);
    // The grid is for display and selection alone: cells cannot be edited, and one whole row is
    // selected at a time, which is the record the buttons act on.
    gridCredenciadoras = new QTableWidget(0, 2, tsCred);
    gridCredenciadoras->setObjectName(QStringLiteral("gridCredenciadoras"));
    gridCredenciadoras->setHorizontalHeaderLabels(
        {QStringLiteral("Adquirente / Credenciadora"), QStringLiteral("CNPJ")});
    gridCredenciadoras->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridCredenciadoras->setSelectionMode(QAbstractItemView::SingleSelection);
    gridCredenciadoras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCredenciadoras->horizontalHeader()->setStretchLastSection(true);
    gridCredenciadoras->verticalHeader()->hide();
    vCred->addWidget(gridCredenciadoras);
    auto *botoes = new QHBoxLayout;
    btIncluir = new QPushButton(QStringLiteral("Incluir"), tsCred);
    btIncluir->setObjectName(QStringLiteral("btIncluir"));
    btEditar = new QPushButton(QStringLiteral("Editar"), tsCred);
    btEditar->setObjectName(QStringLiteral("btEditar"));
    btExcluir = new QPushButton(QStringLiteral("Excluir"), tsCred);
    btExcluir->setObjectName(QStringLiteral("btExcluir"));
    lbOQueE = new QLabel(QStringLiteral("<a href=\"#\">O que é Adquirente / Credenciadora?</a>"), tsCred);
    lbOQueE->setObjectName(QStringLiteral("lbOQueE"));
    botoes->addWidget(btIncluir);
    botoes->addWidget(btEditar);
    botoes->addWidget(btExcluir);
    botoes->addStretch();
    botoes->addWidget(lbOQueE);
    vCred->addLayout(botoes);
    pcConfig->addTab(tsCred, QStringLiteral("  2. Adquirente / Credenciadora"));

    // Wraps an action so that its exceptions are shown in a message, since Qt does not support
    // exceptions leaving a slot. The name is kept as a bare pointer, which holds for string
    // literals because they last as long as the program.
    const auto protegido = [this](void (TfrmConfigTef::*acao)(), const char *nome) {
        return [this, acao, nome] {
            try {
                (this->*acao)();
            } catch (const std::exception &e) {
                MostraExcecao(this, QLatin1String(nome), e);
            }
        };
    };
    connect(btIncluir, &QPushButton::clicked, this, protegido(&TfrmConfigTef::Incluir, "Incluir"));
    connect(btEditar, &QPushButton::clicked, this, protegido(&TfrmConfigTef::Editar, "Editar"));
    connect(btExcluir, &QPushButton::clicked, this, protegido(&TfrmConfigTef::Excluir, "Excluir"));
    // A temporary dialog is enough here, because runModal returns before the end of the statement
    // destroys it.
    connect(lbOQueE, &QLabel::linkActivated, this, [this] { TfrmAvisoCredenciadora(this).runModal(); });
    connect(cbTEF, &QCheckBox::toggled, this, [this] { AtualizaHabilitacao(); });

    // OK stores the TEF row only: the store's configuration, which a holder of right 109 may not save, goes
    // nowhere.
    disconnect(btnOk, &QPushButton::clicked, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // A user without the right can look at the page but not confirm it; Salvar asks for the right
    // again.
    btnOk->setEnabled(podeConfigurar());
    // The box starts unchecked and no toggled signal has been sent yet, so the dependent controls
    // are set once by hand.
    AtualizaHabilitacao();
    Renumera();
}

void TfrmConfigTef::btnOkClick() {
    // A disabled button sends no click, so this matters when the method is reached in another way.
    if (!btnOk->isEnabled()) return;
    try {
        // Without a difference nothing is written, and the dialog still closes as accepted. If
        // Salvar raises, accept is skipped and the user can correct the entry.
        if (Alterou()) {
            Salvar();
            FSalvou = true;
        }
        accept();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("Salvar"), e);
    }
}

qz::db::Database &TfrmConfigTef::Db() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return d->Db();
}

bool TfrmConfigTef::Mostrar() {
    if (!podeConfigurar()) throw EVeltrin(QStringLiteral("Usuário sem permissão."));
    TfrmConfigTef p;
    p.runModal();
    // Returns whether the row was written, not how the dialog was closed: OK on an unchanged page
    // gives false. Changes to the acquirers do not count either.
    return p.FSalvou;
}

// Builds each caption from the fixed text and not from what the control shows, so repeated calls
// do not pile up numbers. The label order must match the entries of Rotulos from 1 on.
void TfrmConfigTef::Renumera() {
    cbTEF->setText(NumeraTexto(QString::fromUtf8(Rotulos[0]), 0));
    QLabel *rotulos[] = {lbArqReq, lbArqResp, lbLayout,    lbEmpTef,
                         lbMoeda,  lbTamImp,  lbLayoutCli, lbLayoutLoja};
    for (int i = 0; i < 8; ++i)
        rotulos[i]->setText(NumeraTexto(QString::fromUtf8(Rotulos[i + 1]), i + 1));
}

// The check box itself is left out of the list, or TEF could not be switched on again. The
// acquirer tab does not depend on it.
void TfrmConfigTef::AtualizaHabilitacao() {
    HabilitaControles({lbArqReq,    edArqReq,     btArqReq,     lbArqResp,    edArqResp,
                       btArqResp,   lbLayout,     edLayout,     lbEmpTef,     cbEmpTef,
                       lbMoeda,     cbMoeda,      lbTamImp,     cbTamImp,     lbLayoutCli,
                       cbLayoutCli, lbLayoutLoja, cbLayoutLoja, lbImpressora, cbImpressora},
                      cbTEF->isChecked());
}

void TfrmConfigTef::EscolhePasta(QLineEdit *aEdit) {
    // The function is tested first because an empty std::function raises when called. A cancelled
    // choice comes back empty and leaves the box as it was.
    const QString p = SelecionaPasta() ? SelecionaPasta()(this) : QString();
    if (!p.isEmpty()) aEdit->setText(pastaGravada(p));
}

void TfrmConfigTef::Ler() {
    const LinhaTef l = leLinha(Db());
    // This sends toggled only if the state changes, which is why the controls are refreshed
    // explicitly further down.
    cbTEF->setChecked(l.tef);
    edArqReq->setText(l.arqReq);
    edArqResp->setText(l.arqResp);
    edLayout->setText(l.layout);
    // findText gives -1 for a name that is not in the list, and mostraIndice then leaves the box
    // alone.
    mostraIndice(cbEmpTef, cbEmpTef->findText(l.empTef.trimmed()));
    mostraIndice(cbMoeda, l.moeda);
    mostraIndice(cbTamImp, l.tamImp);
    mostraIndice(cbLayoutCli, l.layoutCli);
    mostraIndice(cbLayoutLoja, l.layoutLoja);
    // A printer that is not installed now stays chosen, so that OK does not lose it.
    if (!l.impressora.isEmpty() && cbImpressora->findText(l.impressora) < 0)
        cbImpressora->addItem(l.impressora);
    // A filled combo box selects its first entry by itself; -1 clears that, so a store without a
    // printer does not appear to have chosen one and Alterou sees no change.
    cbImpressora->setCurrentIndex(l.impressora.isEmpty() ? -1 : cbImpressora->findText(l.impressora));
    AtualizaHabilitacao();
    RefreshCredenciadoras();
}

void TfrmConfigTef::Salvar() {
    // The right is checked again at the moment of writing and not just when the page is opened.
    if (!podeConfigurar()) throw EVeltrin(QStringLiteral("Usuário sem permissão."));
    // Both folders are put in their stored form first, so the checks, the row and the boxes all
    // work with the same text. All checks run before the table is opened, so a refusal leaves the
    // row untouched.
    const QString req = pastaGravada(edArqReq->text()), resp = pastaGravada(edArqResp->text());
    // In one folder the reading of a response would delete the confirmation just written.
    if (!req.isEmpty() && QDir::cleanPath(req).compare(QDir::cleanPath(resp), Qt::CaseInsensitive) == 0) {
        edArqResp->setFocus();
        throw EVeltrin(QStringLiteral("As pastas de requisição e de resposta do TEF devem ser diferentes."));
    }
    // The folders are verified only when TEF is switched on, so a store can save the page switched
    // off with both boxes empty.
    if (cbTEF->isChecked()) qz::payments::verificaPastasTef(req, resp);
    qz::db::Table t(Db(), QStringLiteral("TEF_Config"), QStringLiteral("IID"));
    t.open();
    t.first();
    // The first save creates the row with its own UID and a CodSeq of 0; later saves edit it and
    // leave both fields alone.
    if (t.eof()) {
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("CodSeq")).setInt(0);
    } else {
        t.edit();
    }
    t.field(QStringLiteral("TEF")).setBool(cbTEF->isChecked());
    t.field(QStringLiteral("ArqReq")).setString(req);
    t.field(QStringLiteral("ArqResp")).setString(resp);
    t.field(QStringLiteral("Layout")).setString(edLayout->text().trimmed());
    t.field(QStringLiteral("EmpTef")).setString(cbEmpTef->currentText());
    // A box with nothing selected reports -1, which is stored as 0, the first entry. Alterou
    // applies the same rule, so the two must be changed together.
    t.field(QStringLiteral("Moeda")).setInt(qMax(0, cbMoeda->currentIndex()));
    t.field(QStringLiteral("TamImp")).setInt(qMax(0, cbTamImp->currentIndex()));
    t.field(QStringLiteral("LayoutImpCli")).setInt(qMax(0, cbLayoutCli->currentIndex()));
    t.field(QStringLiteral("LayoutImpLoja")).setInt(qMax(0, cbLayoutLoja->currentIndex()));
    t.field(QStringLiteral("Impressora")).setString(cbImpressora->currentText());
    t.post();
    // Shows the folders as stored, with the final separator added.
    edArqReq->setText(req);
    edArqResp->setText(resp);
}

// Compares the row with what Salvar would write, after the same trimming and folder clean-up:
// "/tef/req" typed over a stored "/tef/req/" is no change on Linux. A field added to Salvar needs
// its comparison here, or a change to it alone would not be saved.
bool TfrmConfigTef::Alterou() {
    const LinhaTef l = leLinha(Db());
    return l.tef != cbTEF->isChecked() || l.arqReq != pastaGravada(edArqReq->text()) ||
           l.arqResp != pastaGravada(edArqResp->text()) || l.layout != edLayout->text().trimmed() ||
           l.empTef != cbEmpTef->currentText() || l.moeda != qMax(0, cbMoeda->currentIndex()) ||
           l.tamImp != qMax(0, cbTamImp->currentIndex()) ||
           l.layoutCli != qMax(0, cbLayoutCli->currentIndex()) ||
           l.layoutLoja != qMax(0, cbLayoutLoja->currentIndex()) ||
           l.impressora != cbImpressora->currentText();
}

void TfrmConfigTef::RefreshCredenciadoras() {
    gridCredenciadoras->setRowCount(0);
    // Field numbers below follow this column order: 0 is ID, 1 Nome and 2 CNPJ. The ID as second
    // sort key keeps acquirers of the same name in a fixed order.
    qz::db::Query q(Db(), QStringLiteral("SELECT ID, Nome, CNPJ FROM TefCredenciadora ORDER BY Nome, ID"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int r = gridCredenciadoras->rowCount();
        gridCredenciadoras->insertRow(r);
        auto *nome = new QTableWidgetItem(q.field(1).asString());
        // The ID travels hidden in the name cell, so editing and deleting find the exact record
        // even when two acquirers share a name.
        nome->setData(Qt::UserRole, qlonglong(q.field(0).asInt64()));
        gridCredenciadoras->setItem(r, 0, nome);
        gridCredenciadoras->setItem(r, 1, new QTableWidgetItem(q.field(2).asString()));
    }
    // Selecting the first row gives Editar and Excluir a target straight away; with an empty grid
    // both return without doing anything.
    if (gridCredenciadoras->rowCount() > 0) gridCredenciadoras->selectRow(0);
}

// Finds the selected record by its ID and returns its UID, the key the edit dialog searches by.
// The result is empty when no row is selected or the record no longer exists.
QString TfrmConfigTef::UIDAtual() {
    const int r = gridCredenciadoras->currentRow();
    if (r < 0 || !gridCredenciadoras->item(r, 0)) return {};
    const std::int64_t id = gridCredenciadoras->item(r, 0)->data(Qt::UserRole).toLongLong();
    qz::db::Table t(Db(), QStringLiteral("TefCredenciadora"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(id)})) return {};
    // A record without a UID could not be found by the edit dialog, so it is given one here and
    // saved at once, even if the user then cancels the editing.
    if (t.field(QStringLiteral("UID")).isNull()) {
        t.edit();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.post();
    }
    return t.field(QStringLiteral("UID")).asString();
}

void TfrmConfigTef::Incluir() {
    // The empty text asks the dialog for a new record; the grid is reloaded only if it was saved.
    if (TfrmCadCredenciadora(Db(), this).Executa(QString())) RefreshCredenciadoras();
}

void TfrmConfigTef::Editar() {
    const QString uid = UIDAtual();
    if (uid.isEmpty()) return;
    if (TfrmCadCredenciadora(Db(), this).Executa(uid)) RefreshCredenciadoras();
}

void TfrmConfigTef::Excluir() {
    const int r = gridCredenciadoras->currentRow();
    if (r < 0 || !gridCredenciadoras->item(r, 0)) return;
    const QString nome = gridCredenciadoras->item(r, 0)->text();
    // The question shows the name from the grid, while the deletion below goes by ID.
    if (!PerguntaSim(QStringLiteral("Deseja realmente apagar o registro da Adquirente / Credenciadora: ") +
                     nome))
        return;
    const std::int64_t id = gridCredenciadoras->item(r, 0)->data(Qt::UserRole).toLongLong();
    qz::db::Table t(Db(), QStringLiteral("TefCredenciadora"), QStringLiteral("IID"));
    t.open();
    // A record already removed elsewhere is simply skipped, and the reload that follows takes its
    // row off the grid.
    if (t.findKey({qz::Variant(id)})) t.deleteRecord();
    RefreshCredenciadoras();
}
