#pragma once
// "Selecione o endereço de entrega": the addresses of one customer or supplier, to pick a sale's delivery
// address, with new, edit, delete, copy and the web map. The delivery dialog may take the main panel into
// its own tab and read the chosen address from the current row.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

class TFrmPesqEndereco : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmPesqEndereco(QWidget *parent = nullptr);

    // The owner's addresses, aEnd current when the owner has it. Owner 0 (a sale without customer) lists
    // none of the stored ones.
    void Load(std::uint32_t aCliente, const qz::Guid &aEnd);
    // Load, then the picker; true when confirmed on a row, aEnd then that row's id.
    bool Pesquisar(std::uint32_t aCliente, qz::Guid &aEnd);
    // Raises "Esse cliente não possui nenhum endereço cadastrado" when no row is current.
    void Valida() const;
    void AjustaFoco();
    // The owner's main address has its row in `endereco`.
    void AddEnderecoFornecedor(std::uint32_t aCliente);
    // The current row's id; empty when none.
    qz::Guid Atual() const;
    int Count() const;

    void Novo();
    void Editar();
    void Excluir();
    void Copiar();
    void Mapa(bool aRota);

    QWidget *pnPri;
    QListWidget *Grid;
    QLabel *lbVazio;
    QPushButton *btnExcluir;
    QPushButton *btnEditar;
    QPushButton *btnNovo;
    QPushButton *btnMapa;
    QPushButton *btnRota;
    QPushButton *btnCopiar;
    std::function<void(TFrmPesqEndereco &)> OnAvancar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adiciona(const qz::Guid &aID, const QString &aResumo);
    void ajustaExcluir();

    std::uint32_t FCliente = 0;
};
