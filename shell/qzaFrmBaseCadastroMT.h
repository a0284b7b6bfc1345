#pragma once
// A record edit dialog over an in-memory copy of one row: Editar copies the table's current row into MT
// (or starts an empty one for a new record), and the save appends to the table or edits its current row
// with MT's fields, by name, leaving out those of ExceptFields.
#include <functional>
#include <memory>

#include <QString>

#include "shell/qzaFrmBaseCadastro.h"

namespace qz::db {
class Dataset;
class MemTable;
class Table;
} // namespace qz::db

// The table a record dialog writes: a store table or a memory table.
class TTabCadastro {
public:
    TTabCadastro(qz::db::Table &Tab);
    TTabCadastro(qz::db::MemTable &Tab);

    qz::db::Dataset &Dataset() const { return FDataset; }
    void Append() const { FAppend(); }
    void Edit() const { FEdit(); }
    void Post() const { FPost(); }
    void Cancel() const { FCancel(); }

private:
    qz::db::Dataset &FDataset;
    std::function<void()> FAppend, FEdit, FPost, FCancel;
};

class TFrmBaseCadastroMT : public TFrmBaseCadastro {
    Q_OBJECT
public:
    explicit TFrmBaseCadastroMT(QWidget *AOwner = nullptr);
    ~TFrmBaseCadastroMT() override;

    void Salvar() override;
    // After the row was loaded into MT.
    virtual void AposCarregar() {}
    // After the row was written to the table.
    virtual void AposSalvar() {}
    // True when the dialog was saved.
    virtual bool Editar(bool aNovo, const TTabCadastro &aTab);
    // "|NAME|OTHER|": the fields the save leaves out.
    virtual QString ExceptFields() { return QString(); }

    bool Novo() const { return FNovo; }

    // The fields are the descendant's, added before Editar; MT opens with them.
    std::unique_ptr<qz::db::MemTable> MT;

private:
    bool FNovo = false;
    std::unique_ptr<TTabCadastro> FTab;
};
