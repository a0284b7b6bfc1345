#pragma once
// "Taxa": one of the store's own sales taxes, simple (a percentage included in the price or added to it) or a
// group of simple taxes (its members in tax_itens), written with its members in one transaction. The
// default tax (Config.tax_id_def) and the delete of a tax live here too, for the picker and the browser.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmTax : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmTax(QWidget *AOwner = nullptr);

    // A new tax (aNovo) or the tax aTaxId; true when saved, aTaxId then the tax's id.
    static bool Editar(bool aNovo, std::uint32_t &aTaxId, QWidget *AOwner = nullptr);
    void Carrega(bool aNovo, std::uint32_t aTaxId);
    // The checks, then the tax and its members in one transaction; false leaves the dialog open.
    bool Salvar();
    // The sections that follow "Grupo de Taxas".
    void MostraGrupo();

    // Makes the tax the store's default through the store server (the first tax: no question, any user).
    static void DefinePadrao(std::uint32_t aTaxId, const QString &aNome, bool aPerguntar);
    // After the question; a tax in use by a product or a group, or the default, is refused.
    static bool Apagar(std::uint32_t aTaxId, const QString &aNome, QWidget *aDono);

    QLineEdit *edCodigo, *edNome;
    QCheckBox *cbGrupo;
    QWidget *panSimples, *panGrupo;
    qz::widgets::DecimalSpinBox *edPerc;
    QRadioButton *rbIncluido, *rbAdicionar;
    QListWidget *lbItens;
    QPushButton *btSalvar, *btCancelar;

    bool FNovo = true;
    std::uint32_t FTaxId = 0;
    QStringList slItens;
};
