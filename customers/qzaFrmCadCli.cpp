/*
 * Edits one customer's record, as a modal dialog or embedded in a host's panel. Prepara copies the
 * row into the in-memory table MT and fills the editors from it; Salvar writes the editors back to
 * MT, runs the checks, copies MT to the Cliente row and saves the addresses. FTabOrigem is the
 * caller's cursor, used to find the row and refreshed afterwards, while the writing goes through
 * the form's own FTab. FPai tells the two modes apart and is set by Embute, which has to run
 * before Prepara. The points and transactions pages are filled when first shown.
 */
#include "customers/qzaFrmCadCli.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

#include "cloud/qzMetrics.h"
#include "customers/ApoioClientes.h"
#include "customers/ThreadStrings.h"
#include "customers/fbExtratoFid.h"
#include "customers/qzaFrmEnderecos.h"
#include "customers/qzaFrmLimiteDeb.h"
#include "customers/qzaFrmMemoEnd.h"
#include "customers/qzaFrmWebCam2.h"
#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEndereco.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/SpinBoxMoney.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/GanchosPri.h"
#include "shell/OpenDialog.h"
#include "shell/Protegido.h"
#include "shell/SaveDialog.h"
#include "shell/TabelasDados.h"

using qz::Variant;
using qz::db::Table;

namespace {

// What the form never writes: the key, the stamps it sets itself, and what the store server keeps.
const QString kNaoCopiar =
    QStringLiteral("|ID|IncluidoEm|IncluidoPor|AlteradoEm|AlteradoPor|TemDebito|Debito|"
                   "ValorCred|TemCredito|FidPontos|FidTotal|FidResg|UltVisita|"
                   "Passaportes|RecVer|");
const QString kJaExiste = QStringLiteral("Já existe outro cliente cadastrado com esse ");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The values are positions both in nbNavegacao and in pcPaginas, so the list's entries, the pages
// and these constants must keep the same order.
enum Pagina { pgFicha = 0, pgDebitos = 1, pgFid = 2, pgTran = 3 };
// The transactions frame's operation that lists one customer's or supplier's transactions.
constexpr int kTranDoCliente = 1;
constexpr int kLarguraTelaPequena = 640;

// The case the store asks for a field ("Nome=1": upper, 2: lower), applied as the user types.
void aplicaCaixa(QLineEdit *ed, const QString &aChave) {
    // Any other setting, an empty one included, leaves the text as it is typed.
    const QString v = ConfigGlobal().ListaCamposCliCC().value(aChave).trimmed();
    if (v != QLatin1String("1") && v != QLatin1String("2")) return;
    const bool maiusculas = v == QLatin1String("1");
    // textEdited is emitted for the user's typing but not for setText, so the rewriting below does
    // not call itself and a loaded value keeps its stored case. The cursor is put back because
    // setText moves it to the end.
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed, maiusculas](const QString &t) {
        const QString novo = maiusculas ? t.toUpper() : t.toLower();
        if (novo == t) return;
        const int pos = ed->cursorPosition();
        ed->setText(novo);
        ed->setCursorPosition(pos);
    });
}

// Embedded, no dialog previews the keys: this sees those of the form's panel, wherever it lives now.
class CadCliTeclasPainel : public QObject {
public:
    // aDono becomes the filter's parent, so the filter goes with the form and Qt stops calling it.
    // aTecla answers whether it has taken the key.
    CadCliTeclasPainel(QObject *aDono, QWidget *aPainel, std::function<bool(int)> aTecla)
        : QObject(aDono), FPainel(aPainel), FTecla(std::move(aTecla)) {}
    // Lets pass what does not concern the form: other event types, objects that are not widgets,
    // widgets outside the panel, keys with Ctrl, Alt or Shift, and keys that TeclaDoForm does not
    // name. FPainel is a QPointer, so events that come after the panel has gone are ignored too.
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type tipo = event->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::ShortcutOverride) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !FPainel || (w != FPainel && !FPainel->isAncestorOf(w))) return false;
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier) return false;
        if (!TFrmCadCli::TeclaDoForm(k->key())) return false;
        // Qt sends ShortcutOverride ahead of the key press. Accepting it makes Qt deliver the key
        // as an ordinary KeyPress, which passes through here again and then reaches FTecla.
        if (tipo == QEvent::ShortcutOverride) {
            event->accept(); // no shortcut of the host takes these keys
            return true;
        }
        return FTecla(k->key());
    }

private:
    QPointer<QWidget> FPainel;
    std::function<bool(int)> FTecla;
};

// An empty, unfinished or impossible text such as 31/02 of some year gives an invalid date, so
// callers test isValid before using it.
QDate dataDigitada(const QString &t) {
    return QDate::fromString(t.trimmed(), kFormatoData);
}

} // namespace

TFrmCadCli::TFrmCadCli(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmCadCli"));
    setWindowTitle(QStringLiteral("Dados do Cliente"));
    resize(900, 640);
    // Everything lives on one panel, so that a host panel can take it whole.
    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    pnPrincipal = new QWidget(this);
    pnPrincipal->setObjectName(QStringLiteral("pnPrincipal"));
    janela->addWidget(pnPrincipal);
    auto *principal = new QVBoxLayout(pnPrincipal);
    auto *corpo = new QHBoxLayout;
    principal->addLayout(corpo, 1);
    nbNavegacao = new QListWidget(pnPrincipal);
    nbNavegacao->setObjectName(QStringLiteral("nbNavegacao"));
    nbNavegacao->addItems({QStringLiteral("Ficha Cadastral"), QStringLiteral("Débitos"),
                           QStringLiteral("Extrato Fidelidade"), QStringLiteral("Transações")});
    nbNavegacao->setFixedWidth(150);
    corpo->addWidget(nbNavegacao);
    pcPaginas = new QStackedWidget(pnPrincipal);
    corpo->addWidget(pcPaginas, 1);
    tsFicha = new QWidget(pcPaginas);
    tsDebitos = new QWidget(pcPaginas);
    tsFid = new QWidget(pcPaginas);
    tsTran = new QWidget(pcPaginas);
    for (QWidget *p : {tsFicha, tsDebitos, tsFid, tsTran})
        pcPaginas->addWidget(p);
    new QVBoxLayout(tsFid);
    auto *tran = new QVBoxLayout(tsTran);
    tran->setContentsMargins(0, 0, 0, 0);
    lbTranIndisponivel =
        new QLabel(QStringLiteral("A lista de transações do cliente ainda não está disponível."), tsTran);
    lbTranIndisponivel->setObjectName(QStringLiteral("lbTranIndisponivel"));
    tran->addWidget(lbTranIndisponivel);
    // The transactions frame is another module's: found by name, hosted in the page's own sheet.
    FMgr = new TFormManager(this);
    FMgr->SetBarMgr(pnPrincipal);
    // FMgr asks for a sheet through this hook and receives it in aTabSheet. The sheet is a child
    // of tsTran and goes with that page.
    FMgr->OnGetTabSheet = [this](QObject *, const TFrmBaseClass &, QWidget *&aTabSheet) {
        aTabSheet = new QWidget(tsTran);
        aTabSheet->setObjectName(QStringLiteral("tsTranFrame"));
        tsTran->layout()->addWidget(aTabSheet);
        aTabSheet->show();
    };
    CriaFicha();
    CriaDebitos();

    auto *botoes = new QHBoxLayout;
    btnSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), pnPrincipal);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), pnPrincipal);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // An auto-default button would answer to Enter, which on this form moves from one editor to
    // the next.
    for (QPushButton *b : {btnSalvar, btnCancelar})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    principal->addLayout(botoes);
    setConfirmButton(btnSalvar);
    setSwallowEnter(true);

    connect(nbNavegacao, &QListWidget::currentRowChanged, this, [this](int r) { MostraPagina(r); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            // When Salvar returns false or throws, the form stays open with what was typed.
            if (!Salvar()) return;
            if (!FPai) return accept();
            // Embedded, the form stays on the saved row, which is now the one without changes.
            const std::int32_t id = FResultado;
            // Prepara takes the ID from the row on which the caller's cursor stands, so the cursor
            // is first put on the saved row. If it cannot be found there, nothing can be reloaded
            // and the form closes.
            if (!FTabOrigem->locate(QStringLiteral("ID"), {Variant(qint64(id))})) return Fecha();
            Prepara(*FTabOrigem, false, FValidarNFe);
        });
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        if (FTabOrigem) FTabOrigem->refresh();
        Fecha();
    });

    // MT has no fields until Prepara copies them from the Cliente table.
    MT = std::make_unique<qz::db::MemTable>(QStringLiteral("MT"));
}

