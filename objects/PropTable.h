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

#include <QByteArray>
#include <QByteArrayView>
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
    // The property named exactly by these Windows-1252 bytes among the few from Dica on, where a stream
    // written in table order has its next name; Dica then moves past it. nullptr when none of them is.
    const TPropInfo *PorNomeAnsiAPartirDe(QByteArrayView nome, int &Dica) const;

private:
    std::vector<std::unique_ptr<const TPropInfo>> m_proprias;
    std::vector<const TPropInfo *> m_todas;
    // Each name's bytes when it is plain ASCII (the same in every code page), empty otherwise.
    std::vector<QByteArray> m_nomesAnsi;
    QHash<QString, const TPropInfo *> m_porNome;
    // As declared: what a stream written by this program carries, found without a lower-case copy.
    QHash<QString, const TPropInfo *> m_porNomeExato;
};
