/*
 * Page for the cash report's contents, printer, paper format and font size. Its values come from
 * two shared objects, ConfigGlobal for contents and font size and gRecibo for printer, format and
 * serial settings, while the serial fields live in the child dialog fSerial. Ler fills both the
 * page and that dialog, Salvar validates and stores, and Alterou compares everything with what is
 * stored. FPreenchendo marks the time when Ler is changing controls, so that their signals do not
 * count as edits by the user.
 */
#include "customers/qzaFrmConfigImp_Caixa.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/device/PrinterList.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfigRec_Serial.h"

namespace {

// The order is part of the stored format: entry i belongs to character i of EmailConteudo, so
// moving an entry would give its saved mark to another one. The seven entries also match the 7
// used for the list height and in Alterou.
const char *const kConteudoCaixa[] = {"Movimentação de Estoque",    "Produtos com estoque abaixo do mínimo",
                                      "Transações com Desconto",    "Transações Canceladas",
                                      "Transações com Observações", "Todas Transações",
                                      "Vendas por Categoria"};

} // namespace

TFrmConfigImp_Caixa::TFrmConfigImp_Caixa(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigImp_Caixa"));
    setWindowTitle(QStringLiteral("Relatório de Caixa"));
    auto *l = new QVBoxLayout(panConteudo);
    l->setContentsMargins(0, 0, 0, 0);
    lbEmailConteudo = new QLabel(QStringLiteral("O que deve constar no relatório de caixa:"), panConteudo);
    edEmailConteudo = new QListWidget(panConteudo);
    edEmailConteudo->setObjectName(QStringLiteral("edEmailConteudo"));
    for (const char *item : kConteudoCaixa) {
        auto *i = new QListWidgetItem(QString::fromUtf8(item), edEmailConteudo);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    edEmailConteudo->setMinimumHeight(7 * edEmailConteudo->fontMetrics().height() + 12);
    // The list can be changed by an administrator only; the check is made once, when the page is
    // built.
    const bool admin = UsuarioAdmin();
    lbEmailConteudo->setEnabled(admin);
    edEmailConteudo->setEnabled(admin);
    lbImpressoras = new QLabel(QStringLiteral("Impressora"), panConteudo);
    cbImpressoras = new QComboBox(panConteudo);
    cbImpressoras->setObjectName(QStringLiteral("cbImpressoras"));
    lbFormato = new QLabel(QStringLiteral("Formato:"), panConteudo);
    rbBobina = new QRadioButton(QStringLiteral("Bobina"), panConteudo);
    rbBobina->setObjectName(QStringLiteral("rbBobina"));
    rbFolha = new QRadioButton(QStringLiteral("Folha"), panConteudo);
    rbFolha->setObjectName(QStringLiteral("rbFolha"));
    auto *formato = new QHBoxLayout;
    formato->addWidget(lbFormato);
    formato->addWidget(rbBobina);
    formato->addWidget(rbFolha);
    formato->addStretch();
    panFonte = new QWidget(panConteudo);
    auto *fonte = new QHBoxLayout(panFonte);
    fonte->setContentsMargins(0, 0, 0, 0);
    lbFonte = new QLabel(QStringLiteral("Tamanho da Fonte:"), panFonte);
    edFonte = new QSpinBox(panFonte);
    edFonte->setObjectName(QStringLiteral("edFonte"));
    // Out-of-range sizes are refused on save with their own message, not clamped while typed.
    edFonte->setRange(0, 99);
    // Ler does not fill this box, so its starting value is loaded here.
    edFonte->setValue(ConfigGlobal().TamFonte);
    lbFonte->setBuddy(edFonte);
    fonte->addWidget(lbFonte);
    fonte->addWidget(edFonte);
    fonte->addStretch();
    btnConfigurar = new QPushButton(QStringLiteral("Configurar"), panConteudo);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnConfigurar->hide();
    // Created with the page and kept hidden, because Ler, Salvar and Alterou use its fields even
    // when the dialog is never opened.
    fSerial = new TFrmConfigRec_Serial(this);
    fSerial->hide();
    l->addWidget(lbEmailConteudo);
    l->addWidget(edEmailConteudo);
    l->addWidget(lbImpressoras);
    l->addWidget(cbImpressoras);
    l->addLayout(formato);
    l->addWidget(panFonte);
    l->addWidget(btnConfigurar);
    // One connection is enough: the two buttons exclude each other, so choosing rbFolha also
    // toggles rbBobina.
    connect(rbBobina, &QRadioButton::toggled, this, [this] { formatoMudou(); });
    connect(cbImpressoras, &QComboBox::currentIndexChanged, this, [this] {
        if (!FPreenchendo) btnOk->setEnabled(true);
    });
    connect(btnConfigurar, &QPushButton::clicked, this, [this] { fSerial->runModal(); });
}

// Shows the font size for the Bobina format only and underlines the chosen format. RefreshSize
// comes last, since hiding or showing the font row changes the space the page needs.
void TFrmConfigImp_Caixa::formatoMudou() {
    panFonte->setVisible(rbBobina->isChecked());
    for (QRadioButton *rb : {rbBobina, rbFolha}) {
        QFont f = rb->font();
        f.setUnderline(rb->isChecked());
        rb->setFont(f);
    }
    if (!FPreenchendo) btnOk->setEnabled(true);
    RefreshSize();
}

// One character per row in list order, 1 for checked: with only the first and third rows checked
// the result is 1010000.
QString TFrmConfigImp_Caixa::Conteudo() const {
    QString s;
    for (int i = 0; i < edEmailConteudo->count(); ++i)
        s += edEmailConteudo->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    return s;
}

void TFrmConfigImp_Caixa::Ler() {
    TqzConfigRecibo &r = gRecibo();
    // Filling the combo box and checking a button emit the same signals as a user's edit; the flag
    // stops them from enabling OK.
    FPreenchendo = true;
    // findText gives -1 for a port that is not listed, and the first entry is then selected.
    const int porta = fSerial->cbRecPorta->findText(QString::number(r.PortaSerial()));
    fSerial->cbRecPorta->setCurrentIndex(porta < 0 ? 0 : porta);
    fSerial->LeDispositivo();
    fSerial->SetCortaFolha(r.CortarPapel());
    fSerial->edRecLargura->setValue(r.LarguraBobina());
    fSerial->edRecSalto->setValue(r.SaltoFimRecibo());
    // A stored string shorter than the list leaves the remaining rows unchecked, so an empty one
    // clears them all.
    const QString conteudo = ConfigGlobal().EmailConteudo;
    for (int i = 0; i < edEmailConteudo->count(); ++i)
        edEmailConteudo->item(i)->setCheckState(
            (i < conteudo.size() && conteudo.at(i) == u'1') ? Qt::Checked : Qt::Unchecked);
    (r.RelCXBobina() ? rbBobina : rbFolha)->setChecked(true);
    cbImpressoras->clear();
    cbImpressoras->addItems(qz::device::printerNames());
    cbImpressoras->addItem(ImpressoraSerialNome());
    // MatchFixedString ignores case, as the comparison in Alterou does. A stored printer that is
    // no longer listed falls back to the first entry, which Alterou then reports as a change.
    const int impressora =
        cbImpressoras->findText(r.Impressora(TipoDocRecibo::RelCaixa), Qt::MatchFixedString);
    cbImpressoras->setCurrentIndex(impressora < 0 ? 0 : impressora);
    FPreenchendo = false;
    // Called directly because setChecked emits nothing when the button was already in that state.
    // It enables OK, so the administrator check has to come after it.
    formatoMudou();
    btnOk->setEnabled(UsuarioAdmin());
}

void TFrmConfigImp_Caixa::Salvar() {
    // Checked before anything is stored, so a refused size leaves every setting as it was.
    if (edFonte->value() < 8) {
        edFonte->setFocus();
        throw EVeltrin(QStringLiteral("O tamanho da fonte não pode ser menor que 8"));
    }
    if (edFonte->value() > 14) {
        edFonte->setFocus();
        throw EVeltrin(QStringLiteral("O tamanho da fonte não pode ser maior que 14"));
    }
    fSerial->SalvaDispositivo();
    ConfigGlobal().EmailConteudo = Conteudo();
    TqzConfigRecibo &r = gRecibo();
    // Snapshot of the receipt settings before the setters below; if Save fails, setText puts it
    // back, so gRecibo does not keep values that were not written.
    const QString antes = r.text();
    r.SetRelCXBobina(rbBobina->isChecked());
    r.SetImpressora(TipoDocRecibo::RelCaixa, cbImpressoras->currentText());
    bool porta = false;
    // Text that is not a number gives port 0, and numbers are limited to 0 to 255 before the cast
    // to one byte: 300 becomes 255.
    const int n = fSerial->cbRecPorta->currentText().toInt(&porta);
    r.SetPortaSerial(std::uint8_t(porta ? qBound(0, n, 255) : 0));
    r.SetCortarPapel(fSerial->CortaFolha());
    r.SetLarguraBobina(fSerial->edRecLargura->value());
    r.SetSaltoFimRecibo(fSerial->edRecSalto->value());
    // The checks above leave 8 to 14, so the cast loses nothing.
    ConfigGlobal().TamFonte = std::uint8_t(edFonte->value());
    if (!r.Save()) {
        r.setText(antes);
        throw EVeltrin(QStringLiteral("Não foi possível gravar as opções de impressão deste terminal."));
    }
}

// The stored contents are cut or padded with zeros to seven characters first, so a short 101
// compares as 1010000, just as Ler shows it, and is not taken for an edit.
bool TFrmConfigImp_Caixa::Alterou() {
    const TqzConfigRecibo &r = gRecibo();
    return QString::number(r.PortaSerial()) != fSerial->cbRecPorta->currentText() ||
           r.CortarPapel() != fSerial->CortaFolha() ||
           Conteudo() != ConfigGlobal().EmailConteudo.left(7).leftJustified(7, u'0') ||
           r.Impressora(TipoDocRecibo::RelCaixa).compare(cbImpressoras->currentText(), Qt::CaseInsensitive) !=
               0 ||
           r.LarguraBobina() != fSerial->edRecLargura->value() ||
           r.SaltoFimRecibo() != fSerial->edRecSalto->value() || r.RelCXBobina() != rbBobina->isChecked() ||
           // A font size changed alone is a change too, or OK would drop it.
           edFonte->value() != ConfigGlobal().TamFonte || fSerial->AlterouDispositivo();
}

// The font size has the last number, so hiding its row for the Folha format leaves no gap in the
// numbering.
void TFrmConfigImp_Caixa::Renumera() {
    NumeraLabel(lbEmailConteudo, 0);
    NumeraLabel(lbImpressoras, 1);
    NumeraLabel(lbFormato, 2);
    NumeraLabel(lbFonte, 3);
}
