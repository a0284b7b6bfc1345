/*
 * Computes a sales row from its number alone, with no random generator or stored state, so a given
 * number yields the same row in each run.
 */
#pragma once
// Deterministic sales rows for the grid benchmark and the sample picture.
#include <QString>
#include <QStringList>

namespace qz::bench {

struct SampleRow {
    int id;
    QString cliente;
    QString vendedor;
    qint64 valorRaw; // money, 1/10000
    int qtd;
    double data; // day count
};

inline SampleRow sampleRow(int i) {
    static const QStringList nomes{"Ana",  "Bruno", "Carla", "Davi",  "Elisa",  "Fábio", "Gisele", "Hugo",
                                   "Íris", "João",  "Karen", "Lucas", "Márcia", "Nuno",  "Olga",   "Paulo"};
    static const QStringList sobrenomes{"Silva", "Souza",   "Oliveira", "Santos",
                                        "Lima",  "Pereira", "Costa",    "Almeida"};
    static const QStringList vendedores{"Ana Paula", "Carlos", "Fernanda", "Rogério"};
    // The product wraps at 32 bits, and the fields draw on different shifts of it. For i = 1, h is
    // 2654435761, which gives "Bruno Souza 1", seller Rogério, 4 022,35 and quantity 12.
    const quint32 h = quint32(i) * 2654435761u;
    SampleRow r;
    r.id = i + 1;
    r.cliente = nomes[int(h % 16)] + " " + sobrenomes[int((h >> 8) % 8)] + " " + QString::number(i % 997);
    r.vendedor = vendedores[int((h >> 16) % 4)];
    r.valorRaw = qint64((h >> 4) % 500000) * 100; // up to 5 000,00
    r.qtd = int(1 + (h >> 20) % 12);
    r.data = 45292.0 + double(i % 120) + double((h >> 12) % 86400) / 86400.0; // 2024 onwards
    return r;
}

} // namespace qz::bench
