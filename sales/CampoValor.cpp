/*
 * Edits a non-negative number as text and converts it both ways. What the user types passes the
 * key handler and then the validator; reading goes through Normalizado, which accepts either
 * separator, and writing uses the program's own decimal separator. Writing drops the sign, because
 * the box can't hold one.
 */
#include "sales/CampoValor.h"

#include <algorithm>
#include <cmath>

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "objects/FormatSettings.h"
#include "objects/qzErros.h"
#include "platform/core/Decimal.h"
#include "shell/MostraExcecao.h"

TCampoValor::TCampoValor(int aDecimais, QWidget *parent) : QLineEdit(parent), FDecimais(aDecimais) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With two decimals the pattern takes "12,5" and "12." but not "12,345". The whole part stops
    // at twelve digits and every part may be empty, so the user can clear the box or start with
    // the separator.
    const QString padrao = aDecimais > 0 ? QStringLiteral("^[0-9]{0,12}([.,][0-9]{0,%1})?$").arg(aDecimais)
                                         : QStringLiteral("^[0-9]{0,12}$");
    setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), this));
    // textEdited, unlike textChanged, is not emitted by setText, so SetValor and SetNumero can be
    // called from an Editado handler without a loop.
    connect(this, &QLineEdit::textEdited, this, [this] { emit Editado(); });
}

QString TCampoValor::MsgNegativo() {
    return QStringLiteral("Este campo não permite que seja aplicado valor negativo.");
}

QLineEdit *TCampoValor::SoLeitura(QWidget *aParent) {
    auto *e = new QLineEdit(aParent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QHBoxLayout *TCampoValor::LinhaSalvarCancelar(QDialog &aDialogo, QPushButton *&aSalvar,
                                              QPushButton *&aCancelar) {
    aSalvar = new QPushButton(QStringLiteral("Salvar - F2"), &aDialogo);
    aSalvar->setObjectName(QStringLiteral("btnSalvar"));
    aCancelar = new QPushButton(QStringLiteral("Cancelar"), &aDialogo);
    aCancelar->setObjectName(QStringLiteral("btnCancelar"));
    QObject::connect(aCancelar, &QPushButton::clicked, &aDialogo, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(aSalvar);
    botoes->addWidget(aCancelar);
    return botoes;
}

void TCampoValor::keyPressEvent(QKeyEvent *event) {
    // The validator would drop the minus without a word, so the key is caught before it gets
    // there. A pasted minus does not come as this key and is left to the validator.
    if (event->key() == Qt::Key_Minus || event->text() == QLatin1String("-")) {
        MostraExcecao(this, QStringLiteral("TCampoValor"), EVeltrin(MsgNegativo()));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCampoValor::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(1, this, [this] { selectAll(); });
}

// Gives text with a dot and digits on both sides of it: ",5" becomes "0.5", "12," becomes "12",
// and a lone "," becomes ".", then "0.", then "0".
QString TCampoValor::Normalizado() const {
    QString t = text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

qz::Currency TCampoValor::Valor() const {
    // Text that can't be converted counts as zero and raises no error.
    return qz::Currency::tryFromString(Normalizado()).value_or(qz::Currency());
}

double TCampoValor::Numero() const {
    bool ok = false;
    const double v = Normalizado().toDouble(&ok);
    return ok ? v : 0;
}

void TCampoValor::SetValor(qz::Currency aValor) {
    // The currency's decimals at least, and every stored decimal the box takes, so that reading the text
    // back gives the same amount.
    const int minimo = std::clamp(qz::programFormat().currencyDecimals, 0, FDecimais);
    QString t = aValor.abs().toString(std::min(FDecimais, 4));
    if (const int ponto = int(t.indexOf(QLatin1Char('.'))); ponto >= 0) {
        while (t.endsWith(QLatin1Char('0')) && t.size() - ponto - 1 > minimo)
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), qz::programFormat().decimalSeparator);
    setText(t);
}

void TCampoValor::SetNumero(double aValor) {
    QString t = QString::number(std::fabs(aValor), 'f', FDecimais);
    // Without this test a box of no decimals would lose real zeros, turning "100" into "1". With
    // three decimals 2.5 goes from "2.500" to "2.5", and 3 from "3.000" to "3".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), qz::programFormat().decimalSeparator);
    setText(t);
}