TFrmCadCli::~TFrmCadCli() {
    // The frames that FMgr hosts sit inside pnPrincipal, so they are cleared while the panel still
    // exists.
    FMgr->Clear();
    // Embedded, the panel belongs to the host; it goes with the form, before what its editors show.
    delete pnPrincipal;
}

// A modal form ends its loop with reject. An embedded one has no loop to end, so it is deleted
// later, from the event loop: Fecha runs inside the handlers of the form's own buttons and keys,
// and deleting at once would destroy objects still in use.
void TFrmCadCli::Fecha() {
    if (!FPai) return reject();
    hide();
    deleteLater();
}

// Moves pnPrincipal into the host's layout, creating one without margins when the host has none.
// The form stays behind as owner of the data and the handlers. Change tracking is connected only
// here, so a modal form keeps its buttons as Prepara set them.
void TFrmCadCli::Embute(QWidget *aPai) {
    FPai = aPai;
    QLayout *lay = aPai->layout();
    if (!lay) {
        lay = new QVBoxLayout(aPai);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    lay->addWidget(pnPrincipal);
    pnPrincipal->show();
    // Filling the editors in Prepara sets off these signals as well; AtualizaBotoes ignores them
    // while FCarregando is true.
    const auto alterou = [this] { AtualizaBotoes(); };
    for (QWidget *pagina : {tsFicha, tsDebitos}) {
        for (QLineEdit *e : pagina->findChildren<QLineEdit *>())
            connect(e, &QLineEdit::textChanged, this, alterou);
        for (QCheckBox *c : pagina->findChildren<QCheckBox *>())
            connect(c, &QCheckBox::toggled, this, alterou);
        for (QRadioButton *r : pagina->findChildren<QRadioButton *>())
            connect(r, &QRadioButton::toggled, this, alterou);
        for (QComboBox *c : pagina->findChildren<QComboBox *>())
            connect(c, &QComboBox::currentIndexChanged, this, alterou);
    }
    // The notes are a QPlainTextEdit, which none of the searches above covers, so they are
    // connected by name.
    connect(edObs, &QPlainTextEdit::textChanged, this, alterou);
    connect(edLimite, &QDoubleSpinBox::valueChanged, this, alterou);
    qApp->installEventFilter(new CadCliTeclasPainel(this, pnPrincipal, [this](int k) { return Tecla(k); }));
    // The handler that CriaFicha installed moves the focus on, so it is kept and called from the
    // new one. Address edits stay in FEnd and do not reach MT, which is why a flag of their own
    // has to tell TemAlteracoes about them.
    const auto depoisEndereco = FEnd->OnAfterEditar;
    FEnd->OnAfterEditar = [this, depoisEndereco](TFrmMemoEnd &m) {
        FEnderecoAlterado = true;
        depoisEndereco(m);
        AtualizaBotoes();
    };
}

// Reading the values has a side effect: the editors are written to MT first, so that the list
// shows what is on screen. The values come in field order, which makes two lists of the same MT
// comparable one by one.
QVariantList TFrmCadCli::ValoresMT() {
    GravaEditores();
    QVariantList v;
    for (int i = 0; i < MT->fieldCount(); ++i)
        v << MT->value(i);
    return v;
}

// Values are compared, instead of noting that something was typed, so restoring the original text
// switches the buttons off again. The address flag does not go back that way; it stays set until
// Prepara runs again.
bool TFrmCadCli::TemAlteracoes() {
    return FEnderecoAlterado || ValoresMT() != FCarregado;
}

void TFrmCadCli::AtualizaBotoes() {
    // Embedded, the buttons say whether there is anything to save or to drop.
    if (!FPai || FCarregando) return;
    const bool pode = TemDireitoCliente(drCadClientes) && TemAlteracoes();
    btnSalvar->setEnabled(pode);
    btnCancelar->setEnabled(pode);
}

void TFrmCadCli::CriaFicha() {
    auto *lay = new QGridLayout(tsFicha);
    // Puts a label and its editor in two neighbouring columns, so a second pair in the same row
    // starts at column 2. lb hands back the labels that AjustaLayout later renames or hides.
    const auto linha = [&](int r, const QString &rotulo, QWidget *w, int col = 0, QLabel **lb = nullptr) {
        auto *l = new QLabel(rotulo, tsFicha);
        l->setBuddy(w);
        lay->addWidget(l, r, col);
        lay->addWidget(w, r, col + 1);
        if (lb) *lb = l;
    };
    // A max of 0 or less sets no limit. The editors made here also pass through eventFilter, which
    // gives Enter its meaning on this form.
    const auto editor = [&](const char *nome, int max) {
        auto *e = new QLineEdit(tsFicha);
        e->setObjectName(QString::fromLatin1(nome));
        if (max > 0) e->setMaxLength(max);
        e->installEventFilter(this);
        return e;
    };
    edCodigo = editor("edCodigo", 15);
    // Codes are upper case whatever the store's case settings.
    connect(edCodigo, &QLineEdit::textEdited, edCodigo, [this](const QString &t) {
        const int pos = edCodigo->cursorPosition();
        edCodigo->setText(t.toUpper());
        edCodigo->setCursorPosition(pos);
    });
    edNome = editor("edNome", 50);
    chkPJuridica = new QCheckBox(QStringLiteral("Empresa"), tsFicha);
    chkPJuridica->setObjectName(QStringLiteral("chkPJuridica"));
    edCpf = editor("edCpf", 20);
    edRg = editor("edRg", 20);
    chkIsentoIE = new QCheckBox(QStringLiteral("Isento de IE"), tsFicha);
    chkIsentoIE->setObjectName(QStringLiteral("chkIsentoIE"));
    chkNaoContrib = new QCheckBox(QStringLiteral("Não é contribuinte de ICMS"), tsFicha);
    chkNaoContrib->setObjectName(QStringLiteral("chkNaoContrib"));
    chkProdRural = new QCheckBox(QStringLiteral("Produtor Rural"), tsFicha);
    chkProdRural->setObjectName(QStringLiteral("chkProdRural"));
    chkCredIcms =
        new QCheckBox(QStringLiteral("Destacar aproveitamento de crédito de ICMS na NF-e"), tsFicha);
    chkCredIcms->setObjectName(QStringLiteral("chkCredIcms"));
    chkSolicitaPedido = new QCheckBox(
        QStringLiteral("Soliticar informações do pedido de compra na emissão da NF-e"), tsFicha);
    chkSolicitaPedido->setObjectName(QStringLiteral("chkSolicitaPedido"));
    cbConsumidor = new QComboBox(tsFicha);
    cbConsumidor->setObjectName(QStringLiteral("cbConsumidor"));
    // The data of an entry is what GravaEditores stores in Consumidor, but CarregaEditores selects
    // by position, 0 for false and 1 for true. The two entries must therefore keep this order.
    cbConsumidor->addItem(
        QStringLiteral("Revenda/Indústria - Empresa compra para revender ou industrializar"), false);
    cbConsumidor->addItem(QStringLiteral("Consumo - Empresa compra para consumo próprio"), true);
    edTelefone = editor("edTelefone", 15);
    edCelular = editor("edCelular", 15);
    edEmail = editor("edEmail", 100);
    edDataNasc = editor("edDataNasc", 10);
    edDataNasc->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    lbIdade = new QLabel(tsFicha);
    lbIdade->setObjectName(QStringLiteral("lbIdade"));
    cbSexo = new QComboBox(tsFicha);
    cbSexo->setObjectName(QStringLiteral("cbSexo"));
    // The data of an entry is the letter stored in Sexo. The blank entry must stay first: position
    // 0 is chosen for an unknown letter and whenever chkPJuridica changes.
    cbSexo->addItem(QString(), QString());
    cbSexo->addItem(QStringLiteral("Masculino"), QStringLiteral("M"));
    cbSexo->addItem(QStringLiteral("Feminino"), QStringLiteral("F"));
    edPai = editor("edPai", 40);
    edMae = editor("edMae", 40);
    edObs = new QPlainTextEdit(tsFicha);
    edObs->setObjectName(QStringLiteral("edObs"));
    edObs->setMaximumHeight(60);
    edInfoExtra = editor("edInfoExtra", 50);
    cbTransp = new QComboBox(tsFicha);
    cbTransp->setObjectName(QStringLiteral("cbTransp"));
    FEnd = new TFrmEnderecos(tsFicha);
    FEnd->setObjectName(QStringLiteral("FEnd"));
    FEnd->ParentFrm = this;
    // Once an address has been edited, typing goes on at the father's name, or at the e-mail for a
    // company, whose personal fields are hidden.
    FEnd->OnAfterEditar = [this](TFrmMemoEnd &) { Foca(edPai->isVisible() ? edPai : edEmail); };
    imgFoto = new QLabel(tsFicha);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(120, 140);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->installEventFilter(this);
    CriaMenuFoto();
    btnFoto = new QPushButton(QStringLiteral("Clique aqui para fazer uma foto por WEB-CAM"), tsFicha);
    btnFoto->setObjectName(QStringLiteral("btnFoto"));
    btnApagarFoto = new QPushButton(QStringLiteral("Apagar foto"), tsFicha);
    btnApagarFoto->setObjectName(QStringLiteral("btnApagarFoto"));

    linha(0, QStringLiteral("Código:"), edCodigo);
    lay->addWidget(chkPJuridica, 0, 2);
    linha(1, QStringLiteral("Nome:"), edNome);
    linha(2, QStringLiteral("CPF"), edCpf, 0, &lbCpf);
    linha(2, QStringLiteral("RG"), edRg, 2, &lbRg);
    lay->addWidget(chkIsentoIE, 3, 1);
    lay->addWidget(chkNaoContrib, 3, 2);
    lay->addWidget(chkProdRural, 3, 3);
    lay->addWidget(chkCredIcms, 4, 1, 1, 3);
    lay->addWidget(cbConsumidor, 5, 1, 1, 3);
    lay->addWidget(chkSolicitaPedido, 6, 1, 1, 3);
    linha(7, QStringLiteral("Telefone:"), edTelefone);
    linha(7, QStringLiteral("Celular:"), edCelular, 2);
    linha(8, QStringLiteral("E-mail:"), edEmail);
    linha(9, QStringLiteral("Data de nascimento:"), edDataNasc, 0, &lbDataNasc);
    lay->addWidget(lbIdade, 9, 2);
    linha(10, QStringLiteral("Sexo:"), cbSexo, 0, &lbSexo);
    linha(11, QStringLiteral("Pai:"), edPai, 0, &lbPai);
    linha(11, QStringLiteral("Mãe:"), edMae, 2, &lbMae);
    lay->addWidget(FEnd, 12, 0, 1, 4);
    linha(13, QStringLiteral("Observações:"), edObs);
    linha(14, QStringLiteral("Informações extras:"), edInfoExtra);
    linha(14, QStringLiteral("Transportadora padrão:"), cbTransp, 2);
    auto *foto = new QVBoxLayout;
    foto->addWidget(imgFoto);
    foto->addWidget(btnFoto);
    foto->addWidget(btnApagarFoto);
    foto->addStretch();
    lay->addLayout(foto, 0, 4, 8, 1);
    lay->setRowStretch(15, 1);
    // The text boxes take the form's width: a name of 50 characters fits where it is typed.
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);
    // linha gave each of these one column. They are taken out and put back at the same place over
    // three columns, which works because their rows hold nothing further to the right.
    for (QWidget *w :
         {static_cast<QWidget *>(edNome), static_cast<QWidget *>(edEmail), static_cast<QWidget *>(edObs)}) {
        const int i = lay->indexOf(w);
        int r, c, rs, cs;
        lay->getItemPosition(i, &r, &c, &rs, &cs);
        lay->removeWidget(w);
        lay->addWidget(w, r, c, 1, 3);
    }

    aplicaCaixa(edNome, QStringLiteral("Nome"));
    aplicaCaixa(edTelefone, QStringLiteral("Telefone"));
    aplicaCaixa(edCelular, QStringLiteral("Celular"));
    aplicaCaixa(edRg, QStringLiteral("Rg"));
    aplicaCaixa(edCpf, QStringLiteral("CPF"));
    aplicaCaixa(edPai, QStringLiteral("Pai"));
    aplicaCaixa(edMae, QStringLiteral("Mae"));
    aplicaCaixa(edEmail, QStringLiteral("Email"));

    for (QCheckBox *c : {chkIsentoIE, chkNaoContrib, chkProdRural})
        connect(c, &QCheckBox::toggled, this, [this] { AjustaLayout(); });
    // Changing between person and company clears the sex. CarregaEditores therefore has to set
    // chkPJuridica before cbSexo, or this reset would wipe the value just loaded.
    connect(chkPJuridica, &QCheckBox::toggled, this, [this] {
        cbSexo->setCurrentIndex(0);
        AjustaLayout();
    });
    // The label is emptied while the date is unfinished or invalid, and also for today or a later
    // day, for which there is no age to show.
    connect(edDataNasc, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QDate d = dataDigitada(t);
        const QDate hoje = QDate::currentDate();
        lbIdade->setText(d.isValid() && d < hoje ? QStringLiteral("%1 anos").arg(Idade(d, hoje)) : QString());
    });
    connect(btnFoto, &QPushButton::clicked, this, [this] { protegido([this] { btnFotoClick(); }); });
    connect(btnApagarFoto, &QPushButton::clicked, this, [this] { DefineFoto({}); });
}

