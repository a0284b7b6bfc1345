/*
 * Edits one NCM code with its description in a small modal form. Editar fills the fields, runs the
 * dialog and hands back trimmed values if something changed. The Ok button goes through Confirma,
 * which throws on bad input, so the dialog closes with a code of eight characters and a
 * description that is not empty.
 */
#include "purchases/qzaFrmNCM.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "shell/Protegido.h"

TFrmNCM::TFrmNCM(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmNCM"));
    setWindowTitle(QStringLiteral("NCM: Nomenclatura Comum do Mercosul"));
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(8);
    edCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edCodigo));
    edDescricao = new QLineEdit(this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setMaxLength(100);
    f->addRow(QStringLiteral("Código NCM"), edCodigo);
    f->addRow(QStringLiteral("Descrição"), edDescricao);
    l->addLayout(f);
    std::tie(btnOk, btnCancelar) = addConfirmRow(l, QStringLiteral("&Ok"), QStringLiteral("btnOk"));
    // textEdited is not emitted by setText, so the rewrite in capitals does not call this handler
    // again. setText moves the cursor to the end, hence the saved position: without it, typing in
    // the middle of the text would jump.
    connect(edDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = edDescricao->cursorPosition();
        edDescricao->setText(t.toUpper());
        edDescricao->setCursorPosition(pos);
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        protegido([this] {
            if (Confirma()) accept();
        });
    });
    resize(460, 130);
}

// Enter walks from the code to the description and on to the Ok button; with the focus elsewhere
// the base class handles it.
void TFrmNCM::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == edCodigo) {
            edDescricao->setFocus();
            return;
        }
        if (focusWidget() == edDescricao) {
            btnOk->setFocus();
            return;
        }
    }
    BaseDialog::keyPressEvent(event);
}

bool TFrmNCM::Confirma() {
    // The validator also accepts shorter input, such as "1234567", so the full length has to be
    // checked here.
    if (edCodigo->text().trimmed().size() != 8) {
        edCodigo->setFocus();
        throw EVeltrin(QStringLiteral("O código de NCM deve ter 8 dígitos"));
    }
    if (edDescricao->text().trimmed().isEmpty()) {
        edDescricao->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar uma descricao do NCM"));
    }
    return true;
}

bool TFrmNCM::Editar(QString &aCod, QString &aDescr, QWidget *AOwner) {
    TFrmNCM dlg(AOwner);
    dlg.edCodigo->setText(aCod.trimmed());
    dlg.edDescricao->setText(aDescr);
    dlg.edCodigo->setFocus();
    if (!dlg.runModal()) return false;
    const QString cod = dlg.edCodigo->text().trimmed();
    const QString descr = dlg.edDescricao->text().trimmed();
    // Confirming without a change counts as no edit. Outer spaces in the old description make no
    // difference, while an old code with outer spaces does count as changed and goes back trimmed.
    if (cod == aCod && descr == aDescr.trimmed()) return false;
    aCod = cod;
    aDescr = descr;
    return true;
}
