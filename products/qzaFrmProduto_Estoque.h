#pragma once
// The minimum and maximum stock panel that drops down from the product editor's "Limites de Estoque" box.
#include <functional>

#include <QFrame>

class QLineEdit;
class QLabel;

class TFrmProd_Estoque : public QFrame {
    Q_OBJECT
public:
    // The largest limit either box keeps.
    static constexpr double LimiteMaximo = 999999999;

    explicit TFrmProd_Estoque(QWidget *AOwner = nullptr);

    // Sets both boxes without raising FOnChange.
    void InitData(double aMinimo, double aMaximo);
    // The box values, 0 when empty or not a number.
    double Minimo() const;
    double Maximo() const;
    void FocusFirst();

    // Every change of either value, except while InitData runs.
    std::function<void()> FOnChange;
    // Enter in the maximum: the owner moves on.
    std::function<void()> FOnFocusNext;
    // Esc: the owner closes its drop-down; F2: the owner saves.
    std::function<void()> FOnFechar;
    std::function<void()> FOnGravar;

    QLabel *lbAjuda;
    QLineEdit *edMin;
    QLineEdit *edMax;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Alterou(QLineEdit *aBox);

    bool Finiciando = false;
};
