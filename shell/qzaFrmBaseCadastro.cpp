/*
 * Builds the frame of a record dialog, a button bar above the empty panPri that descendants fill,
 * and runs the save sequence. The save calls the descendant's PostaEdicoes, Validar and Salvar in
 * turn, and the dialog is accepted only when all three return. Cancelling goes straight to reject
 * and calls none of them.
 */
#include "shell/qzaFrmBaseCadastro.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/MostraExcecao.h"

TFrmBaseCadastro::TFrmBaseCadastro(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmBaseCadastro"));
    setSwallowEnter(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    panBarra = new QWidget(this);
    panBarra->setObjectName(QStringLiteral("BarMgrBar1"));
    auto *barra = new QHBoxLayout(panBarra);
    cmGravar = new QToolButton(panBarra);
    cmGravar->setObjectName(QStringLiteral("cmGravar"));
    cmGravar->setText(QStringLiteral("&Salvar - F2"));
    cmGravar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmGravar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmCancelar = new QToolButton(panBarra);
    cmCancelar->setObjectName(QStringLiteral("cmCancelar"));
    cmCancelar->setText(QStringLiteral("&Cancelar"));
    cmCancelar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    barra->addWidget(cmGravar);
    barra->addWidget(cmCancelar);
    barra->addStretch();
    layout->addWidget(panBarra);

    panPri = new QWidget(this);
    panPri->setObjectName(QStringLiteral("panPri"));
    // The focused editor stands out in the system's hot-light colour.
    panPri->setStyleSheet(QStringLiteral("QLineEdit:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus "
                                         "{ border: 1px solid palette(link); background: white; color: "
                                         "palette(link); }"));
    // The stretch of 1 gives panPri the spare height, so the bar keeps its own.
    layout->addWidget(panPri, 1);

    setConfirmButton(cmGravar);
    connect(cmGravar, &QToolButton::clicked, this, [this] { cmGravarClick(); });
    connect(cmCancelar, &QToolButton::clicked, this, [this] { reject(); });
}

TFrmBaseCadastro::~TFrmBaseCadastro() = default;

void TFrmBaseCadastro::cmGravarClick() {
    try {
        // Must come first: Validar and Salvar look at the record, which until now may lack what
        // was last typed in the controls.
        PostaEdicoes();
        Validar();
        Salvar();
    } catch (const std::exception &e) {
        // Returning without accept keeps the dialog and its contents, so the user can correct the
        // value and save again.
        MostraExcecao(this, QStringLiteral("cmGravar"), e);
        return;
    }
    accept();
}
