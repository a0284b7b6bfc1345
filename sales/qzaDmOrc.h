#pragma once
// The quote documents' data: the saved quote, its customer and its lines as the print templates, the PDF and
// the e-mail subject see them.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

class TdmOrc {
public:
    explicit TdmOrc(qz::db::Database &aDB);

    // Positions the quote (and its customer) by UID; false when it does not exist.
    bool Localiza(const QString &aUID);

    // Replaces "[field]" and "[table.field]" with the current values of the quote ("Orcamento"), its current
    // line ("IOrcamento") or its customer ("Cliente"); a bare field belongs to aTabelaPadrao. Unknown tables
    // and fields, and brackets that do not pair up, stay as text.
    QString TranslateFields(const QString &aTexto, const QString &aTabelaPadrao);

    // One line "Total" without a discount, else "Subtotal", "Desconto" and "Total Final".
    std::vector<std::pair<QString, qz::Currency>> LinhasTotal();

    // Sends the quote as the PDF of the terminal's e-mail template ("Orcamentos/orcamento<IDSeq>.pdf",
    // deleted whatever happens) through the mail service; raises when the quote or the template is missing or
    // the service does not take it.
    void EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aBody,
                     const QString &aSubject, const QString &aToEmail, const QString &aToName,
                     const QString &aFromEmail);
    // After a send the service took: when and by whom, on the quote row.
    void MarcaEmailEnviado(const QString &aUID, const QString &aEnviadoPor);

    qz::db::Table &dbOrc() { return FOrc; }
    qz::db::Table &dbItens() { return FItens; }
    qz::db::Table &dbCliente() { return FCliente; }

private:
    // The value text of one placeholder, or nothing when it names no known field.
    std::optional<QString> ValorCampo(const QString &aNome, const QString &aTabelaPadrao);

    qz::db::Database &FDB;
    qz::db::Table FOrc;
    qz::db::Table FItens;
    qz::db::Table FCliente;
    bool FTemCliente = false;
};

// The single instance of the run, created on first use.
TdmOrc &CriaDmOrc(qz::db::Database &aDB);
