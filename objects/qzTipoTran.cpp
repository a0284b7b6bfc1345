/*
 * Describes one transaction type through a table of named properties and keeps the types in an
 * owning list built on TListaClasseCS. The base list makes its items through the factory set in
 * the constructor, and NewItem adds one directly. Lookups scan the list from the front on each
 * call, with no index to keep in step when a type's code changes. gListaTipoTran gives the whole
 * program one shared instance.
 */
#include "objects/qzTipoTran.h"

const TPropTable &TqzTipoTran::TabelaPropriedades() {
    // Built on the first call and shared by all instances; the table of TqzClasse is passed in as
    // its base.
    static const TPropTable t(TqzClasse::TabelaPropriedades(),
                              {
                                  Prop("Tipo", &TqzTipoTran::Tipo),
                                  Prop("User", &TqzTipoTran::User),
                                  Prop("Estoque", &TqzTipoTran::Estoque),
                                  Prop("Caixa", &TqzTipoTran::Caixa),
                                  Prop("Nome", &TqzTipoTran::Nome),
                                  Prop("Entrada", &TqzTipoTran::Entrada),
                                  Prop("Emite_nfe", &TqzTipoTran::Emite_nfe),
                                  Prop("MovEst", &TqzTipoTran::MovEst),
                                  Prop("Atualiza_Custo", &TqzTipoTran::Atualiza_Custo),
                                  Prop("Visivel", &TqzTipoTran::Visivel),
                                  Prop("Pagto", &TqzTipoTran::Pagto),
                                  Prop("Sel_Endereco", &TqzTipoTran::Sel_Endereco),
                                  Prop("TipoCad", &TqzTipoTran::TipoCad),
                                  Prop("PrecoCusto_nfe", &TqzTipoTran::PrecoCusto_nfe),
                              });
    return t;
}

QString TqzTipoTran::NomeTela() const {
    // Types 6 and 7 show these fixed texts whatever Nome holds.
    switch (Tipo) {
    case 6:
        return QStringLiteral("Ajuste de Estoque (Entrada)");
    case 7:
        return QStringLiteral("Ajuste de Estoque (Saída)");
    default:
        return Nome;
    }
}

TqzListaTipoTran::TqzListaTipoTran() : TListaClasseCS(tcTipoTran) {
    SetCriaClasse([](int tipo) -> std::unique_ptr<TClasseCS> {
        // Any other class code yields a null pointer, so this list makes no foreign item.
        if (tipo == tcTipoTran) return std::make_unique<TqzTipoTran>();
        return nullptr;
    });
}

TqzListaTipoTran::~TqzListaTipoTran() {
    for (int i = 0; i < Count(); ++i)
        GetTipoTran(i)->SetProcNotificar(nullptr);
    // Destroying a type calls NotificaDestruicao, so the loop above must have finished before the
    // first one goes.
    Limpa();
}

TqzTipoTran *TqzListaTipoTran::NewItem() {
    return static_cast<TqzTipoTran *>(Add(std::make_unique<TqzTipoTran>()));
}

TqzTipoTran *TqzListaTipoTran::GetPorTipo(std::uint8_t Tipo) const {
    // With a duplicated code the earliest entry wins.
    for (int i = 0; i < Count(); ++i)
        if (GetTipoTran(i)->Tipo == Tipo) return GetTipoTran(i);
    return nullptr;
}

bool TqzListaTipoTran::MovEst(std::uint8_t Tipo) const {
    const TqzTipoTran *t = GetPorTipo(Tipo);
    return t && t->MovEst;
}

void TqzListaTipoTran::Assign(const TqzListaTipoTran &Outra) {
    // Without this test, assigning the list to itself would empty it before the copy.
    if (&Outra == this) return;
    Limpa();
    for (int i = 0; i < Outra.Count(); ++i)
        NewItem()->TClasseCS::Assign(*Outra.GetTipoTran(i));
}

TqzListaTipoTran &gListaTipoTran() {
    static TqzListaTipoTran lista;
    return lista;
}
