#include "objects/PropTable.h"

#include <stdexcept>

namespace qz::props {
QString textoFaixa(const char *tipo) {
    return QStringLiteral("Valor fora da faixa do tipo %1").arg(QString::fromLatin1(tipo));
}
} // namespace qz::props

TPropTable::TPropTable(const TPropTable &ancestral, std::vector<TPropInfo> proprias)
    : m_todas(ancestral.m_todas), m_porNome(ancestral.m_porNome), m_porNomeExato(ancestral.m_porNomeExato) {
    for (auto &p : proprias) {
        const QString chave = p.Nome.toLower();
        if (p.Nome.isEmpty() || m_porNome.contains(chave))
            throw std::logic_error("Propriedade repetida ou sem nome: " + p.Nome.toStdString());
        m_proprias.push_back(std::make_unique<const TPropInfo>(std::move(p)));
        m_todas.push_back(m_proprias.back().get());
        m_porNome.insert(chave, m_proprias.back().get());
        m_porNomeExato.insert(m_proprias.back()->Nome, m_proprias.back().get());
    }
}

const TPropInfo *TPropTable::PorNome(const QString &nome) const {
    if (const auto exato = m_porNomeExato.constFind(nome); exato != m_porNomeExato.constEnd()) return *exato;
    return m_porNome.value(nome.toLower(), nullptr);
}
