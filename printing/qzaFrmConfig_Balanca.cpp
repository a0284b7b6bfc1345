/*
 * Edits this terminal's options for a serial scale: Ler copies them into the controls, Alterou
 * compares the two, and Salvar writes the controls back through GravaOpcoesTerminal. Port, baud
 * rate and data bits travel as the text shown, while parity, stop bits and handshaking travel as
 * list positions, so the order of those three lists is part of what is stored. The model is kept
 * as both a code and a name. The check box only enables or disables the other rows; their values
 * are saved either way.
 */
#include "printing/qzaFrmConfig_Balanca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "printing/GravaOpcoesTerminal.h"
#include "printing/ModelosBalanca.h"
#include "printing/qzaConfigRecibo.h"

namespace {

QComboBox *lista(const char *nome, const QStringList &itens, QWidget *pai) {
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

// Shows a stored value as text; one the list does not offer is added, so that OK keeps it.
void mostraTexto(QComboBox *c, const QString &texto) {
    // A stored baud rate of 128000 is not in the list, so it is appended and selected; a second
    // call finds it and adds nothing.
    if (c->findText(texto) < 0) c->addItem(texto);
    c->setCurrentIndex(c->findText(texto));
}

void mostraIndice(QComboBox *c, int i) {
    // A position outside the list leaves the current choice alone. With the four handshaking
    // items, 0 to 3 are accepted, while -1 or 4 changes nothing; passing -1 on would blank the
    // box.
    if (i >= 0 && i < c->count()) c->setCurrentIndex(i);
}

} // namespace

TfrmConfig_Balanca::TfrmConfig_Balanca(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("frmConfig_Balanca"));
    setWindowTitle(QStringLiteral("Configurar Balança"));
    auto *grade = new QGridLayout(panPri);

    cbBalAtivo = new QCheckBox(QStringLiteral("Ativar comunicação direta com balança no caixa."), panPri);
    cbBalAtivo->setObjectName(QStringLiteral("cbBalAtivo"));
    QFont negrito = cbBalAtivo->font();
    negrito.setBold(true);
    cbBalAtivo->setFont(negrito);
    grade->addWidget(cbBalAtivo, 0, 0, 1, 2);

