#pragma once
// "Selecione os Tipos de Transação a serem mostrados": which transaction types a cash list shows. The choice
// is a list of "<type>=1" / "<type>=0" lines; an empty list shows every type.
#include <map>

#include "platform/core/StringList.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QPushButton;

class TFrmTipos : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmTipos(QWidget *parent = nullptr);

    // True when confirmed with "&Ok"; the list then holds the choice. "&Cancelar" leaves it untouched.
    static bool Selecionar(qz::StringList &aLista, QWidget *parent = nullptr);

    // The boxes from the list, and the list from the boxes (every box or none: the list is emptied).
    void Ler(const qz::StringList &aLista);
    void Salvar(qz::StringList &aLista) const;

    // The box of each offered type code ("tr" + code).
    std::map<int, QCheckBox *> Caixas;
    QPushButton *btnTodos, *btnNenhum, *btnOk, *btnCancelar;
};
