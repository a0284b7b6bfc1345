#pragma once
// How a stored transaction was paid, read-only: the totals, the credit used, each payment line, change,
// credit kept and debt, one line each, and the button that edits the payment.
#include <functional>

#include <QColor>
#include <QString>
#include <QWidget>

#include "platform/core/Currency.h"

class QPushButton;
class QVBoxLayout;
class TqzPagEspecies;

class TFramePagamento : public QWidget {
    Q_OBJECT
public:
    explicit TFramePagamento(QWidget *AOwner = nullptr);

    void Load(const TqzPagEspecies &aPagEsp, qz::Currency aTotal, qz::Currency aDesconto,
              qz::Currency aTax_Incluir, qz::Currency aFrete, qz::Currency aTroco, qz::Currency aCredUsado,
              qz::Currency aCreditado, qz::Currency aDebitado, bool aVq);
    void Clear();
    void Add(const QString &aPrompt, qz::Currency aValor, const QColor &aCorFonte, const QColor &aCor,
             int aHeight, bool aTraco, bool aBold);

    // The edit button was clicked.
    std::function<void(QObject *Sender)> FOnClicouPagamento;

    QWidget *panValores;
    QPushButton *btnEditar = nullptr;

private:
    QVBoxLayout *FLinhas;
};
