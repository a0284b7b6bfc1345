/*
 * Builds and runs the settings page for printing one type of receipt on this terminal: whether and
 * how it prints, on which printer, with which layout or paper format and which printer commands.
 * One set of controls serves the document types, and TipoDoc() selects the captions, the visible
 * rows and the settings read and written. Ler fills the controls from gRecibo(), each edit passes
 * through AtualizaEstado, which asks Alterou whether OK may be enabled, and Salvar writes
 * everything back. The serial options live in the child dialog fSerial, but are loaded, compared
 * and stored here with the rest.
 */
#include "printing/qzaFrmConfigRec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "platform/device/PrinterList.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaFrmConfigRec_Serial.h"
#include "shell/dmImagens.h"
#include "shell/qzaDocEdit.h"

namespace {

// The bare captions are kept apart because Renumera builds the numbered text from them on each
// call.
const QString TextoAutoPrint = QStringLiteral("Imprimir automaticamente");
const QString TextoImpressora = QStringLiteral("Impressora:");
const QString TextoModelo = QStringLiteral("Modelo (layout) do comprovante");
const QString TextoFormato = QStringLiteral("Formato:");
// The printer of the 32-pixel list.
constexpr int ImagemImpressora = 188;

// Types other than Pedido and PgDebito get the sale title. The debit title also depends on a
// global setting, so it is worked out when Prepara runs.
QString tituloPagina(std::uint8_t aTipo) {
    switch (aTipo) {
    case TipoDocRecibo::Pedido:
        return QStringLiteral("Imprimir PEDIDO");
    case TipoDocRecibo::PgDebito:
        return ConfigGlobal().DebitoCCAtivo() ? QStringLiteral("Imprimir comprovante da Conta do Cliente")
                                              : QStringLiteral("Imprimir comprovante de PAGAMENTO DE DÉBITO");
    default:
        return QStringLiteral("Imprimir comprovante de VENDA");
    }
}

// Underlines the radio while it is checked. Both radios must be passed after a change, so that the
// one just left loses its underline.
void sublinha(QRadioButton *rb) {
    QFont f = rb->font();
    f.setUnderline(rb->isChecked());
    rb->setFont(f);
}

} // namespace

// Building and preparing are separate steps: Prepara reads TipoDoc(), so the constructor of the
// concrete class calls it, once the object has its final type.
TFrmConfigRec_Venda::TFrmConfigRec_Venda(QWidget *AOwner) : TFrmConfigRec_Venda(AOwner, SemPreparo{}) {
    Prepara();
}

