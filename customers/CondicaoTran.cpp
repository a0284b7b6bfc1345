/*
 * Grows two parallel texts from fragments and numbers, and keeps the numbers in FValores under the
 * names the SQL text uses. A name is "ct" plus the position in FValores, so values must stay in
 * the order they were added. bind belongs on a query that was given sql().
 */
#include "customers/CondicaoTran.h"

#include "platform/db/Query.h"

namespace qz::customers {

CondicaoTran &CondicaoTran::operator<<(const QString &aFragmento) {
    FTexto += aFragmento;
    FSql += aFragmento;
    return *this;
}

CondicaoTran &CondicaoTran::numero(std::int64_t aValor) {
    const QString nome = QStringLiteral("ct%1").arg(FValores.size());
    FTexto += QString::number(aValor);
    FSql += u':' + nome;
    FValores.emplace_back(nome, aValor);
    return *this;
}

CondicaoTran &CondicaoTran::operator<<(const CondicaoTran &aOutra) {
    QString sql = aOutra.FSql;
    // Renamed from the last, so that "ct1" is not found inside "ct12".
    for (std::size_t i = aOutra.FValores.size(); i-- > 0;) {
        // With one value of ours, the other's ct0 and ct1 become ct1 and ct2. The ":#" mark hides
        // names already renamed from the next replacements, or ":ct1" would match inside a new
        // ":ct12".
        const QString novo = QStringLiteral("ct%1").arg(FValores.size() + i);
        sql.replace(u':' + aOutra.FValores[i].first, QStringLiteral(":#") + novo);
    }
    sql.replace(QStringLiteral(":#"), QStringLiteral(":"));
    for (const auto &v : aOutra.FValores)
        FValores.emplace_back(QStringLiteral("ct%1").arg(FValores.size()), v.second);
    FTexto += aOutra.FTexto;
    FSql += sql;
    return *this;
}

void CondicaoTran::bind(qz::db::Query &aQuery) const {
    for (const auto &v : FValores)
        aQuery.setParam(v.first, v.second);
}

CondicaoTran CondicaoTran::tipos(const qz::StringList &aTipos) {
    CondicaoTran c;
    bool primeiro = true;
    for (int i = 0; i < aTipos.count(); ++i) {
        if (aTipos.valueFromIndex(i) != QLatin1String("1")) continue;
        bool ok = false;
        const int tipo = aTipos.name(i).trimmed().toInt(&ok);
        if (!ok) continue;
        c << (primeiro ? " (Tipo=" : " OR (Tipo=");
        c.numero(tipo) << ") ";
        // Cleared only by an accepted line, so skipped lines at the start leave no leading OR.
        primeiro = false;
    }
    if (c.isEmpty()) return c;
    CondicaoTran todo;
    todo << "(" << c << ")";
    return todo;
}

} // namespace qz::customers
