#pragma once
// "Campos obrigatórios": the NCM, CEST, tax rule and unit a product needs on a fiscal document, each checked
// against its table before the product row is written.
#include <cstdint>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmNCMEdit : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmNCMEdit(QWidget *aOwner = nullptr);
    ~TFrmNCMEdit() override;

    // True when the values were saved in the product row; the tax rule is asked only with aMostraTrib.
    bool ObtemNCM(std::uint32_t aProduto, bool aMostraTrib);
    // "Salvar - F2": the checks in order, the exception, then the product row.
    void Salva();

    // After each NCM lookup, each change of the CEST and the CEST picker.
    void PassoCEST();
    void PesquisaNCM();
    void PesquisaCEST();
    void PesquisaTrib();

    QLabel *lbCabecalho;
    QLineEdit *edNCM, *edCEST, *edTrib;
    QComboBox *cbUnid;
    QLabel *lbNCMDescr, *lbCESTDescr, *lbCESTDica, *lbTrib, *lbTribNome;
    QPushButton *btnNCM, *btnCEST, *btnTrib, *lnkNCMPadrao, *lnkTribPadrao;
    QPushButton *btnSalvar, *btnCancelar;

    std::uint32_t FProduto = 0;
    bool FMostraTrib = true;
    bool FNCMOk = false;
    bool FTribOk = false;
    bool FCESTOk = false;
    QString FNCMEx;

protected:
    bool eventFilter(QObject *aObj, QEvent *aEvento) override;
    void showEvent(QShowEvent *aEvento) override;

private:
    void MudouNCM();
    void MudouTrib();
    bool FNoPasso = false;
};
