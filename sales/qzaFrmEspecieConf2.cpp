/*
 * Edits one payment kind in a modal dialog and saves it. editar shows the caller's item, keeping
 * only a pointer to it, so the item must outlive the dialog. Nothing is written to the item until
 * Salvar has passed its checks; it then copies every widget into the item, sends it through
 * TDados, accepts the dialog and reloads the payment means. An error thrown on the way is shown by
 * the button's handler, and if it comes before the accept the dialog stays open.
 */
#include "sales/qzaFrmEspecieConf2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzEspecie.h"
#include "sales/TiposPagNFE.h"
#include "sales/ValorDigitado.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/dmImgEsp.h"

namespace {
// The rate, a percentage kept as money is; two decimals with the program's separator.
QString TextoTaxa(qz::Currency aTaxa) {
    // toString writes a point, which is swapped for the configured separator: 2.5 reads 2,50 where
    // that is a comma.
    QString s = aTaxa.toString(2);
    return s.replace(QLatin1Char('.'), qz::programFormat().decimalSeparator);
}
} // namespace

TfrmEspecieConf2::TfrmEspecieConf2(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TfrmEspecieConf2"));
    setWindowTitle(QStringLiteral("Configurações do Meio de Pagamento"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbImg = new QComboBox(this);
    cbImg->setObjectName(QStringLiteral("cbImg"));
    cbImg->setIconSize(QSize(48, 48));
    // The image number is kept as item data, and it is this number, not the text, that Mostra
    // looks up and Salvar stores.
    if (TdmImgEsp *imgs = dmImgEsp())
        for (int i = 0; i < imgs->imgs48.count(); ++i)
            cbImg->addItem(QIcon(imgs->imgs48.image(i)), QString::number(i), i);
    // With no images loaded the list still gets entry 0, so there is a current entry to show and
    // to save.
    if (cbImg->count() == 0) cbImg->addItem(QStringLiteral("0"), 0);
    form->addRow(QStringLiteral("Ícone"), cbImg);
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    form->addRow(QStringLiteral("Nome"), edNome);
    cbTPag = new QComboBox(this);
    cbTPag->setObjectName(QStringLiteral("cbTPag"));
    cbTPag->addItems(TextosTipoPagNFE());
    form->addRow(QStringLiteral("Forma de pagamento. correspondente na emissão da NF"), cbTPag);
    edDias = new QSpinBox(this);
    edDias->setObjectName(QStringLiteral("edDias"));
    edDias->setRange(0, 999);
    form->addRow(QStringLiteral("Dias para Receber"), edDias);
    edTaxa = new QLineEdit(this);
    edTaxa->setObjectName(QStringLiteral("edTaxa"));
    form->addRow(QStringLiteral("Taxa de Retenção (%)"), edTaxa);
    layout->addLayout(form);
    // Each call also adds its box to the layout, so the order of the calls below is the order on
    // screen.
    auto caixa = [this, layout](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        layout->addWidget(c);
        return c;
    };
    cbTroco = caixa("cbTroco", QStringLiteral("Pode voltar Troco?"));
    cbCred = caixa("cbCred", QStringLiteral("Pode deixar troco como crédito em conta?"));
    cbTEF = caixa("cbTEF", QStringLiteral("Transação Eletrônica de Fundos (TEF)"));
    cbVarios = caixa("cbVarios", QStringLiteral("Permite mais de um meio de pagamento"));
    cbInativo = caixa("cbInativo", QStringLiteral("Inativar o meio de pagamento"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnSalvar);
    // The exception is caught here because it must not pass out of a slot into Qt's event loop.
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        try {
            Salvar();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("Salvar"), e);
        }
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(edTaxa, &QLineEdit::editingFinished, this, [this] { AjustaTaxa(); });
}

bool TfrmEspecieConf2::editar(TqzEspecie &Item, bool aPodeInativar) {
    TfrmEspecieConf2 dlg;
    dlg.Mostra(Item, aPodeInativar);
    return dlg.runModal();
}

void TfrmEspecieConf2::Mostra(TqzEspecie &Item, bool aPodeInativar) {
    FItem = &Item;
    const int img = cbImg->findData(int(Item.Img()));
    // An image number that is not in the list falls back to the first entry; saving would then
    // store that entry's number.
    cbImg->setCurrentIndex(img < 0 ? 0 : img);
    edNome->setText(Item.Nome());
    // A new kind's code is 0, which is position 0 of the picker.
    cbTPag->setCurrentIndex(Item.ID() != 0 ? PosicaoTipoPagNFE(Item.TipoPagNFE())
                                           : std::min(int(Item.TipoPagNFE()), NumTiposPagNFE - 1));
    cbTroco->setChecked(Item.PermiteTroco());
    cbCred->setChecked(Item.PermiteCred());
    cbTEF->setChecked(Item.UtilizaTEF());
    cbVarios->setChecked(Item.PermiteVarios());
    cbInativo->setChecked(Item.Inativo());
    // A disabled box still shows the item's state, and Salvar writes that same state back.
    cbInativo->setEnabled(aPodeInativar);
    edDias->setValue(Item.DiasRec());
    edTaxa->setText(TextoTaxa(Item.TaxaDesc()));
}

// Reads the typed text as a value and writes it back in the standard form, so the user sees the
// rate as it was understood.
void TfrmEspecieConf2::AjustaTaxa() {
    edTaxa->setText(TextoTaxa(LeValorDigitado(edTaxa->text())));
}

void TfrmEspecieConf2::Salvar() {
    // A name made only of spaces counts as missing; the name is stored trimmed as well.
    if (edNome->text().trimmed().isEmpty()) {
        edNome->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar um nome para a forma de pagamento"));
    }
    if (cbTPag->currentIndex() < 0) {
        cbTPag->setFocus();
        throw EVeltrin(QStringLiteral(
            "É necessário definir a forma de pagamento correspodentes para emissão de documento fiscal."));
    }
    // The connection is the last check before the first setter, so a refusal up to here leaves the
    // caller's item as it was.
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor para salvar as opções"));
    TqzEspecie &e = *FItem;
    // The fiscal code and the kind's type both come from this one list position, so the two cannot
    // disagree.
    const std::uint8_t codigo = CodigoTipoPagNFE(cbTPag->currentIndex());
    e.SetImg(cbImg->currentData().toInt());
    e.SetNome(edNome->text().trimmed());
    e.SetPermiteTroco(cbTroco->isChecked());
    e.SetPermiteCred(cbCred->isChecked());
    e.SetTipoPagNFE(codigo);
    e.SetTipo(TipoEspecieDoCodigo(codigo));
    e.SetDiasRec(std::uint16_t(edDias->value()));
    // Parsed from the box itself, so the result does not depend on AjustaTaxa having run first.
    e.SetTaxaDesc(LeValorDigitado(edTaxa->text()));
    e.SetUtilizaTEF(cbTEF->isChecked());
    e.SetPermiteVarios(cbVarios->isChecked());
    e.SetInativo(cbInativo->isChecked());
    e.LimpaCache();
    // An ID of 0 marks a kind not stored yet, and the second argument is then true.
    d->CM().SalvaAlteracoesObj(e, e.ID() == 0);
    accept();
    // Runs after the accept, so an error while reloading is reported but the dialog has already
    // closed as saved.
    d->loadMeiosPagto();
}