void TFrmCadCli::CriaDebitos() {
    auto *lay = new QVBoxLayout(tsDebitos);
    lay->addWidget(new QLabel(QStringLiteral("Valor limite para débitos: "), tsDebitos));
    rbLimitePadrao = new QRadioButton(tsDebitos);
    rbLimitePadrao->setObjectName(QStringLiteral("rbLimitePadrao"));
    rbSemDebito = new QRadioButton(QStringLiteral("Não permitir débitos para este cliente"), tsDebitos);
    rbSemDebito->setObjectName(QStringLiteral("rbSemDebito"));
    rbLimiteProprio =
        new QRadioButton(QStringLiteral("Este cliente possui um limite diferenciado:"), tsDebitos);
    rbLimiteProprio->setObjectName(QStringLiteral("rbLimiteProprio"));
    edLimite = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, tsDebitos);
    edLimite->setObjectName(QStringLiteral("edLimite"));
    edLimite->setDecimals(qz::programFormat().currencyDecimals);
    edLimite->setRange(0, 1e12);
    btnLimitePadrao = new QPushButton(QStringLiteral("Alterar limite padrão"), tsDebitos);
    btnLimitePadrao->setObjectName(QStringLiteral("btnLimitePadrao"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{rbLimitePadrao, rbSemDebito, rbLimiteProprio, edLimite})
        lay->addWidget(w);
    lay->addWidget(btnLimitePadrao, 0, Qt::AlignLeft);
    lay->addStretch();
    CaptionLimitePadrao();
    // clicked is not emitted by the setChecked calls of CarregaLimite, so loading a row does not
    // run LimiteClick and the limit it has loaded is not zeroed.
    for (QRadioButton *r : {rbLimitePadrao, rbSemDebito, rbLimiteProprio})
        connect(r, &QRadioButton::clicked, this, [this] { LimiteClick(); });
    connect(btnLimitePadrao, &QPushButton::clicked, this, [this] {
        // The default may have been changed in that dialog, so the caption that quotes it is built
        // again.
        TFrmLimiteDeb::Mostrar(this);
        CaptionLimitePadrao();
    });
}

