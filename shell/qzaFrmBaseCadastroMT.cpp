/*
 * Edits one row through the memory table MT, so the real table is untouched until the save. Editar
 * fills MT and runs the dialog; Salvar then writes MT back through the TTabCadastro kept in FTab.
 */
#include "shell/qzaFrmBaseCadastroMT.h"

#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"

// The functions hold a reference to Tab, also in copies of this object, so the table must outlive
// them.
TTabCadastro::TTabCadastro(qz::db::Table &Tab)
    : FDataset(Tab), FAppend([&Tab] { Tab.append(); }), FEdit([&Tab] { Tab.edit(); }),
      FPost([&Tab] { Tab.post(); }), FCancel([&Tab] { Tab.cancel(); }) {}

TTabCadastro::TTabCadastro(qz::db::MemTable &Tab)
    : FDataset(Tab), FAppend([&Tab] { Tab.append(); }), FEdit([&Tab] { Tab.edit(); }),
      FPost([&Tab] { Tab.post(); }), FCancel([&Tab] { Tab.cancel(); }) {}

TFrmBaseCadastroMT::TFrmBaseCadastroMT(QWidget *AOwner)
    : TFrmBaseCadastro(AOwner), MT(std::make_unique<qz::db::MemTable>(QStringLiteral("MT"))) {}

TFrmBaseCadastroMT::~TFrmBaseCadastroMT() = default;

bool TFrmBaseCadastroMT::Editar(bool aNovo, const TTabCadastro &aTab) {
    FNovo = aNovo;
    FTab = std::make_unique<TTabCadastro>(aTab);
    if (!MT->isOpen()) MT->open();
    // MT stays open between edits, so the row of the last one is removed first.
    MT->emptyTable();
    MT->append();
    if (!aNovo) TDados::CopiaCampos(aTab.Dataset(), *MT);
    MT->post();
    MT->first();
    AposCarregar();
    return runModal();
}

void TFrmBaseCadastroMT::Salvar() {
    if (MT->state() != qz::db::MemTable::State::Browse) MT->post();
    if (FNovo)
        FTab->Append();
    else
        FTab->Edit();
    try {
        TDados::CopiaCamposExceto(*MT, FTab->Dataset(), ExceptFields());
        FTab->Post();
    } catch (...) {
        // Takes the table out of its append or edit state before the base dialog reports the
        // error.
        FTab->Cancel();
        throw;
    }
    AposSalvar();
}
