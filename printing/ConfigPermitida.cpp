/*
 * Copies an allowed list of fields from table Config into a memory table, and builds such lists.
 * The field names passed in decide alone what reaches the destination.
 */
#include "printing/ConfigPermitida.h"

#include <vector>

#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "printing/qzaDMCompModelos.h"

void CopiaConfigPermitida(qz::db::Database &aDB, qz::db::MemTable &aDestino, const QStringList &aCampos) {
    qz::db::Table t(aDB, QStringLiteral("Config"));
    t.open();
    t.first();
    aDestino.close();
    aDestino.clearFields();
    // origem[k] is the Config index of destination field k. Names that Config lacks are skipped,
    // so positions in aCampos cannot serve for this.
    std::vector<int> origem;
    for (const QString &nome : aCampos) {
        const int i = t.fieldIndex(nome);
        if (i < 0) continue;
        const qz::db::ColumnDef &c = t.fieldDef(i);
        // A memory table numbers an AutoInc field itself; the copy keeps the row's own.
        aDestino.addField(c.name, c.type == qz::db::FieldType::AutoInc ? qz::db::FieldType::UInt32 : c.type,
                          c.size);
        origem.push_back(i);
    }
    aDestino.open();
    // The row is appended before the eof test, so an empty Config still yields one row, with no
    // values copied.
    aDestino.append();
    if (!t.eof())
        for (std::size_t k = 0; k < origem.size(); ++k)
            aDestino.setValue(int(k), t.value(origem[k]));
    aDestino.post();
}

QStringList CamposFormatoLoja() {
    return {QStringLiteral("fmt_moeda"),      QStringLiteral("fmt_decimais"),
            QStringLiteral("fmt_simbmoeda"),  QStringLiteral("fmt_sep_decimal"),
            QStringLiteral("fmt_sep_milhar"), QStringLiteral("fmt_QtdDec"),
            QStringLiteral("fmt_Hora"),       QStringLiteral("Endereco_Loja")};
}

QStringList ComParametrosModelo(QStringList aCampos) {
    // The test also sees names appended here, so a repeated parameter enters once.
    for (const QString &p : ParametrosModelo())
        if (!aCampos.contains(p)) aCampos << p;
    return aCampos;
}