void TFrmCadCli::CaptionLimitePadrao() {
    const qz::Currency padrao = qz::Currency::fromDouble(ConfigGlobal().LimitePadraoDebito);
    rbLimitePadrao->setText(QStringLiteral("Seguir limite padrão (") + MoedaStr(padrao.rounded(2)).trimmed() +
                            QStringLiteral(")"));
}

void TFrmCadCli::CarregaLimite() {
    const qz::db::Field f = MT->field(QStringLiteral("LimiteDebito"));
    if (f.isNull())
        rbLimitePadrao->setChecked(true);
    else if (f.asCurrency() < qz::Currency::fromString(QStringLiteral("0.01")))
        rbSemDebito->setChecked(true);
    else
        rbLimiteProprio->setChecked(true);
    edLimite->setValue(f.isNull() ? 0 : f.asCurrency().toDouble());
    const bool pode = TemDireitoCliente(drLimiteDebito);
    for (QRadioButton *r : {rbLimitePadrao, rbSemDebito, rbLimiteProprio})
        r->setEnabled(pode);
    edLimite->setReadOnly(!pode);
    edLimite->setEnabled(rbLimiteProprio->isChecked());
    btnLimitePadrao->setEnabled(AdminCliente());
}

// The amount belongs to the third choice only. The other two set it to zero, so that no figure
// stays beside a choice that does not use it.
void TFrmCadCli::LimiteClick() {
    edLimite->setEnabled(rbLimiteProprio->isChecked());
    if (rbLimitePadrao->isChecked()) edLimite->setValue(0);
    if (rbSemDebito->isChecked()) edLimite->setValue(0);
    if (rbLimiteProprio->isChecked() && tsDebitos->isVisible()) edLimite->setFocus();
}

bool TFrmCadCli::PaisBrasil() const {
    return ConfigGlobal().PaisBrasil();
}

// Takes the difference of the years, less one when the birthday has not come yet: with a birthday
// on 20 August, 19 August still counts one year less. Someone born on 29 February completes the
// year on 1 March when the year has no such day.
int TFrmCadCli::Idade(const QDate &aNasc, const QDate &aData) {
    int anos = aData.year() - aNasc.year();
    if (aData.month() < aNasc.month() || (aData.month() == aNasc.month() && aData.day() < aNasc.day()))
        --anos;
    return anos;
}

// Derives labels, visibility and locks from the country, the kind of customer and the store's NF-e
// settings. It runs from Prepara and whenever one of the boxes it depends on is toggled. Unticking
// chkProdRural for a company toggles that box and calls this method once more; the inner call
// finds it clear and goes no further.
void TFrmCadCli::AjustaLayout() {
    TDados *d = TDados::Dados();
    const bool br = PaisBrasil();
    const bool pj = chkPJuridica->isChecked();
    const bool nfe = d && d->EmiteNFeVenda();
    const bool nf = d && d->NFAtivo();
    if (pj) {
        lbRg->setText(br ? QStringLiteral("I.E.") : QStringLiteral("Num.Ident."));
        // Only in Brazil does the exemption lock the number: elsewhere chkIsentoIE is hidden and
        // may still be ticked.
        edRg->setEnabled(!(br && chkIsentoIE->isChecked()));
        lbCpf->setText(QStringLiteral("CNPJ"));
        chkProdRural->setChecked(false);
        chkProdRural->setEnabled(false);
    } else {
        lbRg->setText(!br                         ? QStringLiteral("Num.Ident.")
                      : chkProdRural->isChecked() ? QStringLiteral("I.E.")
                                                  : QStringLiteral("RG"));
        edRg->setEnabled(true);
        lbCpf->setText(QStringLiteral("CPF"));
        chkProdRural->setEnabled(true);
    }
    lbCpf->setVisible(br);
    edCpf->setVisible(br);
    // This visibility is also a rule for Salvar, which demands a state registration only while the
    // box can be seen.
    chkIsentoIE->setVisible(pj && br);
    chkNaoContrib->setVisible(pj && br);
    chkProdRural->setVisible(br && !pj);
    // Only an ICMS contributor's NF-e may state the credit, and only where the store allows it.
    chkCredIcms->setVisible(pj && br && nfe && !chkNaoContrib->isChecked() && PermiteCredIcms());
    cbConsumidor->setVisible(pj && br && nfe);
    chkSolicitaPedido->setVisible(br && nf);
    for (QWidget *w : std::initializer_list<QWidget *>{lbDataNasc, edDataNasc, lbIdade, lbSexo, cbSexo, lbPai,
                                                       edPai, lbMae, edMae})
        w->setVisible(!pj);
}

