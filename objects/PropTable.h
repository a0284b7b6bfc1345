#pragma once
// The published properties of one transferable class in declaration order, the ancestors' first. Each class
// builds its table once, from its parent's table and its own properties:
//
//     const TPropTable &TqzUsuario::TabelaPropriedades() {
//         static const TPropTable t(TqzClasse::TabelaPropriedades(),
//                                   {Prop("NumClientes", &TqzUsuario::FNumClientes),
//                                    Prop("Username", &TqzUsuario::GetUsername, &TqzUsuario::SetUsername)});
//         return t;
//     }
//
// and answers it from the virtual TClasseCS::Propriedades().
#include <initializer_list>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "objects/PropInfo.h"

class TPropTable {
public:
    TPropTable() = default;
    // A name given twice (also one already in the ancestor's table) is a programming error and throws.
    TPropTable(const TPropTable &ancestral, std::vector<TPropInfo> proprias);
    TPropTable(const TPropTable &) = delete;
    TPropTable &operator=(const TPropTable &) = delete;

    int Count() const { return int(m_todas.size()); }
    bool Vazia() const { return m_todas.empty(); }
    const TPropInfo &operator[](int i) const { return *m_todas.at(std::size_t(i)); }
    auto begin() const { return m_todas.begin(); }
    auto end() const { return m_todas.end(); }
    // Names are found without regard to case, as dataset fields name them.
    const TPropInfo *PorNome(const QString &nome) const;

private:
    std::vector<std::unique_ptr<const TPropInfo>> m_proprias;
    std::vector<const TPropInfo *> m_todas;
    QHash<QString, const TPropInfo *> m_porNome;
    // As declared: what a stream written by this program carries, found without a lower-case copy.
    QHash<QString, const TPropInfo *> m_porNomeExato;
};
