#pragma once
// "Devolução de NF-e de Compra Completa": picks the supplier, the purchase NF-e returned whole and the
// carrier; the caller then builds and requests the return NF-e from them.
#include <cstdint>
#include <memory>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TqzMovEst;
namespace qz::db {
class Database;
}

class TfrmDevForCompleta : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TfrmDevForCompleta(qz::db::Database &aDb, TqzMovEst &aME, QWidget *parent = nullptr);
    ~TfrmDevForCompleta() override;

    // True when the user confirmed; iTran the chosen purchase, iTransp the carrier (0 for none).
    static bool emitirNF(std::uint32_t &iTran, std::uint32_t &iTransp);

    // The supplier picker on the edit's text, then that supplier's live purchases.
    void PesquisaFornecedor();
    // The carrier search (F9).
    void PesquisaTransportadora();
    // Lists the live purchases of aFornecedor; below 1 the list closes.
    void MostraCompras(std::int32_t aFornecedor);
    // The focused purchase's ID, 0 when none.
    std::uint32_t TranAtual() const;

    QLineEdit *edFornecedor;
    QPushButton *btnFornecedor;
    QLabel *lbHeader;
    QTableWidget *grid;
    QLineEdit *edTransp;
    QPushButton *btnTransp;
    QPushButton *btnGerar, *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    qz::db::Database &FDb;
    TqzMovEst &FME;
    std::int32_t FFornecedor = 0;
};

// The document number inside an NF-e key (its digits 26 to 34); 0 when they are not a number.
std::uint32_t NroDocumentoChave(const QString &aChave);
