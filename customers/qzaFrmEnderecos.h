#pragma once
// The addresses of one customer as tabs, one memo each: "Principal" first, then "Endereço 2", 3, ... New
// address, edit, copy and making a tab the main one; Load and Save work the owner's rows of `endereco`.
#include <cstdint>
#include <functional>

#include <QStringList>
#include <QWidget>

#include "platform/core/Guid.h"

class QPushButton;
class QTabWidget;
class TFrmMemoEnd;
namespace qz::db {
class Dataset;
}

class TFrmEnderecos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmEnderecos(QWidget *parent = nullptr);

    // The owner's rows in position order, one tab each; an owner without any gets one empty main tab.
    void Load(std::uint32_t aClienteID);
    // Rows of closed tabs go (or are only detached while a sale was delivered there); every tab is written.
    void Save(std::uint32_t aClienteID);
    void Clear();
    bool Editar();
    // An empty active tab is edited instead of adding another; a new tab stays only when confirmed.
    bool Novo();
    void AddFromDataset(qz::db::Dataset &aDataset);
    TFrmMemoEnd *EndByID(const qz::Guid &aGuid) const;
    TFrmMemoEnd *GetEndereco(int I) const;
    TFrmMemoEnd *ActiveFrm() const;
    int Count() const;
    // The active tab's address becomes the main one (position 0, first tab); the former main one takes the
    // active tab's position.
    void TornarPrincipal();
    void NumeraAbas();
    // The districts and cities already typed on customers; kept, not used yet.
    void UpdateBairroCidade(const QStringList &slBairros, const QStringList &slCidades);

    QTabWidget *P;
    QPushButton *btnNovo;
    QPushButton *btnEditar;
    QPushButton *btnCopiar;
    QPushButton *lbPri;
    QWidget *ParentFrm = nullptr;
    bool ValidarNFe = false;
    std::function<void(TFrmMemoEnd &)> OnAfterEditar;
    QStringList Bairros, Cidades;

private:
    TFrmMemoEnd *NovaAba();
    void FechaAba(int aIndice);
    void AjustaAbas();
};
