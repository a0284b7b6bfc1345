#pragma once
// The number boxes of the editor's dialogs (quantity, price, discount, percent, other expenses): digits and
// one decimal separator ("," or ".") with at most a given number of decimals; letters and a second separator
// are never taken, and a minus sign is refused with a message, since none of these values may be negative.
#include <QLineEdit>

#include "platform/core/Currency.h"

class TCampoValor : public QLineEdit {
    Q_OBJECT
public:
    explicit TCampoValor(int aDecimais, QWidget *parent = nullptr);

    // The typed amount; an empty box is 0.
    qz::Currency Valor() const;
    // The typed number (quantities and percentages are doubles in the stored formats).
    double Numero() const;
    void SetValor(qz::Currency aValor);
    void SetNumero(double aValor);
    int Decimais() const { return FDecimais; }

    static QString MsgNegativo();
    // A read-only total of these dialogs: right-aligned, never focused.
    static QLineEdit *SoLeitura(QWidget *aParent);
    // The dialogs' "Salvar - F2" and "Cancelar" row; "Cancelar" closes the dialog without saving.
    static class QHBoxLayout *LinhaSalvarCancelar(class QDialog &aDialogo, class QPushButton *&aSalvar,
                                                  class QPushButton *&aCancelar);

signals:
    // The user changed the text (not the program).
    void Editado();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString Normalizado() const;
    int FDecimais;
};
