/*
 * Lets the user pick the quote templates for printing and for e-mail, and the number of printed
 * copies. The constructor fills the widgets from the object that gRecibo returns, and
 * cmSalvarClick writes them back to that same object and saves it. Editar is the modal entry point
 * and decides whether the red notice is shown.
 */
#include "sales/qzaFrmConfig_Orcamento.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/Protegido.h"
#include "shell/qzaDocEdit.h"

namespace {

// Both pickers are set to the quote document type here, before mostraModelo gives them a stored
// template ID.
TqzDocEdit *pickerOrc(const char *nome, QWidget *pai) {
    auto *e = new TqzDocEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->SetTipo(TipoDocRecibo::Orcamento);
    e->setMinimumWidth(320);
    return e;
}

// A stored template that cannot be read leaves the picker empty for the user to choose.
void mostraModelo(TqzDocEdit *e, const QString &aID) {
    try {
        e->SetIDDoc(aID);
    } catch (const std::exception &) {
        e->SetIDDoc(QString());
    }
}

} // namespace

TFrmConfig_Orcamento::TFrmConfig_Orcamento(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmConfig_Orcamento"));
    setWindowTitle(QStringLiteral("Configurar envio/impressão do orçamento"));
    auto *layout = new QVBoxLayout(this);
    lbErro =
        new QLabel(QStringLiteral("É necessário escolher o modelo/layout do documento de orçamento a ser "
                                  "enviado por e-mail ou impresso."),
                   this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setWordWrap(true);
    lbErro->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    // Hidden by default; Editar makes it visible when aErro is set, before the dialog runs.
    lbErro->hide();
    layout->addWidget(lbErro);

    auto *impressao = new QGroupBox(QStringLiteral("Impressão do Orçamento"), this);
    auto *fi = new QFormLayout(impressao);
    edModelo = pickerOrc("edModelo", impressao);
    fi->addRow(QStringLiteral("Modelo / Layout"), edModelo);
    edCopias = new QSpinBox(impressao);
    edCopias->setObjectName(QStringLiteral("edCopias"));
    edCopias->setRange(1, 99);
    fi->addRow(QStringLiteral("Cópias"), edCopias);
    layout->addWidget(impressao);

    auto *email = new QGroupBox(QStringLiteral("Envio do Orçamento por E-mail"), this);
    auto *fe = new QFormLayout(email);
    edModeloEmail = pickerOrc("edModeloEmail", email);
    fe->addRow(QStringLiteral("Modelo / Layout"), edModeloEmail);
    layout->addWidget(email);

    auto *botoes = new QHBoxLayout;
    cmSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), this);
    cmSalvar->setObjectName(QStringLiteral("cmSalvar"));
    cmSalvar->setDefault(true);
    cmCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmCancelar->setObjectName(QStringLiteral("cmCancelar"));
    botoes->addStretch();
    botoes->addWidget(cmSalvar);
    botoes->addWidget(cmCancelar);
    layout->addLayout(botoes);
    setConfirmButton(cmSalvar);
    // cmSalvarClick reports bad input by throwing, and an exception must not leave a Qt slot, so
    // the call runs inside protegido.
    connect(cmSalvar, &QPushButton::clicked, this, [this] { protegido([this] { cmSalvarClick(); }); });
    connect(cmCancelar, &QPushButton::clicked, this, &QDialog::reject);

    TqzConfigRecibo &rec = gRecibo();
    // A stored count of 0 is raised to 1, and the spin box's own range caps larger ones: 150 would
    // show as 99. The cast to int gives std::max two arguments of one type.
    edCopias->setValue(std::max(1, int(rec.Copias(TipoDocRecibo::Orcamento))));
    mostraModelo(edModelo, rec.Modelo(TipoDocRecibo::Orcamento));
    mostraModelo(edModeloEmail, rec.ModeloEmailOrc());
}

bool TFrmConfig_Orcamento::Editar(bool aErro, QWidget *AOwner) {
    TFrmConfig_Orcamento f(AOwner);
    f.lbErro->setVisible(aErro);
    return f.runModal();
}

// Both templates are checked before anything is written, so a missing one leaves the stored
// options as they were. The printing template is looked at first; the first empty picker gets the
// focus and ends the method with an exception.
void TFrmConfig_Orcamento::cmSalvarClick() {
    for (TqzDocEdit *e : {edModelo, edModeloEmail})
        if (e->IDDoc().isEmpty()) {
            e->setFocus();
            throw EVeltrin(QStringLiteral("É necessário selecionar um modelo / layout"));
        }
    TqzConfigRecibo &rec = gRecibo();
    // The spin box holds 1 to 99, so the value fits in std::uint8_t without loss.
    rec.SetCopias(TipoDocRecibo::Orcamento, std::uint8_t(edCopias->value()));
    rec.SetModelo(TipoDocRecibo::Orcamento, edModelo->IDDoc());
    rec.SetModeloEmailOrc(edModeloEmail->IDDoc());
    if (!rec.Save())
        throw EVeltrin(QStringLiteral("Não foi possível gravar as opções de impressão deste terminal"));
    // Reached only when Save succeeded; a failure throws above and the dialog is not accepted.
    accept();
}