// Loads a row, or the defaults of a new one, and runs again after an embedded save. For an
// existing customer aTab must stand on the row to edit. FCarregando is true from here until the
// snapshot at the end, so signals from half-filled editors are not compared. A modal form leaves
// it set, as AtualizaBotoes has nothing to do there.
void TFrmCadCli::Prepara(Table &aTab, bool aNovo, bool aValidarNFe) {
    TDados &d = DadosClientes();
    FCarregando = true;
    FNovo = aNovo;
    FValidarNFe = aValidarNFe;
    FTabOrigem = &aTab;
    // The form searches and edits with a cursor of its own, ordered by IID, so the caller's cursor
    // does not move.
    FTab = std::make_unique<Table>(d.Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    FTab->open();
    // The lists of districts and cities are requested once per form, not again when Prepara
    // reloads it after a save. They reach FEnd through the callback.
    if (!FBairroCidadeIniciado) {
        FBairroCidadeIniciado = true;
        TThreadStrings::Inicia(d.Db(), this,
                               [this](const QStringList &aBairros, const QStringList &aCidades) {
                                   FEnd->UpdateBairroCidade(aBairros, aCidades);
                               });
    }
    MT->close();
    MT->clearFields();
    for (int i = 0; i < FTab->fieldCount(); ++i) {
        const qz::db::ColumnDef &c = FTab->fieldDef(i);
        // MT only holds the ID copied from the row and hands out no numbers itself, so an AutoInc
        // column becomes a plain Int64.
        MT->addField(c.name, c.type == qz::db::FieldType::AutoInc ? qz::db::FieldType::Int64 : c.type,
                     c.size);
    }
    MT->open();
    if (aNovo) {
        MT->append();
        MT->field(QStringLiteral("UF")).setString(ConfigGlobal().UFPadrao);
        MT->field(QStringLiteral("Cidade")).setString(ConfigGlobal().CidadePadrao);
        MT->field(QStringLiteral("Inativo")).setBool(false);
        MT->field(QStringLiteral("Sexo")).setString(QStringLiteral("M"));
        MT->post();
    } else {
        const std::int64_t id = aTab.field(QStringLiteral("ID")).asInt64();
        if (!FTab->findKey({Variant(id)})) throw EVeltrin(QStringLiteral("Cliente não encontrado."));
        MT->append();
        TDados::CopiaCampos(*FTab, *MT);
        if (MT->field(QStringLiteral("PJuridica")).asBool())
            MT->field(QStringLiteral("Sexo")).setString(QStringLiteral("M"));
        // A row without a value here is treated as active, the same as a new customer.
        if (MT->field(QStringLiteral("Inativo")).isNull())
            MT->field(QStringLiteral("Inativo")).setBool(false);
        MT->post();
    }
    // These are the values as loaded. Salvar looks for duplicates only among those that have
    // changed, so a row that already shares a number with another can still be saved when
    // something else was edited. For a new customer they start empty.
    FRgAnt = MT->field(QStringLiteral("Rg")).asString();
    FCPFAnt = MT->field(QStringLiteral("Cpf")).asString();
    FCodAnt = MT->field(QStringLiteral("Codigo")).asString();
    FEnd->ValidarNFe = aValidarNFe;
    if (aNovo)
        FEnd->Clear();
    else
        FEnd->Load(std::uint32_t(MT->field(QStringLiteral("ID")).asInt64()));
    // The row's own address columns are its main address; an owner without address rows has one empty tab.
    if (FEnd->Count() == 1 && FEnd->GetEndereco(0)->DadosAtu.Vazio())
        FEnd->GetEndereco(0)->LoadFromDataset(*MT);
    else
        FEnd->AddFromDataset(*MT);
    CarregaEditores();
    CarregaLimite();
    edCodigo->setEnabled(aNovo);
    // Both pages filter on the customer's ID, which a new customer does not have yet, so their
    // entries cannot be chosen until the row has been saved.
    for (int i : {pgFid, pgTran})
        nbNavegacao->item(i)->setFlags(aNovo ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    btnSalvar->setEnabled(TemDireitoCliente(drCadClientes));
    btnCancelar->setEnabled(true);
    AjustaLayout();
    // setCurrentRow sends its signal only when the row changes, so the page is also shown directly
    // in case the entry was already the current one.
    nbNavegacao->setCurrentRow(pgFicha);
    MostraPagina(pgFicha);
    // The snapshot comes last and goes through the same GravaEditores as the later comparisons.
    // What that method does to the values, such as trimming a name or turning a missing date into
    // null, is therefore already in it and does not count as a change.
    if (FPai) {
        FEnderecoAlterado = false;
        FCarregado = ValoresMT();
        FCarregando = false;
        AtualizaBotoes();
    }
}

void TFrmCadCli::CarregaEditores() {
    const auto s = [this](const char *c) { return MT->field(QString::fromLatin1(c)).asString(); };
    edCodigo->setText(s("Codigo"));
    edNome->setText(s("Nome"));
    chkPJuridica->setChecked(MT->field(QStringLiteral("PJuridica")).asBool());
    edCpf->setText(s("Cpf"));
    edRg->setText(s("Rg"));
    chkIsentoIE->setChecked(MT->field(QStringLiteral("IsentoIE")).asBool());
    chkNaoContrib->setChecked(MT->field(QStringLiteral("NaoContribICMS")).asBool());
    chkProdRural->setChecked(MT->field(QStringLiteral("ProdRural")).asBool());
    chkCredIcms->setChecked(MT->field(QStringLiteral("NFE_CredIcms")).asBool());
    chkSolicitaPedido->setChecked(MT->field(QStringLiteral("SolicitaPedidoVenda")).asBool());
    cbConsumidor->setCurrentIndex(MT->field(QStringLiteral("Consumidor")).asBool() ? 1 : 0);
    edTelefone->setText(s("Telefone"));
    edCelular->setText(s("Celular"));
    edEmail->setText(s("Email"));
    const qz::db::Field nasc = MT->field(QStringLiteral("DataNasc"));
    edDataNasc->setText(nasc.isNull() ? QString() : nasc.asDateTime().date().toString(kFormatoData));
    // findData gives -1 for a value that is not in the list; max turns that into the blank entry.
    cbSexo->setCurrentIndex(std::max(0, cbSexo->findData(s("Sexo"))));
    edPai->setText(s("Pai"));
    edMae->setText(s("Mae"));
    edObs->setPlainText(s("Obs"));
    edInfoExtra->setText(s("InfoExtra"));
    cbTransp->clear();
    // The blank entry carries 0, which GravaEditores stores as null.
    cbTransp->addItem(QString(), 0);
    if (TDados *d = TDados::Dados()) {
        d->LoadTransp();
        qz::db::MemTable &t = d->mtTransp();
        for (t.first(); !t.eof(); t.next())
            cbTransp->addItem(t.field(QStringLiteral("Nome")).asString(),
                              qlonglong(t.field(QStringLiteral("ID")).asInt64()));
    }
    // A carrier that is missing from the list falls back to the blank entry as well, and the next
    // save then clears TranspEntPadrao.
    cbTransp->setCurrentIndex(
        std::max(0, cbTransp->findData(qlonglong(MT->field(QStringLiteral("TranspEntPadrao")).asInt64()))));
    MostraFoto();
}

// The reverse of CarregaEditores and CarregaLimite. It checks nothing and changes only MT, not the
// customer's row, so the embedded form can run it at any change in an editor just to compare
// values.
void TFrmCadCli::GravaEditores() {
    MT->edit();
    const auto s = [this](const char *c, const QString &v) {
        MT->field(QString::fromLatin1(c)).setString(v);
    };
    s("Codigo", edCodigo->text().trimmed().toUpper());
    s("Nome", edNome->text().trimmed());
    MT->field(QStringLiteral("PJuridica")).setBool(chkPJuridica->isChecked());
    s("Cpf", edCpf->text().trimmed());
    s("Rg", edRg->text().trimmed());
    MT->field(QStringLiteral("IsentoIE")).setBool(chkIsentoIE->isChecked());
    MT->field(QStringLiteral("NaoContribICMS")).setBool(chkNaoContrib->isChecked());
    MT->field(QStringLiteral("ProdRural")).setBool(chkProdRural->isChecked());
    MT->field(QStringLiteral("NFE_CredIcms")).setBool(chkCredIcms->isChecked());
    MT->field(QStringLiteral("SolicitaPedidoVenda")).setBool(chkSolicitaPedido->isChecked());
    MT->field(QStringLiteral("Consumidor")).setBool(cbConsumidor->currentData().toBool());
    s("Telefone", edTelefone->text().trimmed());
    s("Celular", edCelular->text().trimmed());
    s("Email", edEmail->text().trimmed());
    const QDate nasc = dataDigitada(edDataNasc->text());
    // A text that is not a date becomes null here. When saving, DataNascOk runs first and refuses
    // such a text, so a typing error does not erase a stored date.
    if (nasc.isValid())
        MT->field(QStringLiteral("DataNasc")).setDateTime(qz::DateTime::fromDate(nasc));
    else
        MT->field(QStringLiteral("DataNasc")).setNull();
    s("Sexo", cbSexo->currentData().toString());
    s("Pai", edPai->text().trimmed());
    s("Mae", edMae->text().trimmed());
    s("Obs", edObs->toPlainText());
    s("InfoExtra", edInfoExtra->text().trimmed());
    const qint64 transp = cbTransp->currentData().toLongLong();
    if (transp > 0)
        MT->field(QStringLiteral("TranspEntPadrao")).setInt64(transp);
    else
        MT->field(QStringLiteral("TranspEntPadrao")).setNull();
    if (rbLimitePadrao->isChecked())
        MT->field(QStringLiteral("LimiteDebito")).setNull();
    else if (rbSemDebito->isChecked())
        MT->field(QStringLiteral("LimiteDebito")).setCurrency(qz::Currency());
    else
        MT->field(QStringLiteral("LimiteDebito")).setCurrency(qz::widgets::spinBoxMoney(edLimite));
    MT->post();
}

void TFrmCadCli::MostraPagina(int aPagina) {
    // The list reports row -1 when it has no current entry; the page on show then stays.
    if (aPagina < 0) return;
    pcPaginas->setCurrentIndex(aPagina);
    // The frame is kept once it has been built, so coming back to the page does not query the
    // movements again.
    if (aPagina == pgFid && !FExtrato && !FNovo) {
        // Built on its first showing, filtered on this customer.
        setUpdatesEnabled(false);
        FExtrato = TFrmBase::Cria<TfbExtratoFid>(tsFid);
        FExtrato->MovePainel(tsFid);
        FExtrato->SetFiltro(Variant(MT->field(QStringLiteral("ID")).asInt64()));
        FExtrato->FiltraDados();
        setUpdatesEnabled(true);
    }
    if (aPagina == pgTran) MostraTransacoes();
}

void TFrmCadCli::MostraTransacoes() {
    // A count above zero means that the frame is already hosted on the page, so it is neither
    // created nor filtered a second time.
    if (FNovo || FMgr->GetCount() > 0) return;
    const TFrmBaseClass *classe = FramesPri::Classe(QStringLiteral("TfbTran"));
    // When no such frame is registered, the page goes on showing the label that says the list is
    // not available.
    if (!classe) return;
    lbTranIndisponivel->hide();
    FMgr->RegistraForm(*classe);
    FMgr->Mostrar(*classe, kTranDoCliente, false, Variant(MT->field(QStringLiteral("ID")).asInt64()));
    TFrmBase *f = FMgr->FormAtivo();
    if (!f || !f->panPri) return;
    // Flush with the page: no margins, no sunken bars, the sums under the grid.
    if (QLayout *l = f->panPri->layout()) l->setContentsMargins(0, 0, 0, 0);
    // Only direct children of the panel lose their border; frames nested deeper, such as those
    // inside another widget, keep theirs.
    for (QFrame *q : f->panPri->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        if (q->frameShape() == QFrame::Panel || q->frameShape() == QFrame::StyledPanel)
            q->setFrameShape(QFrame::NoFrame);
    if (qz::widgets::DataGrid *g = f->GetGrid()) g->setFooterVisible(true);
}

// Bytes that cannot be decoded count as no photo on screen: the picture and its delete button are
// hidden, but the field in MT keeps its content.
void TFrmCadCli::MostraFoto() {
    QPixmap foto;
    const qz::db::Field f = MT->field(QStringLiteral("Foto"));
    if (!f.isNull()) foto.loadFromData(f.asBytes());
    imgFoto->setVisible(!foto.isNull());
    btnApagarFoto->setVisible(!foto.isNull());
    if (!foto.isNull())
        imgFoto->setPixmap(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFrmCadCli::PermiteCredIcms() const {
    TDados *d = TDados::Dados();
    if (!d) return false;
    qz::db::Table &t = d->Tab().tNFConfig;
    // A cursor at both ends stands on no row, so it is sent to the first one. With an empty table
    // it stays at the end, and the answer is no.
    if (t.eof() && t.bof()) t.first();
    return !t.eof() && t.field(QStringLiteral("nfe_permite_cred_icms")).asBool();
}

void TFrmCadCli::CriaMenuFoto() {
    pmFoto = new QMenu(this);
    pmFoto->setObjectName(QStringLiteral("pmFoto"));
    const auto acao = [this](const char *aNome, const QString &aTexto, std::function<void()> aCorpo) {
        QAction *a = pmFoto->addAction(aTexto);
        a->setObjectName(QString::fromLatin1(aNome));
        // The action outlives this call, so the body is captured by copy and not by reference.
        connect(a, &QAction::triggered, this, [aCorpo] { protegido(aCorpo); });
        return a;
    };
    acFotoRecortar = acao("acFotoRecortar", QStringLiteral("Recortar"), [this] {
        // The copy has to come first: DefineFoto({}) empties the field from which CopiaFoto reads.
        CopiaFoto();
        DefineFoto({});
    });
    acFotoCopiar = acao("acFotoCopiar", QStringLiteral("Copiar"), [this] { CopiaFoto(); });
    acFotoColar = acao("acFotoColar", QStringLiteral("Colar"), [this] { ColaFoto(); });
    acFotoApagar = acao("acFotoApagar", QStringLiteral("Apagar"), [this] { DefineFoto({}); });
    pmFoto->addSeparator();
    acFotoCarregar = acao("acFotoCarregar", QStringLiteral("Carregar..."), [this] { CarregaFoto(); });
    acFotoSalvar = acao("acFotoSalvar", QStringLiteral("Salvar como..."), [this] { SalvaFotoComo(); });
    // The states are worked out each time the menu opens, because both the photo and the clipboard
    // may have changed since. Cut, copy, delete and save need a photo; paste needs an image on the
    // clipboard.
    connect(pmFoto, &QMenu::aboutToShow, this, [this] {
        const bool tem = !MT->field(QStringLiteral("Foto")).isNull();
        for (QAction *a : {acFotoRecortar, acFotoCopiar, acFotoApagar, acFotoSalvar})
            a->setEnabled(tem);
        acFotoColar->setEnabled(!QGuiApplication::clipboard()->image().isNull());
    });
}

// Changes the photo in MT only. The customer's row receives it from Salvar, so cancelling the form
// drops the change. An empty array removes the photo; otherwise the bytes are stored as given and
// must already be an encoded JPEG.
void TFrmCadCli::DefineFoto(const QByteArray &aJpeg) {
    MT->edit();
    if (aJpeg.isEmpty())
        MT->field(QStringLiteral("Foto")).setNull();
    else
        MT->field(QStringLiteral("Foto")).setBytes(aJpeg);
    MT->post();
    MostraFoto();
}

void TFrmCadCli::CopiaFoto() {
    const QImage img = QImage::fromData(MT->field(QStringLiteral("Foto")).asBytes());
    if (!img.isNull()) QGuiApplication::clipboard()->setImage(img);
}

void TFrmCadCli::ColaFoto() {
    const QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull()) return;
    // The clipboard delivers a decoded image, so it is encoded in memory to the format that
    // DefineFoto expects.
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "JPEG")) throw EVeltrin(QStringLiteral("Não foi possível colar a imagem."));
    DefineFoto(jpeg);
}

void TFrmCadCli::CarregaFoto() {
    TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Imagens|*.jpeg;*.jpg;*.bmp");
    if (!dlg.Execute(this)) return;
    TFrmWebCam2::ConfereArquivo(dlg.FileName);
    QImageReader leitor(dlg.FileName);
    // A file that is already a JPEG is stored byte for byte, which spares it a second lossy
    // compression.
    if (leitor.format() == "jpeg") {
        QFile f(dlg.FileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EVeltrin(QStringLiteral("Não foi possível ler o arquivo da foto: ") + dlg.FileName);
        return DefineFoto(f.readAll());
    }
    // The photo is kept as a JPEG whatever the file was.
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    // An unreadable file yields a null image, and saving a null image fails, so this one test
    // covers both reading and converting.
    if (!leitor.read().save(&buf, "JPEG"))
        throw EVeltrin(QStringLiteral("Não foi possível converter a imagem para JPEG: ") + dlg.FileName);
    DefineFoto(jpeg);
}

void TFrmCadCli::SalvaFotoComo() {
    const qz::db::Field foto = MT->field(QStringLiteral("Foto"));
    if (foto.isNull()) return;
    TSaveDialog dlg;
    dlg.Filter = QStringLiteral("JPEG|*.jpg");
    dlg.FileName = QStringLiteral("foto.jpg");
    if (!dlg.Execute(this)) return;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(dlg.FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(foto.asBytes()) < 0 || !f.commit())
        throw EVeltrin(QStringLiteral("Não foi possível gravar o arquivo: ") + dlg.FileName);
}

void TFrmCadCli::btnFotoClick() {
    const QString arq = TFrmWebCam2::ObtemFoto(QString());
    MT->edit();
    // ObtemFoto answers with the path of a picture. An empty text or the word "clear", in any
    // case, removes the current photo instead.
    if (arq.isEmpty() || arq.compare(QLatin1String("clear"), Qt::CaseInsensitive) == 0) {
        MT->field(QStringLiteral("Foto")).setNull();
    } else {
        QFile f(arq);
        if (!f.open(QIODevice::ReadOnly)) {
            // MT is already in edit state here. Cancelling before the exception leaves the old
            // photo in place and MT ready for its next edit.
            MT->cancel();
            throw EVeltrin(QStringLiteral("Não foi possível ler o arquivo da foto: ") + arq);
        }
        MT->field(QStringLiteral("Foto")).setBytes(f.readAll());
    }
    MT->post();
    MostraFoto();
}

// The record page has to come to the front first, because an editor on a hidden page cannot take
// the focus. A null editor only switches the page.
void TFrmCadCli::Foca(QWidget *aEditor) {
    nbNavegacao->setCurrentRow(pgFicha);
    MostraPagina(pgFicha);
    if (aEditor) aEditor->setFocus();
}

// An empty date passes, since the field is optional. An age of 110 is accepted and 111 refused,
// with a message and the focus back on the date.
bool TFrmCadCli::DataNascOk() {
    const QString t = edDataNasc->text().trimmed();
    if (t.isEmpty()) return true;
    const QDate d = dataDigitada(t);
    const QDate hoje = QDate::currentDate();
    // A date not yet come is taken as it is; a past one gives an age up to 110.
    if (d.isValid() && (d >= hoje || Idade(d, hoje) <= 110)) return true;
    MsgInfo(QStringLiteral("Data de nascimento não é válida"), true);
    Foca(edDataNasc);
    return false;
}

// Tells whether another customer has aValor in the given index. The form's own row does not count;
// a new customer has none, so -1 stands in for its ID.
bool TFrmCadCli::ExisteOutro(const QString &aIndice, const QString &aValor) {
    Table t(DadosClientes().Db(), QStringLiteral("Cliente"), aIndice);
    t.setReadFields(QStringLiteral("ID"));
    t.open();
    const std::int64_t proprio = FNovo ? -1 : MT->field(QStringLiteral("ID")).asInt64();
    // The first part of the key is the supplier flag. With it fixed at false the search covers
    // customers only, and a supplier with the same number is no obstacle.
    t.setRange({Variant(false), Variant(aValor)}, {Variant(false), Variant(aValor)});
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("ID")).asInt64() != proprio) return true;
    return false;
}

// Returns quietly when the data is enough for an NF-e and throws otherwise. It looks at the first
// address tab, or at the address columns in MT when there are no tabs. The CPF or CNPJ is demanded
// only for a Brazilian address; the address itself is checked in either case.
void TFrmCadCli::ValidaNFe() {
    TqzEndereco e;
    if (FEnd->Count() > 0)
        e = FEnd->GetEndereco(0)->DadosAtu;
    else
        e.LoadFromDataset(*MT);
    const QString doc = SoDigitos(edCpf->text());
    if (e.is_br()) {
        const bool pj = chkPJuridica->isChecked();
        if (doc.isEmpty()) {
            Foca(edCpf);
            throw EVeltrin(pj ? QStringLiteral("A emissão de NF-e exige que seja informado o CNPJ")
                              : QStringLiteral("A emissão de NF-e exige que seja informado o CPF"));
        }
        if (pj ? !CNPJValido(doc) : !CPFValido(doc)) {
            Foca(edCpf);
            throw EVeltrin(pj ? QStringLiteral("O CNPJ informado é inválido!")
                              : QStringLiteral("O CPF informado é inválido!"));
        }
    }
    if (!e.NFeOk()) {
        Foca(nullptr);
        MsgInfo(QStringLiteral(
            "A emissão de NF-e exige que o endereço do cliente esteja preenchido corretamente"));
        // The user can correct the address at once, but the exception still follows. A save that
        // led here is stopped and has to be started again, and it then checks the new address.
        FEnd->Editar();
        throw EVeltrin(QStringLiteral(
            "A emissão de NF-e exige que o endereço do cliente esteja preenchido corretamente"));
    }
}

// Returns true only after the row and the addresses have been written, with the ID left in
// FResultado. A missing right or a bad birth date returns false; the other refusals throw. The
// checks come before FTab enters insert or edit state, so a refused form can be corrected and
// saved again.
bool TFrmCadCli::Salvar() {
    TDados &d = DadosClientes();
    // 1
    if (!TemDireitoCliente(drCadClientes)) return false;
    // 2-3
    Foca(nullptr);
    // Foca has just made the record page current, and steps 8 and 10 depend on it: isVisibleTo
    // counts an editor as hidden while its page is hidden in the stack, and those checks would
    // then be skipped.
    if (!DataNascOk()) return false;
    GravaEditores();
    const bool br = PaisBrasil();
    const QString rg = edRg->text().trimmed();
    const QString cpf = edCpf->text().trimmed();
    const QString codigo = edCodigo->text().trimmed().toUpper();
    // 4
    if (chkProdRural->isChecked() && rg.isEmpty())
        throw EVeltrin(
            QStringLiteral("É necessário infomar a Inscrição Estadual para realizar este cadastro."));
    // 5
    if (edNome->text().trimmed().isEmpty()) {
        Foca(edNome);
        throw EVeltrin(QStringLiteral("Nome não pode ser deixado em branco !"));
    }
    // 6
    if (codigo != FCodAnt && !codigo.isEmpty()) {
        Table t(d.Db(), QStringLiteral("Cliente"), QStringLiteral("IFornecedorCodigoKey"));
        t.setReadFields(QStringLiteral("ID"));
        t.open();
        // The search uses the same normalized form that is written to CodigoKey further down. Two
        // codes that normalize to the same key are therefore the same code.
        const QString chave = NormalizaCodigo15(codigo);
        // Any row: a supplier's code is taken too.
        for (bool f : {false, true}) {
            t.setRange({Variant(f), Variant(chave)}, {Variant(f), Variant(chave)});
            if (!t.isEmpty()) {
                Foca(edCodigo);
                throw EVeltrin(QStringLiteral("Já existe outro cliente cadastrado com esse código"));
            }
        }
    }
    // 7
    if (br && d.NFAtivo() && !cpf.isEmpty()) {
        // An empty number does not get this far. Whether it may be missing is decided by
        // ValidaNFe, for callers that ask for that check.
        const QString dig = SoDigitos(cpf);
        if (chkPJuridica->isChecked() ? !CNPJValido(dig) : !CPFValido(dig)) {
            Foca(edCpf);
            throw EVeltrin(chkPJuridica->isChecked() ? QStringLiteral("O CNPJ informado é inválido!")
                                                     : QStringLiteral("O CPF informado é inválido!"));
        }
    }
    // 8
    if (chkIsentoIE->isVisibleTo(pnPrincipal) && !chkIsentoIE->isChecked() && SoDigitos(rg).isEmpty()) {
        // Reached by a Brazilian company that is not marked exempt and has no digit in the field.
        // Typing the word "ISENTO" there is refused too, since only the tick box declares the
        // exemption.
        Foca(edRg);
        throw EVeltrin(
            QStringLiteral("É necessário informar a Inscrição Estadual (IE) do cliente assinalar a opção "
                           "de Isento de IE"));
    }
    // 9
    if (rg != FRgAnt && !rg.isEmpty() && ExisteOutro(QStringLiteral("IFornecedorRG"), rg)) {
        Foca(edRg);
        throw EVeltrin(kJaExiste + u' ' + lbRg->text());
    }
    // 10: rural producers may share a CPF
    if (edCpf->isVisibleTo(pnPrincipal) && cpf != FCPFAnt && !cpf.isEmpty() && !chkProdRural->isChecked() &&
        ExisteOutro(QStringLiteral("IFornecedorCPF"), cpf)) {
        Foca(edCpf);
        throw EVeltrin(kJaExiste + u' ' + lbCpf->text());
    }
    // 12 before the row is opened: a refusal leaves nothing half-written
    if (FValidarNFe) ValidaNFe();
    // 11
    const QString usuario = d.UsuarioAtual();
    if (FNovo) {
        FTab->insert();
        FTab->field(QStringLiteral("IncluidoEm")).setDateTime(qz::DateTime::now());
        FTab->field(QStringLiteral("IncluidoPor")).setString(usuario);
    } else {
        // The row may have been changed or deleted since Prepara read it, so the cursor is
        // refreshed and the row is looked up again by its ID.
        FTab->refresh();
        if (!FTab->findKey({Variant(MT->field(QStringLiteral("ID")).asInt64())}))
            throw EVeltrin(QStringLiteral("Cliente não encontrado."));
        FTab->edit();
        FTab->field(QStringLiteral("AlteradoEm")).setDateTime(qz::DateTime::now());
        FTab->field(QStringLiteral("AlteradoPor")).setString(usuario);
    }
    try {
        // 13
        MT->edit();
        // The first address tab goes into the address columns of MT, from where the copy below
        // carries it to the customer's row.
        if (FEnd->Count() > 0) FEnd->GetEndereco(0)->DadosAtu.SaveToDataset(*MT);
        MT->post();
        // MT holds the values from when the form was loaded. The columns in kNaoCopiar are left
        // out so that a debt or points balance that changed in the meantime is not overwritten
        // with an old figure.
        TDados::CopiaCamposExceto(*MT, *FTab, kNaoCopiar);
        FTab->field(QStringLiteral("Codigo")).setString(codigo);
        // No code, no key: fifteen zeros would match every customer without one.
        FTab->field(QStringLiteral("CodigoKey"))
            .setString(codigo.isEmpty() ? QString() : NormalizaCodigo15(codigo));
        FTab->field(QStringLiteral("CPF_sodig")).setString(SoDigitos(cpf));
        FTab->field(QStringLiteral("Fornecedor")).setBool(false);
        // An identifier is created only for a new row that does not have one yet, so an existing
        // customer's UID is not replaced.
        if (FNovo && FTab->field(QStringLiteral("UID")).isNull())
            FTab->field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        FTab->post();
    } catch (...) {
        // FTab may still be in insert or edit state. Cancelling returns it to browsing, so that
        // the next attempt can start, and the exception then goes on to the caller.
        if (FTab->state() != Table::State::Browse) FTab->cancel();
        throw;
    }
    // The ID is read after the post, because the addresses and the caller need the number of the
    // stored row.
    const std::int64_t id = FTab->field(QStringLiteral("ID")).asInt64();
    // 14
    FEnd->Save(std::uint32_t(id));
    // 15
    TMetrics::Instance().FeatureUsed(QStringLiteral("feCli_cad"));
    // 16
    if (FTabOrigem) {
        // The caller's cursor is refreshed to show the saved values. It is moved only for a new
        // customer, whose row it could not have been on before.
        FTabOrigem->refresh();
        if (FNovo) FTabOrigem->locate(QStringLiteral("ID"), {Variant(id)});
    }
    FResultado = std::int32_t(id);
    return true;
}

void TFrmCadCli::MaximizaTelaPequena() {
    // On a 640-pixel-wide screen the form takes all of it.
    const QScreen *tela = screen();
    if (tela && tela->geometry().width() <= kLarguraTelaPequena)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// CadCliTeclasPainel asks this before passing a key on, so the list must name the same keys that
// Tecla handles. A key missing here would not work in the embedded form.
bool TFrmCadCli::TeclaDoForm(int aTecla) {
    return aTecla == Qt::Key_F2 || aTecla == Qt::Key_Escape || aTecla == Qt::Key_F4 || aTecla == Qt::Key_F9;
}

// Returns true for the form's keys even when nothing happens, as with F2 while saving is disabled,
// so that the key does not travel further.
bool TFrmCadCli::Tecla(int aTecla) {
    switch (aTecla) {
    case Qt::Key_F2:
        if (btnSalvar->isEnabled()) btnSalvar->click();
        return true;
    case Qt::Key_Escape:
        // Closed without refreshing the caller's cursor.
        Fecha();
        return true;
    case Qt::Key_F4:
        protegido([this] { FEnd->Novo(); });
        return true;
    case Qt::Key_F9:
        protegido([this] { FEnd->Editar(); });
        return true;
    default:
        return false;
    }
}

void TFrmCadCli::keyPressEvent(QKeyEvent *event) {
    // F2 and Esc reach the dialog's own key preview first.
    if ((event->key() == Qt::Key_F4 || event->key() == Qt::Key_F9) && Tecla(event->key())) return;
    BaseDialog::keyPressEvent(event);
}

// Watches the photo label and the text editors that CriaFicha made with its helper. A left click
// on the photo opens its menu at the pointer.
bool TFrmCadCli::eventFilter(QObject *watched, QEvent *event) {
    if (watched == imgFoto && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        pmFoto->popup(imgFoto->mapToGlobal(static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    }
    if (event->type() == QEvent::KeyPress && pcPaginas->currentWidget() == tsFicha) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier && watched == edNome) {
            edNome->selectAll();
            return true;
        }
        // Enter moves to the next field, with exceptions: from the CPF it opens the address
        // editor, and in the e-mail and the extra information it is swallowed and the focus stays.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == edCpf) {
                protegido([this] { FEnd->Editar(); });
                return true;
            }
            if (watched == edEmail || watched == edInfoExtra) return true;
            focusNextChild();
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// A null aTab means the shared customer cursor; either way the cursor must stand on the row to
// edit. With aPai the form is left open in the host and the answer is false at once, since nothing
// has been saved yet. The modal form answers true only after a save.
bool TFrmCadCli::Editar(Table *aTab, QWidget *aPai, bool aValidarNFe) {
    Table &tab = aTab ? *aTab : DadosClientes().Tab().tbCli;
    if (aPai) {
        // The host owns the form; its panel stays there until "Cancelar" or the host goes.
        auto *f = new TFrmCadCli(aPai);
        f->Embute(aPai);
        f->Prepara(tab, false, aValidarNFe);
        TMetrics::Instance().FeatureUsed(QStringLiteral("feCli_tela"));
        return false;
    }
    TFrmCadCli f;
    f.Prepara(tab, false, aValidarNFe);
    f.MaximizaTelaPequena();
    // The check is queued, so it runs inside the event loop of runModal, when the dialog is there
    // to show the message and to put the focus on the field at fault.
    if (aValidarNFe)
        QMetaObject::invokeMethod(
            &f, [&f] { protegido([&f] { f.ValidaNFe(); }); }, Qt::QueuedConnection);
    TMetrics::Instance().FeatureUsed(QStringLiteral("feCli_tela"));
    return f.runModal() && f.Resultado() > 0;
}

// Returns the ID of the new customer, or -1 when the dialog was cancelled. Embedded it also
// returns -1, because the form is still open at that point.
std::int32_t TFrmCadCli::Novo(Table *aTab, QWidget *aPai) {
    Table &tab = aTab ? *aTab : DadosClientes().Tab().tbCli;
    if (aPai) {
        auto *f = new TFrmCadCli(aPai);
        f->Embute(aPai);
        f->Prepara(tab, true, false);
        TMetrics::Instance().FeatureUsed(QStringLiteral("feCli_tela"));
        return -1;
    }
    TFrmCadCli f;
    f.Prepara(tab, true, false);
    f.MaximizaTelaPequena();
    TMetrics::Instance().FeatureUsed(QStringLiteral("feCli_tela"));
    if (!f.runModal()) return -1;
    return f.Resultado();
}
