#pragma once
// The scale export file TxItens/TXITENS.TXT: one fixed-width record per product marked for export, in the
// code page the scale program reads (Windows-1252, CR LF). The scale program reads fixed columns, so a
// product whose values do not fit their widths is left out and named to the user instead of shifting the
// line.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

namespace qz::db {
class Database;
}

class TxItens {
public:
    // One exported product as the query gives it.
    struct Produto {
        std::uint32_t departamento = 1; // the scale department number (Departamento.Departamento)
        std::optional<int> tipoVenda;   // balTipoVenda: 0 by weight, 1 by unit
        QString codigo;
        qz::Currency preco;
        QString descricao;
    };
    struct Resultado {
        QString arquivo;       // the full path of the written file
        QStringList ignorados; // "code - description: why", one per product left out
        int gravados = 0;
    };

    // The 70 bytes of the record without the line end, or the reason it does not fit.
    static std::optional<QByteArray> Registro(const Produto &p, QString *motivo = nullptr);
    // Writes <pasta>/TxItens/TXITENS.TXT from the store's exported products, replacing the earlier file only
    // once the new one is complete. Throws with the reason when the folder or the file cannot be written.
    static Resultado Gera(qz::db::Database &db, const QString &pasta);
    // The product list's command: the file beside the program and the message, with the products left out.
    static void Executa(qz::db::Database &db);
    // The text shown after a run.
    static QString Mensagem(const Resultado &r);
};
