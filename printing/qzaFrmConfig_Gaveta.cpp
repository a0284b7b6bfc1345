/*
 * Edits this terminal's cash drawer options: the permission to open it without a sale, the printer
 * it is connected to and the opening command. Ler fills the controls from gRecibo(), Alterou
 * compares them with it, and Salvar checks them and writes them through GravaOpcoesTerminal.
 * Printer and command are required only while the permission is ticked, which is also when their
 * controls are enabled. The printer is stored by name, so the page can keep one that is not
 * installed at present.
 */
#include "printing/qzaFrmConfig_Gaveta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/device/PrinterList.h"
#include "printing/GravaOpcoesTerminal.h"
#include "printing/qzaConfigRecibo.h"

namespace {

// Ler and Alterou both read the printer here; Salvar writes it under the same key, so the two
// literals must stay equal.
QString impressoraGaveta() {
    return gRecibo().value(QStringLiteral("imp_gaveta"));
}

} // namespace

TFrmConfig_Gaveta::TFrmConfig_Gaveta(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("FrmConfig_Gaveta"));
    setWindowTitle(QStringLiteral("Abertura da gaveta de dinheiro"));
    auto *layout = new QVBoxLayout(panPri);

    cbMostrarGaveta =
        new QCheckBox(QStringLiteral("Permitir abertura da gaveta de dinheiro sem realizar venda."), panPri);
    cbMostrarGaveta->setObjectName(QStringLiteral("cbMostrarGaveta"));
    // The font is copied, changed and set back, so that only the weight differs from the widget's
    // own font.
    QFont negrito = cbMostrarGaveta->font();
    negrito.setBold(true);
    cbMostrarGaveta->setFont(negrito);
    layout->addWidget(cbMostrarGaveta);

    lbExplicacao =
        new QLabel(QStringLiteral("A gaveta de dinheiro ligada à impressora de recibos abre quando a "
                                  "impressora recebe o comando de abertura."),
                   panPri);
    lbExplicacao->setObjectName(QStringLiteral("lbExplicacao"));
    lbExplicacao->setWordWrap(true);
    layout->addWidget(lbExplicacao);

    lbImpressora = new QLabel(QStringLiteral("Impressora onde a gaveta está conectada:"), panPri);
    lbImpressora->setObjectName(QStringLiteral("lbImpressora"));
    cbImpressoras = new QComboBox(panPri);
    cbImpressoras->setObjectName(QStringLiteral("cbImpressoras"));
    cbImpressoras->setMinimumContentsLength(28);
    lbImpressora->setBuddy(cbImpressoras);
    layout->addWidget(lbImpressora);
    layout->addWidget(cbImpressoras);

    lbComando = new QLabel(QStringLiteral("Comando para abrir a gaveta:"), panPri);
    lbComando->setObjectName(QStringLiteral("lbComando"));
    edComando = new QLineEdit(panPri);
    edComando->setObjectName(QStringLiteral("edComando"));
    lbComando->setBuddy(edComando);
    layout->addWidget(lbComando);
    layout->addWidget(edComando);

    lbObs = new QLabel(
        QStringLiteral("ALT + F11 abre a gaveta de dinheiro. Algumas impressoras avançam um pouco o "
                       "papel cada vez que a gaveta é aberta."),
        panPri);
    lbObs->setObjectName(QStringLiteral("lbObs"));
    lbObs->setWordWrap(true);
    layout->addWidget(lbObs);

    connect(cbMostrarGaveta, &QCheckBox::toggled, this, [this] { AtualizaHabilitacao(); });
    // Applies the starting state, since toggled is raised only when the box changes.
    AtualizaHabilitacao();
    Renumera();
}

void TFrmConfig_Gaveta::AtualizaHabilitacao() {
    // The two explanatory labels are left out, so they stay readable while the option is off.
    HabilitaControles({lbImpressora, cbImpressoras, lbComando, edComando}, cbMostrarGaveta->isChecked());
}

void TFrmConfig_Gaveta::Renumera() {
    // Each text is built again from its bare caption, so repeated calls do not pile up numbers.
    // The positions 0 to 2 match the 3 that NumItens reports.
    cbMostrarGaveta->setText(
        NumeraTexto(QStringLiteral("Permitir abertura da gaveta de dinheiro sem realizar venda."), 0));
    lbImpressora->setText(NumeraTexto(QStringLiteral("Impressora onde a gaveta está conectada:"), 1));
    lbComando->setText(NumeraTexto(QStringLiteral("Comando para abrir a gaveta:"), 2));
}

void TFrmConfig_Gaveta::Ler() {
    const QString salva = impressoraGaveta();
    // The list is rebuilt at each read, so it follows the printers installed now and does not
    // repeat names.
    cbImpressoras->clear();
    cbImpressoras->addItems(qz::device::printerNames());
    // A printer that is not installed now stays chosen, so that OK does not lose it.
    if (!salva.isEmpty() && cbImpressoras->findText(salva) < 0) cbImpressoras->addItem(salva);
    // Filling the empty list selects its first printer, so the choice is always set explicitly.
    // With nothing stored, -1 leaves the box blank: the current text is then empty like the stored
    // one, and Alterou sees no change.
    cbImpressoras->setCurrentIndex(salva.isEmpty() ? -1 : cbImpressoras->findText(salva));
    cbMostrarGaveta->setChecked(gRecibo().MostrarGaveta());
    edComando->setText(gRecibo().CmdAbreGaveta());
    // Needed when setChecked did not change the box and so raised no signal.
    AtualizaHabilitacao();
}

void TFrmConfig_Gaveta::Salvar() {
    // Both checks come before the write, so a refusal leaves the stored options as they were. With
    // the box unticked, an empty printer or command is accepted and saved.
    if (cbMostrarGaveta->isChecked()) {
        if (cbImpressoras->currentText().trimmed().isEmpty()) {
            // The focus moves before the throw, since nothing after it would run; the user lands
            // on the field to fill in.
            cbImpressoras->setFocus();
            throw EVeltrin(QStringLiteral("É necessário informar a impressora onde a gaveta está conectada"));
        }
        // A command of blanks alone counts as empty. The trimming serves this test only.
        if (edComando->text().trimmed().isEmpty()) {
            edComando->setFocus();
            throw EVeltrin(QStringLiteral(
                "É necessário informar o comando a ser enviado para a impressora para que ela faça a "
                "abertura "
                "da gaveta. Faça contato com a Pellum para saber qual é o comando correto para seu modelo de "
                "impressora."));
        }
    }
    // Printer and command are stored as they stand in the controls, so blanks around the command
    // are kept.
    GravaOpcoesTerminal([this](TqzConfigRecibo &r) {
        r.SetMostrarGaveta(cbMostrarGaveta->isChecked());
        r.setValue(QStringLiteral("imp_gaveta"), cbImpressoras->currentText());
        r.SetCmdAbreGaveta(edComando->text());
    });
}

bool TFrmConfig_Gaveta::Alterou() {
    // Compares the untrimmed texts, just as Salvar stores them: one added blank at the end of the
    // command counts as a change.
    return cbMostrarGaveta->isChecked() != gRecibo().MostrarGaveta() ||
           cbImpressoras->currentText() != impressoraGaveta() ||
           edComando->text() != gRecibo().CmdAbreGaveta();
}
