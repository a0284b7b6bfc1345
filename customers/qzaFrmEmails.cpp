/*
 * Shows a list of e-mail addresses in a read-only box, already selected so that one copy command
 * takes them all. Junta builds such a list from raw customer fields; Mostrar displays whatever
 * text it is given.
 */
#include "customers/qzaFrmEmails.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TFrmEmails::TFrmEmails(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEmails"));
    setWindowTitle(QStringLiteral("Lista de e-mails dos clientes"));
    resize(520, 320);
    auto *lay = new QVBoxLayout(this);
    mmEmails = new QPlainTextEdit(this);
    mmEmails->setObjectName(QStringLiteral("mmEmails"));
    mmEmails->setReadOnly(true);
    lay->addWidget(mmEmails);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    lay->addWidget(btnOk, 0, Qt::AlignRight);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmEmails::Mostrar(const QString &aEmails) {
    TFrmEmails f;
    f.mmEmails->setPlainText(aEmails);
    f.mmEmails->selectAll();
    f.runModal();
}

QString TFrmEmails::Junta(const QStringList &aCampos) {
    static const QRegularExpression linhas(QStringLiteral("[\r\n]+"));
    static const QRegularExpression fim(QStringLiteral("[,;\\s]+$"));
    QStringList out;
    for (const QString &campo : aCampos)
        for (QString s : campo.split(linhas, Qt::SkipEmptyParts)) {
            // The pattern also takes blanks between the separators, so "a ; ," becomes "a". A line
            // made only of separators ends up empty and is skipped, which keeps "; ; " out of the
            // result.
            s = s.trimmed().remove(fim);
            if (!s.isEmpty()) out << s;
        }
    return out.join(QStringLiteral("; "));
}
