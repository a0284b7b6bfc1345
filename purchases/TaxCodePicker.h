#pragma once
// The common shape of the tax code pickers: a modal grid over one table with bold key columns, white
// headers, "&Ok" and "&Cancelar"; Enter, a double click or OK confirm and Esc cancels. Moving or resizing a
// column saves the layout "especial". The pickers live in pools (TaxPickerPool); a pooled form opens its
// cursor when it is lent and closes it when it is given back, so that it never outlives its database.
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/ObjectPool.h"

class QPushButton;
class QVBoxLayout;

namespace qz::db {
class Table;
}
namespace qz::widgets {
class DataGrid;
struct GridColumn;
} // namespace qz::widgets

class TaxCodePicker : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TaxCodePicker(const QString &aNome, const QString &aTabela, const QString &aIndice,
                  QWidget *parent = nullptr);
    ~TaxCodePicker() override;

    // The grid's cursor on the store's database; throws EVeltrin while no store is open.
    qz::db::Table &Tab();
    void AbreTab();
    void FechaTab();
    // A new snapshot of Tab's view; the current row stays on the first row matching (or the first row).
    void Carrega(const std::function<bool(const QVariant &)> &aIgual = {}, const QString &aCampo = {});
    // The current row's value of a field; invalid when there is no current row.
    QVariant Atual(const QString &aCampo) const;
    // Modal over the caller's window; true when confirmed.
    bool Mostra(QWidget *aDono);

    qz::widgets::DataGrid *grid;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    void Colunas(const std::vector<qz::widgets::GridColumn> &aColunas, const QStringList &aNegrito);
    QVBoxLayout *FLayout;
    // Where the keyboard starts when the picker shows (the grid unless a picker says otherwise).
    QWidget *FFocoInicial = nullptr;

private:
    void SalvaLayout();
    QString FTabela, FIndice;
    std::unique_ptr<qz::db::Table> FTab;
    bool FMostrando = false;
};

// A pool of one picker class for the program's run (freed before the application object goes).
template <class T> class TaxPickerPool : public TObjectPool<T> {
public:
    TaxPickerPool() {
        this->setCreateNewPoolObj([] { return std::make_unique<T>(); });
    }
    T *GetFrm() {
        T *f = this->GetObjFromPool();
        try {
            f->AbreTab();
        } catch (...) {
            this->ReleaseObj(f);
            throw;
        }
        return f;
    }
    void ReleaseFrm(T *aFrm) {
        aFrm->FechaTab();
        this->ReleaseObj(aFrm);
    }
    static TaxPickerPool &Global() {
        static TaxPickerPool pool;
        static const bool limpa = [] {
            qAddPostRoutine([] { (void)Global().Clear(); });
            return true;
        }();
        (void)limpa;
        return pool;
    }
};

// One use of a pooled picker: taken on construction, given back on destruction.
template <class T> class TaxPickerLoan {
public:
    TaxPickerLoan() : FFrm(TaxPickerPool<T>::Global().GetFrm()) {}
    ~TaxPickerLoan() { TaxPickerPool<T>::Global().ReleaseFrm(FFrm); }
    TaxPickerLoan(const TaxPickerLoan &) = delete;
    TaxPickerLoan &operator=(const TaxPickerLoan &) = delete;
    T &operator*() const { return *FFrm; }
    T *operator->() const { return FFrm; }

private:
    T *FFrm;
};
