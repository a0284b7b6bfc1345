#pragma once
// This PC's card requests whose outcome depends on a sale: each sale request (with its sale and payment
// line) and each undo (with the row it undoes), noted before the request is written and dropped once the
// operation is confirmed or undone. A response left by a crash is read with what was noted for its
// identification, and the start-up recovery looks only at this PC's operations, never at another
// terminal's sale in progress. One line per request, "id;kind;sale;line;row", in "TranTef".
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

struct TefPendencia {
    std::uint32_t Id = 0;
    QString Tipo; // "CRT" or "CNC"
    QString Tran, PagEspecie;
    std::int64_t IdTEF = 0;
};

class TefPendencias {
public:
    explicit TefPendencias(const QString &aPastaTranTef);

    std::vector<TefPendencia> lista() const;
    std::optional<TefPendencia> busca(std::uint32_t aId) const;
    void anota(const TefPendencia &aPendencia);
    void remove(std::uint32_t aId);

private:
    void grava(const std::vector<TefPendencia> &aLista) const;

    QString m_arquivo;
};
