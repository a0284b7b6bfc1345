#pragma once
// One postal address: of a customer, a supplier, a carrier, the store or a delivery. It reads and writes both
// an `endereco` row and the main-address columns of a `Cliente` row (the same column names, any case).
#include <cstdint>

#include <QString>

#include "platform/core/Guid.h"

namespace qz::db {
class Dataset;
}

class TqzEndereco {
public:
    TqzEndereco();

    qz::Guid enID;
    QString enEndereco;
    QString enEndereco2;
    QString enCidade;
    QString enUF;
    QString enBairro;
    QString enCEP;
    QString enNumero;
    QString enCodMun;
    QString enDest;
    QString enPais;
    QString enObs;
    std::uint8_t enPos = 0;
    std::uint32_t enCliente = 0;
    bool enDefCad = false;
    bool enDefCobr = false;
    bool enDefEntrega = false;

    // A new id, every text empty but the country (the store's), owner and position 0, no default flag.
    void Clear();
    void Assign(const TqzEndereco &aOutro);
    // The dataset's current row; a `Cliente` row (no cliente_id, pos or flag columns) gives position 0 and
    // every default flag set.
    void LoadFromDataset(qz::db::Dataset &aDataset);
    // Into the current row, which the caller has put in edit or insert state and posts.
    void SaveToDataset(qz::db::Dataset &aDataset) const;
    // Some field but the id differs.
    bool Alterou(const TqzEndereco &aOutro) const;
    bool is_br() const;
    bool is_foreign() const;
    // Complete enough to be an NF-e's recipient.
    bool NFeOk() const;
    bool Vazio() const;
    // Lines joined by CR LF: recipient, street, district, city, "state, postal code, IBGE: code", remarks.
    QString Resumo() const;
    // The receipt's delivery text; the city and state are left out when the reference has the same city.
    QString ResumoEntrega(const TqzEndereco *aRef = nullptr) const;
    // "street number complement, district, city-state".
    QString ResumoLinhaUnica() const;

private:
    QString LinhaRua() const;
    // The recipient and the street lines, the start of the summaries.
    QString DestERua() const;
};
