#pragma once
// The NF-e tax rule editor: name, origin, ICMS rate, the NFC-e/SAT CSOSN and CFOP, the PIS/COFINS CSTs, one
// operation line per NF-e transaction type and location (CSOSN, CFOP, nature of operation, fiscal note) and
// the ICMS-ST rates of the other 26 states. Checked in a fixed order, then the rule and its lines are
// written in one transaction; rule codes come from the database and are never reused.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace qz::db {
class MemTable;
}
namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmBRTrib_nfe : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmBRTrib_nfe(QWidget *AOwner = nullptr);
    ~TFrmBRTrib_nfe() override;

    // A new rule or the rule aID; true when saved, aID then the rule's code.
    static bool Editar(bool aNovo, std::uint16_t &aID, QWidget *AOwner = nullptr);
    void Carrega(bool aNovo, std::uint16_t aID);
    // Throws EVeltrin with the first failed check (the focus on its field).
    void Valida();
    bool Salvar();
    void CFOPnfceMudou();
    void PesquisaCFOPLinha(int aLinha);
    // F4 and the link under the lines: the fiscal note of a line in the observation dialog.
    void ObsLinha(int aLinha);
    // The line of the focused box, else the grid's current row; -1 for none.
    int LinhaAtual() const;

    struct Linha {
        QString nome;
        std::uint8_t tipo = 0, local = 0;
        double icms = 0;
        QComboBox *cbCSOSN;
        QLineEdit *edCFOP, *edObs, *edNatOp;
        QPushButton *btCFOP;
        std::uint32_t csosn() const;
        std::uint32_t cfop() const;
        bool preenchida() const;
    };
    std::vector<Linha> FLinhas;

    QLineEdit *edNome;
    QComboBox *cbOrigem;
    qz::widgets::DecimalSpinBox *edICMS;
    QCheckBox *cbCredIcms, *cbMonofasico;
    QTabWidget *pgPaginas;
    QTableWidget *gridItens, *gridST;
    QComboBox *cbCSOSNnfce;
    QLineEdit *edCFOPnfce, *edObsFiscal;
    QLabel *lbCFOPnfce;
    QPushButton *btSalvar, *btCancelar, *btCST, *lnkObsLinha;

    bool FNovo = true;
    std::uint16_t FID = 0;
    bool FCFOPOk = false;
    std::unique_ptr<qz::db::MemTable> MT; // the CST fields

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString FUF;
};