// Creates the controls common to the document types and uses nothing that depends on TipoDoc().
// The signals are connected only after the initial values are set, so no handler runs here before
// fSerial exists.
TFrmConfigRec_Venda::TFrmConfigRec_Venda(QWidget *AOwner, SemPreparo) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("FrmConfigRec"));
    setWindowTitle(QStringLiteral("Configurar Impressão"));

    auto *layout = new QHBoxLayout(panPri);
    auto *grade = new QGridLayout;
    // Column 0 is the indent: cbImprimir starts in it, and the options that depend on it start in
    // column 1. Column 2 takes the spare width.
    grade->setColumnMinimumWidth(0, 18);
    grade->setColumnStretch(2, 1);
    layout->addLayout(grade, 1);

    cbImprimir = new QCheckBox(QStringLiteral("Imprimir comprovante de"), panPri);
    cbImprimir->setObjectName(QStringLiteral("cbImprimir"));
    QFont negrito = cbImprimir->font();
    negrito.setBold(true);
    cbImprimir->setFont(negrito);
    grade->addWidget(cbImprimir, 0, 0, 1, 4);

    cbAutoPrint = new QCheckBox(TextoAutoPrint, panPri);
    cbAutoPrint->setObjectName(QStringLiteral("cbAutoPrint"));
    grade->addWidget(cbAutoPrint, 1, 1, 1, 3);

    lbImpressora = new QLabel(TextoImpressora, panPri);
    lbImpressora->setObjectName(QStringLiteral("lbImpressora"));
    cbImpressoras = new QComboBox(panPri);
    cbImpressoras->setObjectName(QStringLiteral("cbImpressoras"));
    cbImpressoras->setMinimumContentsLength(28);
    cbImpressoras->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbImpressora->setBuddy(cbImpressoras);
    // The serial port, the paper width, the lines before the cut and the cut itself have no other way in.
    btnConfig = new QPushButton(QStringLiteral("Configurar"), panPri);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    grade->addWidget(lbImpressora, 2, 1);
    grade->addWidget(cbImpressoras, 2, 2, 1, 2);

    lbModelo = new QLabel(TextoModelo, panPri);
    lbModelo->setObjectName(QStringLiteral("lbModelo"));
    edModelo = new TqzDocEdit(panPri);
    edModelo->setObjectName(QStringLiteral("edModelo"));
    lbModelo->setBuddy(edModelo);
    grade->addWidget(lbModelo, 3, 1, 1, 3);
    grade->addWidget(edModelo, 4, 1, 1, 3);

    lbFormato = new QLabel(TextoFormato, panPri);
    lbFormato->setObjectName(QStringLiteral("lbFormato"));
    // The two radios exclude each other because they share the parent panPri.
    rbBobina = new QRadioButton(QStringLiteral("Bobina"), panPri);
    rbBobina->setObjectName(QStringLiteral("rbBobina"));
    rbFolha = new QRadioButton(QStringLiteral("Folha"), panPri);
    rbFolha->setObjectName(QStringLiteral("rbFolha"));
    rbFolha->setChecked(true);
    auto *formatos = new QHBoxLayout;
    formatos->addWidget(rbBobina);
    formatos->addWidget(rbFolha);
    formatos->addStretch();
    grade->addWidget(lbFormato, 5, 1);
    grade->addLayout(formatos, 5, 2, 1, 2);

    lbPerfil = new QLabel(QStringLiteral("Comandos:"), panPri);
    lbPerfil->setObjectName(QStringLiteral("lbPerfil"));
    cbPerfil = new QComboBox(panPri);
    cbPerfil->setObjectName(QStringLiteral("cbPerfil"));
    // The profile travels as item data, which LePerfil searches and PerfilEscolhido casts back, so
    // the captions and their order can change freely.
    cbPerfil->addItem(QStringLiteral("Padrão"), int(TipoPerfil::Padrao));
    cbPerfil->addItem(QStringLiteral("ESC/POS"), int(TipoPerfil::EscPos));
    lbPerfil->setBuddy(cbPerfil);
    grade->addWidget(lbPerfil, 6, 1);
    cbPerfil->setToolTip(
        QStringLiteral("Os comandos que a impressora de texto recebe (inicialização, tabela de "
                       "caracteres, corte e gaveta): ESC/POS para impressoras de cupom."));
    auto *texto = new QHBoxLayout;
    texto->addWidget(cbPerfil);
    texto->addWidget(btnConfig);
    texto->addStretch();
    grade->addLayout(texto, 6, 2, 1, 2);

    Image1 = new QLabel(panPri);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setMinimumWidth(48);
    layout->addWidget(Image1, 0, Qt::AlignTop);

    // While Ler fills the controls, each of them would signal a change and be compared with
    // half-loaded values; the flag holds this back and Ler refreshes once at the end.
    const auto muda = [this] {
        if (!FPreenchendo) AtualizaEstado();
    };
    connect(cbImprimir, &QCheckBox::toggled, this, muda);
    connect(cbAutoPrint, &QCheckBox::toggled, this, muda);
    connect(rbBobina, &QRadioButton::toggled, this, muda);
    connect(rbFolha, &QRadioButton::toggled, this, muda);
    // The profile is loaded before the refresh, because Alterou compares it with the stored
    // profile of the printer now selected. In the other order, the old printer's profile would be
    // compared with the new printer.
    connect(cbImpressoras, &QComboBox::currentIndexChanged, this, [this, muda] {
        // Each printer has its own commands.
        if (!FPreenchendo) LePerfil();
        muda();
    });
    connect(cbPerfil, &QComboBox::currentIndexChanged, this, muda);
    edModelo->OnAlterou = [muda](TqzDocEdit *) { muda(); };
    connect(btnConfig, &QPushButton::clicked, this, [this] { AbreSerial(); });

    fSerial = new TFrmConfigRec_Serial(this);
}

// Shows either the layout row or the paper format row, never both, according to EditaFormato. Must
// run after the controls exist.
void TFrmConfigRec_Venda::Prepara() {
    FTitulo = tituloPagina(TipoDoc());
    cbImprimir->setText(FTitulo);
    const bool formato = EditaFormato();
    lbModelo->setVisible(!formato);
    edModelo->setVisible(!formato);
    lbFormato->setVisible(formato);
    rbBobina->setVisible(formato);
    rbFolha->setVisible(formato);
    edModelo->SetTipo(TipoDoc());
}

// Only the debit receipt, with the customer account setting on, is chosen by paper format instead
// of by layout.
bool TFrmConfigRec_Venda::EditaFormato() const {
    return TipoDoc() == TipoDocRecibo::PgDebito && ConfigGlobal().DebitoCCAtivo();
}

