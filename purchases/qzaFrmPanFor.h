#pragma once
// One line of a product's supplier list: the supplier (chosen through the supplier picker), its code for the
// product, the "(Principal)" marker and, while the line has the focus, "Tornar Principal" and delete.
#include <cstdint>
#include <functional>

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmPanFor : public QFrame {
    Q_OBJECT
public:
    explicit TFrmPanFor(QWidget *parent = nullptr);

    void Load(std::int32_t aFor, const QString &aRef);
    void Clear() { Load(0, {}); }
    // The picker from the pool; raises EVeltrin without right 64 or for a supplier another line holds.
    void Pesquisar();
    void Update();
    bool Valido() const { return FFor > 0; }
    bool IsFocused() const;
    void Habilitar(bool aEnabled);
    // The line takes the supplier: its name shows, OnChangeFornecedor hears the old and new ID.
    void SetFornecedor(std::int32_t aFor);

    std::int32_t Fornecedor() const { return FFor; }
    QString Ref() const;

    std::function<void()> OnFocusNext;
    std::function<void(std::int32_t &aFornecedor, int &aQuant)> OnFornecedorPadrao;
    std::function<void(TFrmPanFor &aPan)> OnSetPadrao;
    std::function<void(std::int32_t aOld, std::int32_t aNew)> OnChangeFornecedor;
    std::function<bool(TFrmPanFor &aPan, std::int32_t aNewFor)> FornecedorRepetido;
    // The delete button, once the right was checked: the list removes the line.
    std::function<void(TFrmPanFor &aPan)> OnApagar;

    QLabel *lblFornecedor, *lblRef, *lblPrincipal;
    QLineEdit *edFor, *edRef;
    QPushButton *btnPesquisar, *btnTornarPrincipal, *btnApagar;

protected:
    bool eventFilter(QObject *aObj, QEvent *aEvento) override;

private:
    std::int32_t FFor = 0;
    std::uint32_t FForA = 0;
    QString FRefA;
};
