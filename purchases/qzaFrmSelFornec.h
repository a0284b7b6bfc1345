#pragma once
// "Fornecedor": the report parameter dialog where the statistics screen lets the user choose one supplier
// by name.
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QPushButton;

class TfrmSelFornec : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmSelFornec(QWidget *parent = nullptr);

    // Shows the dialog. Cancelled: aFornecedor 0, false. Confirmed: the first supplier of the typed name
    // (0 when the box is empty or no supplier has that name), true.
    static bool obtemDados(std::int32_t &aFornecedor, QWidget *parent = nullptr);

    QComboBox *cbFornecedor;
    QPushButton *btnOk, *btnCancelar;
};
