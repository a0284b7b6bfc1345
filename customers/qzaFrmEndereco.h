#pragma once
// The address dialog "Endereço": one address in a Brazilian layout (postal code, street, number, complement,
// district, IBGE municipality code, city, state) or an international one, with the lookup of a Brazilian
// postal code at the maker's service, the NF-e completeness check, the clipboard copy and the web-map links.
#include <map>

#include <QString>

#include "objects/qzEndereco.h"
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TFrmEndereco : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEndereco(QWidget *parent = nullptr);

    // Shows the dialog for aDados; aEndLoja shows the store heading. Confirmed: the visible fields go into
    // aDados (its id, owner, position and flags stay) and a foreign address loses its municipality code.
    // Cancelled: false, aDados untouched.
    static bool Editar(TqzEndereco &aDados, bool aValidarNFe, bool aEndLoja, bool aMostrarRota = true);

    // Each failure focuses its field and raises its message.
    void ValidaNFe();
    // The lookups this dialog started (tests).
    int ConsultasCEP() const { return FConsultas; }

    QComboBox *edPais;
    QLineEdit *edDest;
    QLineEdit *edObs;
    QWidget *lgBR;
    QLineEdit *edbr_cep;
    QLineEdit *edbr_Logr;
    QLineEdit *edbr_numero;
    QLineEdit *edbr_complemento;
    QComboBox *edbr_uf;
    QLineEdit *edbr_codmun;
    QToolButton *btnMunicipio;
    QLineEdit *edbr_bairro;
    QLineEdit *edbr_cidade;
    QWidget *lgInt;
    QLineEdit *edint_endereco;
    QLineEdit *edint_endereco2;
    QLineEdit *edint_bairro;
    QLineEdit *edint_cidade;
    QLineEdit *edint_uf;
    QLineEdit *edint_cep;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
    QPushButton *btnGmaps;
    QPushButton *btnRota;
    QLabel *lbCopiar;
    QLabel *lbEndLoja;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Populate(const TqzEndereco &E, bool aTudo);
    void LeCampos(TqzEndereco &E) const;
    void BuscaMunicipio();
    void PesquisaMunicipio();
    void PaisMudou();
    void CepEditado(const QString &aTexto);
    void ConsultaCEP(const QString &aDigitos);
    void RespostaCEP(const QString &aResposta);
    void PreencheCEP(const std::map<QString, QString> &aValores);
    void btnSalvarClick();
    void Copiar();
    void AbreMapa(bool aRota);
    // ValidaNFe with its message shown; false when it failed.
    bool Valida();

    TqzEndereco FDados;
    bool FValidarNFe = false;
    bool FMunOk = true;
    bool FMostraBR = true;
    bool FMostrou = false;
    QString FLastCEP;
    int FConsultas = 0;
};
