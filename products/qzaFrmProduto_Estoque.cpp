/*
 * Builds a framed panel with a help text and two line edits for a minimum and a maximum stock
 * limit. The box texts are the only copy of the values: InitData writes them, Minimo and Maximo
 * parse them back on each call, and Alterou caps what the user types before telling the owner. Key
 * presses in either box pass through eventFilter first, which turns some of them into owner
 * callbacks that may be left unset.
 */
#include "products/qzaFrmProduto_Estoque.h"

#include <algorithm>

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"

namespace {

// A comma marks the dots as thousands separators: "1.234,5" becomes "1234.5". Without a comma the
// dot is the decimal separator, so "1.5" stays 1.5.
double limiteDoTexto(const QString &aTexto) {
    QString t = aTexto.trimmed();
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    return LeFloatPonto(t).value_or(0);
}

QString textoDoLimite(double aValor) {
    // Zero becomes an empty box, where the placeholder shows 0. Otherwise trailing zeros go, along
    // with a dot left bare: 10 gives 10.00000 and then 10, 2.5 gives 2.50000 and then 2.5.
    return aValor == 0
               ? QString()
               : QString::number(aValor, 'f', 5).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

TFrmProd_Estoque::TFrmProd_Estoque(QWidget *AOwner) : QFrame(AOwner) {
    setObjectName(QStringLiteral("FrmProd_Estoque"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    auto *layout = new QVBoxLayout(this);
    lbAjuda = new QLabel(
        QStringLiteral(
            "Ao definir um Estoque Mínimo, é possível identificar os produtos que precisam de reposição "
            "quando eles estiverem com o estoque abaixo do estabelecido. Já o Estoque Máximo fornecerá "
            "quantidade a ser comprada para que o estoque fique dentro do limite máximo definido. "
            "\n\nExemplo: se um produto tem o mínimo definido como 10 e o máximo como 50, quando o "
            "estoque estiver com 5, o sistema vai recomendar a reposição de 45. "),
        this);
    lbAjuda->setWordWrap(true);
    lbAjuda->setMaximumWidth(420);
    layout->addWidget(lbAjuda);
    auto *form = new QFormLayout;
    // Digits, one decimal separator and up to 5 decimals (an exponent too, which the cap then meets).
    auto *validador = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]{0,5})?([eE][0-9]{0,3})?")), this);
    const auto caixa = [&](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setValidator(validador);
        e->setAlignment(Qt::AlignRight);
        e->setPlaceholderText(QStringLiteral("0"));
        e->installEventFilter(this);
        // textEdited fires for user edits and not for setText, so the text Alterou writes back
        // does not call it again.
        connect(e, &QLineEdit::textEdited, this, [this, e] { Alterou(e); });
        return e;
    };
    edMin = caixa("edMin");
    edMax = caixa("edMax");
    form->addRow(QStringLiteral("Estoque Mínimo"), edMin);
    form->addRow(QStringLiteral("Estoque Máximo"), edMax);
    layout->addLayout(form);
}

void TFrmProd_Estoque::InitData(double aMinimo, double aMaximo) {
    Finiciando = true;
    edMin->setText(textoDoLimite(std::min(aMinimo, LimiteMaximo)));
    edMax->setText(textoDoLimite(std::min(aMaximo, LimiteMaximo)));
    Finiciando = false;
}

double TFrmProd_Estoque::Minimo() const {
    return limiteDoTexto(edMin->text());
}

double TFrmProd_Estoque::Maximo() const {
    return limiteDoTexto(edMax->text());
}

void TFrmProd_Estoque::FocusFirst() {
    edMin->setFocus();
    edMin->selectAll();
}

void TFrmProd_Estoque::Alterou(QLineEdit *aBox) {
    // This text must stay equal to LimiteMaximo; typing 1234567890 leaves 999999999. The cap comes
    // before FOnChange so that the owner reads the capped value.
    if (limiteDoTexto(aBox->text()) > LimiteMaximo) aBox->setText(QStringLiteral("999999999"));
    if (!Finiciando && FOnChange) FOnChange();
}

bool TFrmProd_Estoque::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || (watched != edMin && watched != edMax))
        return QFrame::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
        if (FOnFechar) FOnFechar();
        // Returning true keeps the key from the box and the panel's parents, even when no callback
        // is set.
        return true;
    case Qt::Key_F2:
        if (FOnGravar) FOnGravar();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == edMin) {
            edMax->setFocus();
            edMax->selectAll();
        } else if (FOnFocusNext) {
            FOnFocusNext();
        }
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}