void TFrmConfigRec_Venda::showEvent(QShowEvent *event) {
    TFrmBaseOpcao::showEvent(event);
    Renumera();
    if (const TdmImagens *im = dmImagens())
        Image1->setPixmap(TdmImagens::Icone(im->im32, ImagemImpressora).pixmap(32, 32));
}

void TFrmConfigRec_Venda::Renumera() {
    TFrmBaseOpcao::Renumera();
    // From the plain captions, so that numbering again gives the same text.
    cbImprimir->setText(NumeraTexto(FTitulo, 0));
    cbAutoPrint->setText(NumeraTexto(TextoAutoPrint, 1));
    lbImpressora->setText(NumeraTexto(TextoImpressora, 2));
    lbModelo->setText(NumeraTexto(TextoModelo, 3));
    // Shares number 3 with lbModelo, since Prepara leaves only one of the two visible.
    lbFormato->setText(NumeraTexto(TextoFormato, 3));
}

// Loads the page from the stored settings. On an exception the flag is cleared first and the state
// refreshed before it is passed on; otherwise the page would ignore later edits.
void TFrmConfigRec_Venda::Ler() {
    const std::uint8_t t = TipoDoc();
    TqzConfigRecibo &r = gRecibo();
    FPreenchendo = true;
    try {
        cbImprimir->setChecked(r.Imprimir(t));
        cbAutoPrint->setChecked(r.ImpAuto(t));

        const int porta = fSerial->cbRecPorta->findText(QString::number(r.PortaSerial()));
        // A stored port that is not listed shows the first entry. Alterou then finds the texts
        // different, so the page counts as changed without any edit.
        fSerial->cbRecPorta->setCurrentIndex(porta < 0 ? 0 : porta);
        fSerial->LeDispositivo();
        fSerial->SetCortaFolha(r.CortarPapel());
        fSerial->edRecLargura->setValue(r.LarguraBobina());
        fSerial->edRecSalto->setValue(r.SaltoFimRecibo());

        edModelo->SetIDDoc(r.Modelo(t));

        cbImpressoras->clear();
        cbImpressoras->addItems(qz::device::printerNames());
        // The serial printer is offered only when the local setting is S, in either case and with
        // blanks around it ignored.
        if (IniLocal()
                .value(QStringLiteral("outrasimp"))
                .trimmed()
                .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            cbImpressoras->addItem(ImpressoraSerialNome());
        // The print system compares names without case, so does the list.
        const int impressora = cbImpressoras->findText(r.Impressora(t), Qt::MatchFixedString);
        // A printer no longer installed falls back to the first one listed, which Alterou reports
        // as a change because it compares the names.
        cbImpressoras->setCurrentIndex(impressora < 0 ? 0 : impressora);

        // Called directly because the handler of cbImpressoras is held back during filling; it
        // needs the printer already selected.
        LePerfil();
        if (EditaFormato()) (r.RelCXBobina() ? rbBobina : rbFolha)->setChecked(true);
    } catch (...) {
        FPreenchendo = false;
        AtualizaEstado();
        throw;
    }
    FPreenchendo = false;
    AtualizaEstado();
}

// Enables OK only for an administrator with something changed, and greys out the options when
// printing is off. A standard exception is logged and goes no further, and fOnAlterou is still
// called afterwards.
void TFrmConfigRec_Venda::AtualizaEstado() {
    try {
        btnOk->setEnabled(Alterou() && UsuarioAdmin());
        const bool imprime = cbImprimir->isChecked();
        cbAutoPrint->setEnabled(imprime);
        cbImpressoras->setEnabled(imprime);
        HabilitaControles(
            {lbImpressora, edModelo, lbModelo, lbFormato, rbBobina, rbFolha, btnConfig, lbPerfil, cbPerfil},
            cbImpressoras->isEnabled());
        sublinha(rbBobina);
        sublinha(rbFolha);
    } catch (const std::exception &e) {
        LogDebugObj(this, QStringLiteral("AtualizaEstado - Exception: ") + QString::fromUtf8(e.what()));
    }
    if (fOnAlterou) fOnAlterou(this);
}

// Compares each control with the stored value, not with what was first shown, so an edit undone by
// hand counts as no change. The paper format counts only where it can be edited.
bool TFrmConfigRec_Venda::Alterou() {
    const std::uint8_t t = TipoDoc();
    const TqzConfigRecibo &r = gRecibo();
    if (r.Imprimir(t) != cbImprimir->isChecked()) return true;
    if (r.ImpAuto(t) != cbAutoPrint->isChecked()) return true;
    if (QString::number(r.PortaSerial()) != fSerial->cbRecPorta->currentText()) return true;
    if (r.CortarPapel() != fSerial->CortaFolha()) return true;
    if (r.Impressora(t) != cbImpressoras->currentText()) return true;
    if (r.LarguraBobina() != fSerial->edRecLargura->value()) return true;
    if (r.SaltoFimRecibo() != fSerial->edRecSalto->value()) return true;
    if (fSerial->AlterouDispositivo()) return true;
    if (r.Modelo(t) != edModelo->IDDoc()) return true;
    if (PerfilEscolhido() != TPerfilImpressora::PerfilDe(cbImpressoras->currentText())) return true;
    return EditaFormato() && r.RelCXBobina() != rbBobina->isChecked();
}

// Validates first, then stores the device, the receipt options and last the printer profile.
// Failures are thrown as EVeltrin with a message for the user.
void TFrmConfigRec_Venda::Salvar() {
    const std::uint8_t t = TipoDoc();
    // A missing layout matters only when printing is on and the page edits a layout.
    if (cbImprimir->isChecked() && EditaModelo() && edModelo->IDDoc().isEmpty()) {
        edModelo->setFocus();
        throw EVeltrin(QStringLiteral("É necessário selecionar um modelo/layout de impressão"));
    }
    // Checked first: a device that cannot be a port leaves everything as it was.
    fSerial->SalvaDispositivo();
    TqzConfigRecibo &r = gRecibo();
    // Taken before the first setter, so that a failed Save can restore the whole set.
    const QString antes = r.text();
    if (EditaFormato()) r.SetRelCXBobina(rbBobina->isChecked());
    r.SetImprimir(t, cbImprimir->isChecked());
    r.SetImpAuto(t, cbAutoPrint->isChecked());
    r.SetModelo(t, edModelo->IDDoc());
    r.SetImpressora(t, cbImpressoras->currentText());
    // Limited before the cast to eight bits: 300 becomes 255, where the cast alone would give 44.
    // Text that is not a number gives 0.
    r.SetPortaSerial(std::uint8_t(qBound(0, fSerial->cbRecPorta->currentText().toInt(), 255)));
    r.SetCortarPapel(fSerial->CortaFolha());
    r.SetLarguraBobina(fSerial->edRecLargura->value());
    r.SetSaltoFimRecibo(fSerial->edRecSalto->value());
    if (!r.Save()) {
        // Memory keeps what the terminal's row keeps, so that OK tries again.
        r.setText(antes);
        throw EVeltrin(QStringLiteral("Não foi possível gravar as opções de impressão deste terminal."));
    }
    const QString impressora = cbImpressoras->currentText();
    // A printer whose own commands were edited in the file keeps them while its profile stays.
    if (!impressora.isEmpty() && PerfilEscolhido() != TPerfilImpressora::PerfilDe(impressora))
        TPerfilImpressora::GravaPerfil(impressora, PerfilEscolhido());
}

// A profile that is not in the list leaves the box without a selection, because findData then
// returns -1.
void TFrmConfigRec_Venda::LePerfil() {
    cbPerfil->setCurrentIndex(
        cbPerfil->findData(int(TPerfilImpressora::PerfilDe(cbImpressoras->currentText()))));
}

TipoPerfil TFrmConfigRec_Venda::PerfilEscolhido() const {
    return TipoPerfil(cbPerfil->currentData().toInt());
}

void TFrmConfigRec_Venda::DisableColorStyleFocused() {
    for (QCheckBox *cb : {cbImprimir, cbAutoPrint})
        cb->setStyleSheet(QStringLiteral("QCheckBox:focus { background-color: palette(button); }"));
}

// The match respects case: "Generic / Text Only" counts, "GENERIC" does not.
bool TFrmConfigRec_Venda::GenericPrinter() const {
    return cbImpressoras->currentText().contains(QLatin1String("Generic"), Qt::CaseSensitive);
}

// The dialog's fields are part of what Alterou compares, so the state is refreshed after it
// closes, however it was closed. The receipt options edited there are stored only by Salvar.
void TFrmConfigRec_Venda::AbreSerial() {
    fSerial->runModal();
    AtualizaEstado();
}

// Skips the base's own preparation and runs it here, so that it happens once and with this page's
// type.
TFrmConfigRec_Pedido::TFrmConfigRec_Pedido(QWidget *AOwner) : TFrmConfigRec_Venda(AOwner, SemPreparo{}) {
    Prepara();
}

TFrmConfigRec_PgDebito::TFrmConfigRec_PgDebito(QWidget *AOwner) : TFrmConfigRec_Venda(AOwner, SemPreparo{}) {
    Prepara();
}
