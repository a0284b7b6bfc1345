#pragma once
// "Selecione um Fornecedor": the modal supplier picker. The user types the start of a name and the list
// follows; Enter or F2 confirms the highlighted supplier, Esc cancels.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TFrmPesqFor : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPesqFor(QWidget *parent = nullptr);

    // False when cancelled (arguments untouched). Confirmed: the highlighted supplier when the search box is
    // not empty, else 0 and an empty name. An aID above 0 opens on that supplier.
    static bool Pesquisar(int &aID, QString &aNome, QWidget *parent = nullptr);

    // The suppliers whose name starts with the text (any case), in name order.
    void Filtra(const QString &aTexto);

    QLineEdit *edBusca;
    QListWidget *lista;
    QPushButton *btnOk, *btnCancelar;
};