    QStringList portas;
    for (int i = 1; i <= 10; ++i)
        portas << QStringLiteral("COM%1").arg(i);
    cbModelo = lista("cbModelo", ModelosBalanca(), panPri);
    cbPorta = lista("cbPorta", portas, panPri);
    // Salvar and Alterou turn these texts into numbers with toInt, which gives 0 for anything that
    // is not a whole number, so the items must stay plain digits. The same holds for the data
    // bits.
    cbBaud = lista(
        "cbBaud",
        {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"},
        panPri);
    cbDataBits = lista("cbDataBits", {"5", "6", "7", "8"}, panPri);
    // Stored by position, here and in the next two lists: "even" is 2 and "s1,5" is 1. Inserting
    // or reordering items would change the meaning of values already stored.
    cbParity = lista("cbParity", {"none", "odd", "even", "mark", "space"}, panPri);
    cbStop = lista("cbStop", {"s1", "s1,5", "s2"}, panPri);
    cbHandShake = lista("cbHandShake", {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}, panPri);

    // The table holds the addresses of the label members, because the labels are created only in
    // the loop below; the combo boxes must already exist.
    const std::pair<QLabel **, std::pair<const char *, QComboBox *>> linhas[] = {
        {&lbModelo, {"Balança:", cbModelo}},
        {&lbPorta, {"Porta Serial:", cbPorta}},
        {&lbBaud, {"Baud Rate:", cbBaud}},
        {&lbDataBits, {"Data Bits:", cbDataBits}},
        {&lbParity, {"Parity:", cbParity}},
        {&lbStop, {"Stop Bits:", cbStop}},
        {&lbHandShake, {"Handshaking:", cbHandShake}}};
    int linha = 1;
    // The bare caption is kept as a property so that Renumera can number it afresh. The label's
    // name comes from its control: "cbBaud" loses two characters and becomes "lbBaud".
    for (const auto &[rotulo, controle] : linhas) {
        *rotulo = new QLabel(QString::fromUtf8(controle.first), panPri);
        (*rotulo)->setProperty("caption", (*rotulo)->text());
        (*rotulo)->setObjectName(QStringLiteral("lb") + controle.second->objectName().mid(2));
        (*rotulo)->setBuddy(controle.second);
        grade->addWidget(*rotulo, linha, 0);
        grade->addWidget(controle.second, linha++, 1);
    }
    connect(cbBalAtivo, &QCheckBox::toggled, this, [this] { AtualizaHabilitacao(); });
    // The toggled signal comes only on a change, so the starting state is applied by hand. This
    // and Renumera use the labels and must follow the loop.
    AtualizaHabilitacao();
    Renumera();
}

void TfrmConfig_Balanca::AtualizaHabilitacao() {
    HabilitaControles({lbModelo, cbModelo, lbPorta, cbPorta, lbBaud, cbBaud, lbDataBits, cbDataBits, lbParity,
                       cbParity, lbStop, cbStop, lbHandShake, cbHandShake},
                      cbBalAtivo->isChecked());
}

void TfrmConfig_Balanca::Renumera() {
    cbBalAtivo->setText(NumeraTexto(QStringLiteral("Ativar comunicação direta com balança no caixa."), 0));
    // The check box takes 0 and the seven labels 1 to 7, which matches the 8 that NumItens
    // reports. A new row must be added to both, and to AtualizaHabilitacao.
    int n = 1;
    for (QLabel *l : {lbModelo, lbPorta, lbBaud, lbDataBits, lbParity, lbStop, lbHandShake})
        l->setText(NumeraTexto(l->property("caption").toString(), n++));
}

void TfrmConfig_Balanca::Ler() {
    const TqzConfigRecibo &r = gRecibo();
    cbBalAtivo->setChecked(r.BalAtivo());
    // The list position is found from code and name together; Salvar stores both again from the
    // chosen item.
    mostraIndice(cbModelo, IndiceModeloBalanca(r.BalModelo(), r.BalNome()));
    mostraTexto(cbPorta, r.BalPorta());
    mostraTexto(cbBaud, QString::number(r.BalBaud()));
    mostraTexto(cbDataBits, QString::number(r.BalDataBits()));
    mostraIndice(cbParity, r.BalParity());
    mostraIndice(cbStop, r.BalStop());
    mostraIndice(cbHandShake, r.BalHandShake());
    // When the stored flag equals the box's present state, setChecked raises no signal, so the
    // rows are refreshed explicitly.
    AtualizaHabilitacao();
}

void TfrmConfig_Balanca::Salvar() {
    // All the fields are set inside one call, so they reach the terminal's options together.
    GravaOpcoesTerminal([this](TqzConfigRecibo &r) {
        r.SetBalAtivo(cbBalAtivo->isChecked());
        r.SetBalModelo(ModeloGravadoBalanca(cbModelo->currentIndex()));
        r.SetBalNome(cbModelo->currentText());
        r.SetBalPorta(cbPorta->currentText());
        r.SetBalBaud(cbBaud->currentText().toInt());
        r.SetBalDataBits(cbDataBits->currentText().toInt());
        r.SetBalParity(cbParity->currentIndex());
        r.SetBalStop(cbStop->currentIndex());
        r.SetBalHandShake(cbHandShake->currentIndex());
    });
}

bool TfrmConfig_Balanca::Alterou() {
    const TqzConfigRecibo &r = gRecibo();
    // Uses the same conversions as Salvar, field by field. A setting added to one must be added to
    // the other, or its change would go unnoticed.
    return r.BalAtivo() != cbBalAtivo->isChecked() ||
           r.BalModelo() != ModeloGravadoBalanca(cbModelo->currentIndex()) ||
           r.BalNome() != cbModelo->currentText() || r.BalPorta() != cbPorta->currentText() ||
           r.BalBaud() != cbBaud->currentText().toInt() ||
           r.BalDataBits() != cbDataBits->currentText().toInt() ||
           r.BalParity() != cbParity->currentIndex() || r.BalStop() != cbStop->currentIndex() ||
           r.BalHandShake() != cbHandShake->currentIndex();
}
