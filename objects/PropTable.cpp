/*
 * Builds a class's property table by copying the ancestor's lookup structures and appending its
 * own records, then finds properties by name or by stream position. Only a class's own records are
 * owned by its table; inherited ones are pointers into the ancestor's, which must therefore
 * outlive it.
 */
#include "objects/PropTable.h"

#include <algorithm>
#include <stdexcept>

#include "objects/qzRegistroTexto.h"

namespace qz::props {
bool leituraEstrita() {
    return TLeituraEstrita::Ativa();
}

QString textoFaixa(const char *tipo) {
    return QStringLiteral("Valor fora da faixa do tipo %1").arg(QString::fromLatin1(tipo));
}
} // namespace qz::props

TPropTable::TPropTable(const TPropTable &ancestral, std::vector<TPropInfo> proprias)
    : m_todas(ancestral.m_todas), m_nomesAnsi(ancestral.m_nomesAnsi), m_porNome(ancestral.m_porNome),
      m_porNomeExato(ancestral.m_porNomeExato) {
    for (auto &p : proprias) {
        const QString chave = p.Nome.toLower();
        // The map already holds inherited names and those added earlier in this loop, so names
        // differing only in case also clash.
        if (p.Nome.isEmpty() || m_porNome.contains(chave))
            throw std::logic_error("Propriedade repetida ou sem nome: " + p.Nome.toStdString());
        p.Indice = int(m_todas.size());
        const bool ascii =
            std::all_of(p.Nome.begin(), p.Nome.end(), [](QChar c) { return c.unicode() < 0x80; });
        m_nomesAnsi.push_back(ascii ? p.Nome.toLatin1() : QByteArray());
        // Each record has its own allocation, so the pointers kept below stay valid when the
        // vectors grow.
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

const TPropInfo *TPropTable::PorNomeAnsiAPartirDe(QByteArrayView nome, int &Dica) const {
    // A few steps cover the properties that are not stored, which the writer leaves out.
    constexpr int Passos = 4;
    // With Dica 3 and 5 properties only positions 3 and 4 are compared. A miss leaves Dica
    // unchanged, so the caller can fall back to a lookup by name.
    const int fim = std::min(Dica + Passos, Count());
    for (int i = std::max(Dica, 0); i < fim; ++i) {
        const QByteArray &n = m_nomesAnsi[std::size_t(i)];
        if (!n.isEmpty() && QByteArrayView(n) == nome) {
            Dica = i + 1;
            return m_todas[std::size_t(i)];
        }
    }
    return nullptr;
}
