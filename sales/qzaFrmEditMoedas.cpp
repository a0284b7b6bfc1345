/*
 * Edits one money value and its description in a small modal dialog. editar fills both fields,
 * runs the dialog and reads them back on acceptance; in between, finishing the value field
 * rewrites the description from it.
 */
#include "sales/qzaFrmEditMoedas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "sales/ValorDigitado.h"

namespace {
// The value as plain number text: the program's decimal separator, no trailing zeros.
QString TextoNumero(qz::Currency v) {
    // The point from toString becomes the program's separator: with a comma, "0.5" turns into
    // "0,5".
    QString s = v.toString();
    return s.replace(QLatin1Char('.'), qz::programFormat().decimalSeparator);
}
} // namespace

TfrmEditMoedas::TfrmEditMoedas(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TfrmEditMoedas"));
    setWindowTitle(QStringLiteral("Editor de Moedas"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edValor = new QLineEdit(this);
    edValor->setObjectName(QStringLiteral("edValor"));
    edDescricao = new QLineEdit(this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    form->addRow(QStringLiteral("Valor"), edValor);
    form->addRow(QStringLiteral("Descrição"), edDescricao);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    // Leaving the value field or pressing Enter in it replaces the description with the value as
    // parsed and formatted again, so a text of one's own has to be typed after the value. setText
    // does not emit editingFinished, and the description that editar loads therefore survives the
    // opening.
    connect(edValor, &QLineEdit::editingFinished, this,
            [this] { edDescricao->setText(TextoNumero(LeValorDigitado(edValor->text()))); });
}

bool TfrmEditMoedas::editar(qz::Currency &aValor, QString &aDescricao) {
    TfrmEditMoedas dlg;
    dlg.edValor->setText(TextoNumero(aValor));
    dlg.edDescricao->setText(aDescricao);
    // On cancel both arguments keep their old content. On acceptance the value is parsed from the
    // field's text once more, not taken from the description.
    if (!dlg.runModal()) return false;
    aValor = LeValorDigitado(dlg.edValor->text());
    aDescricao = dlg.edDescricao->text();
    return true;
}
