/*
 * Asks at which label of the sheet printing starts and who gets labels, then tells the caller
 * which of three ways the dialog was left. "Imprimir" and "Editar Formato" both accept the dialog,
 * so each stores its own code in FResultado first. Editar runs the dialog and returns that code,
 * or rFechar after a rejection. The code here only collects the choice; it prints nothing.
 */
#include "customers/qzaFrmImpEtqCli.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "customers/EtiquetasCliente.h"

TFrmImpEtqCli::TFrmImpEtqCli(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmImpEtqCli"));
    setWindowTitle(QStringLiteral("Imprimir Etiqueta para Clientes"));
    auto *lay = new QVBoxLayout(this);
    lbNome = new QLabel(this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    lay->addWidget(lbNome);
    auto *form = new QFormLayout;
    edInicio = new QSpinBox(this);
    edInicio->setObjectName(QStringLiteral("edInicio"));
    // A position on one sheet of the built-in template; the box refuses 0 and anything beyond the sheet.
    edInicio->setRange(1, TEtiquetasCliente::PorFolha);
    form->addRow(QStringLiteral("Etiqueta inicial"), edInicio);
    lay->addLayout(form);
    rbCliente = new QRadioButton(QStringLiteral("Imprimir apenas para o cliente"), this);
    rbCliente->setObjectName(QStringLiteral("rbCliente"));
    rbTodos = new QRadioButton(QStringLiteral("Imprimir para todos clientes"), this);
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    lay->addWidget(rbCliente);
    lay->addWidget(rbTodos);
    auto *botoes = new QHBoxLayout;
    btnFormato = new QPushButton(QStringLiteral("Editar Formato de Impressão"), this);
    btnFormato->setObjectName(QStringLiteral("btnFormato"));
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setDefault(true);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnFormato);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);
    setConfirmButton(btnImprimir);
    // The code is stored before accept(), because Editar reads FResultado as soon as the modal run
    // ends.
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        FResultado = rImprimir;
        accept();
    });
    connect(btnFormato, &QPushButton::clicked, this, [this] {
        FResultado = rEditarFormato;
        accept();
    });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmImpEtqCli::Editar(const QString &aNome, int &AInicio, bool &ATodos) {
    TFrmImpEtqCli f;
    f.lbNome->setText(aNome);
    // The range set in the constructor already applies here, so an AInicio of 0 is shown as 1.
    f.edInicio->setValue(AInicio);
    (ATodos ? f.rbTodos : f.rbCliente)->setChecked(true);
    const bool ok = f.runModal();
    AInicio = f.edInicio->value();
    // The two radio buttons share a parent and exclude each other, so reading one of them settles
    // the choice.
    ATodos = f.rbTodos->isChecked();
    // FResultado starts as rFechar, so an acceptance that came through neither action button also
    // counts as closing.
    return ok ? f.FResultado : rFechar;
}
