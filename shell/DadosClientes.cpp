// The main data module's entry to the customer record form.
#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

// Refreshes before searching, so that a recently added customer is found. The dialog receives the
// shared table itself, already standing on the customer's row, and not a copy.
void TDados::EditCli(std::int32_t aCliente, bool aValidarNFe) {
    qz::db::Table &t = Tab().tbCli;
    t.refresh();
    if (aCliente <= 0 || !t.locate(QStringLiteral("ID"), {qz::Variant(qint64(aCliente))}))
        throw EVeltrin(QStringLiteral("Cliente não encontrado."));
    Dialogo(DialogosDados().TFrmCadCli_Editar, "TFrmCadCli.Editar")(t, aValidarNFe);
}
