/*
 * Builds the dialog for a serial receipt printer and manages the one setting it stores itself: the
 * device each port number stands for on this computer. The chosen port gives the settings key, so
 * picking another port reloads the device box from the local settings. LeDispositivo fills that
 * box, AlterouDispositivo compares it with the stored text, and SalvaDispositivo checks and writes
 * it, each for the port chosen at that moment. Paper width, lines to skip and paper cut are only
 * held in their controls here; the code that opens the dialog has to read them.
 */
#include "printing/qzaFrmConfigRec_Serial.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/device/SerialLine.h"

namespace {

// The tables below fill these fields by position, so a new caption must go in the same place in
// the struct and in all three languages.
struct TextosSerial {
    const char *titulo, *porta, *dispositivo, *largura, *salto, *corta, *sim, *nao;
};

// The interface language's captions; Portuguese for any other.
const TextosSerial &textosSerial() {
    // The tables are static, so the reference returned stays valid after the call.
    static const TextosSerial pt{"Impressora Serial",
                                 "Porta Serial",
                                 "Dispositivo da porta neste computador",
                                 "Largura do papel (em caracteres)",
                                 "Linhas a saltar no fim do recibo",
                                 "Cortar a folha?",
                                 "Sim",
                                 "Não"};
    static const TextosSerial en{"Serial Printer",
                                 "Serial Port",
                                 "Device of the port on this computer",
                                 "Paper width (in characters)",
                                 "Lines to skip at the end of the receipt",
                                 "Cut the paper?",
                                 "Yes",
                                 "No"};
    static const TextosSerial es{"Impresora en serie",
                                 "Puerto de serie",
                                 "Dispositivo del puerto en esta computadora",
                                 "Ancho del papel (en carácteres)",
                                 "altar página al final del recibo",
                                 "Cortar la hoja?",
                                 "Si",
                                 "No"};
    if (EhLinguaEN()) return en;
    if (EhLinguaES()) return es;
    return pt;
}

// The captions hold accented UTF-8 text and need fromUtf8; the object names are plain ASCII, for
// which QLatin1String is enough.
QLabel *rotulo(const char *texto, const char *nome, QWidget *pai) {
    auto *l = new QLabel(QString::fromUtf8(texto), pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// The settings key of the chosen port: item "3" gives "COM3". Reading, comparing and storing all
// build the key here, so they cannot drift apart.
QString chavePorta(const QComboBox *aPorta) {
    return QStringLiteral("COM") + aPorta->currentText();
}

} // namespace

TFrmConfigRec_Serial::TFrmConfigRec_Serial(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmConfigRec_Serial"));
    const TextosSerial &t = textosSerial();
    setWindowTitle(QString::fromUtf8(t.titulo));

    auto *layout = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    lbRecPorta = rotulo(t.porta, "lbRecPorta", this);
    cbRecPorta = new QComboBox(this);
    cbRecPorta->setObjectName(QStringLiteral("cbRecPorta"));
    // The first item added to an empty list becomes the current one, so port 1 is chosen from the
    // start. The handler that reloads the device is connected only at the end of the constructor
    // and does not run for this.
    for (int i = 1; i <= 8; ++i)
        cbRecPorta->addItem(QString::number(i));
    lbDispositivo = rotulo(t.dispositivo, "lbDispositivo", this);
    cbDispositivo = new QComboBox(this);
    cbDispositivo->setObjectName(QStringLiteral("cbDispositivo"));
    // Editable, so that a device missing from the list can be typed, and so that setCurrentText
    // can show a stored path the list does not offer.
    cbDispositivo->setEditable(true);
    cbDispositivo->setMinimumContentsLength(24);
    lbRecLargura = rotulo(t.largura, "lbRecLargura", this);
    edRecLargura = new QSpinBox(this);
    edRecLargura->setObjectName(QStringLiteral("edRecLargura"));
    // The spin box clamps what is set from code too: a width of 300 would show as 255, and 0 as 1.
    edRecLargura->setRange(1, 255);
    edRecLargura->setValue(40);
    lbRecSalto = rotulo(t.salto, "lbRecSalto", this);
    edRecSalto = new QSpinBox(this);
    edRecSalto->setObjectName(QStringLiteral("edRecSalto"));
    edRecSalto->setRange(0, 99);
    lbCortaFolha = rotulo(t.corta, "lbCortaFolha", this);
    cbCortaFolha = new QComboBox(this);
    cbCortaFolha->setObjectName(QStringLiteral("cbCortaFolha"));
    // The order matters: CortaFolha and SetCortaFolha go by position, with "yes" at 0 and "no" at
    // 1, whatever the language.
    cbCortaFolha->addItem(QString::fromUtf8(t.sim));
    cbCortaFolha->addItem(QString::fromUtf8(t.nao));

    // One pair for each grid row, from top to bottom. The buddy link set in the loop ties each
    // label to its control.
    const std::pair<QLabel *, QWidget *> linhas[] = {{lbRecPorta, cbRecPorta},
                                                     {lbDispositivo, cbDispositivo},
                                                     {lbRecLargura, edRecLargura},
                                                     {lbRecSalto, edRecSalto},
                                                     {lbCortaFolha, cbCortaFolha}};
    int linha = 0;
    for (const auto &[l, c] : linhas) {
        l->setBuddy(c);
        c->setMinimumWidth(72);
        grade->addWidget(l, linha, 0);
        grade->addWidget(c, linha++, 1);
    }
    layout->addLayout(grade);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    // OK only closes the dialog with the accepted result; the device is not stored until
    // SalvaDispositivo is called.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Each port number has its own device.
    connect(cbRecPorta, &QComboBox::currentIndexChanged, this,
            [this] { cbDispositivo->setCurrentText(IniLocal().value(chavePorta(cbRecPorta)).trimmed()); });
}

void TFrmConfigRec_Serial::LeDispositivo() {
    // Clearing first keeps a second call from listing the devices twice. The stored text must be
    // set last, because filling the empty list selects its first device: a port with an empty
    // setting would otherwise appear to have that one.
    cbDispositivo->clear();
    cbDispositivo->addItems(qz::device::serialDevices());
    cbDispositivo->setCurrentText(IniLocal().value(chavePorta(cbRecPorta)).trimmed());
}

bool TFrmConfigRec_Serial::AlterouDispositivo() const {
    // Both sides are trimmed, so blanks around the path do not count as a change: " /dev/ttyS0"
    // equals "/dev/ttyS0".
    return cbDispositivo->currentText().trimmed() != IniLocal().value(chavePorta(cbRecPorta)).trimmed();
}

void TFrmConfigRec_Serial::SalvaDispositivo() {
    const QString disp = cbDispositivo->currentText().trimmed();
    // An empty text passes and clears the port's device. Otherwise "/dev/ttyUSB0" passes,
    // "ttyUSB0" fails for its start and "/dev/../tmp/x" fails for the "..". Only the text is
    // checked, not whether the device exists.
    if (!disp.isEmpty() && (!disp.startsWith(QStringLiteral("/dev/")) || disp.contains(QStringLiteral(".."))))
        throw EVeltrin(QStringLiteral("O dispositivo da porta serial COM%1 deve ser um caminho em /dev (por "
                                      "exemplo /dev/ttyUSB0): \"%2\" não serve.")
                           .arg(cbRecPorta->currentText(), disp));
    // Comes after the check, so an unsuitable text throws even when it equals the stored one. With
    // no change the settings file is not written.
    if (!AlterouDispositivo()) return;
    IniLocal().setValue(chavePorta(cbRecPorta), disp);
    // The mapping belongs to this computer: its local settings file, kept at once.
    SalvaIniLocal();
}

bool TFrmConfigRec_Serial::CortaFolha() const {
    // With no item chosen the index is -1, which reads as no cut.
    return cbCortaFolha->currentIndex() == 0;
}

void TFrmConfigRec_Serial::SetCortaFolha(bool aValor) {
    cbCortaFolha->setCurrentIndex(aValor ? 0 : 1);
}
