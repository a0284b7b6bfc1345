/*
 * Builds the property tables that tie published names to the fields and accessors of the test
 * classes. Each table starts from its ancestor's and adds its own entries, so a descendant lists
 * only what is new.
 */
#include "TestClasses.h"

// Created on the first call and kept until the program ends, so the reference handed out by
// Propriedades stays valid. Oculto is marked as not stored, and Dobro has no setter because it is
// computed from FWord.
const TPropTable &TTesteTudo::TabelaPropriedades() {
    static const TPropTable t(TqzClasse::TabelaPropriedades(),
                              {
                                  Prop("Inteiro", &TTesteTudo::FInteiro),
                                  Prop("Byte", &TTesteTudo::FByte),
                                  Prop("Word", &TTesteTudo::FWord),
                                  Prop("Small", &TTesteTudo::FSmall),
                                  Prop("Short", &TTesteTudo::FShort),
                                  Prop("Cardinal", &TTesteTudo::FCardinal),
                                  Prop("Ativo", &TTesteTudo::FAtivo),
                                  Prop("Cor", &TTesteTudo::FCor),
                                  Prop("Letra", &TTesteTudo::FLetra),
                                  Prop("Double", &TTesteTudo::FDouble),
                                  Prop("Single", &TTesteTudo::FSingle),
                                  Prop("Data", &TTesteTudo::FData),
                                  Prop("Valor", &TTesteTudo::FValor),
                                  Prop("Nome", &TTesteTudo::FNome),
                                  Prop("Var", &TTesteTudo::FVar),
                                  Prop("Grande", &TTesteTudo::FGrande),
                                  Prop("Oculto", &TTesteTudo::FOculto).Stored(false),
                                  Prop("Apelido", &TTesteTudo::GetApelido, &TTesteTudo::SetApelido),
                                  Prop("Dobro", &TTesteTudo::GetDobro, nullptr),
                              });
    return t;
}

// Antes comes ahead of Ruim, so one property can be read before the getter that throws.
const TPropTable &TTesteFalha::TabelaPropriedades() {
    static const TPropTable t(
        TClasseCS::TabelaPropriedades(),
        {Prop("Antes", &TTesteFalha::FAntes), Prop("Ruim", &TTesteFalha::GetRuim, &TTesteFalha::SetRuim)});
    return t;
}

// Extends the table of TTesteTudo, not that of TqzClasse; otherwise the parent's properties would
// be missing.
const TPropTable &TTesteFilho::TabelaPropriedades() {
    static const TPropTable t(TTesteTudo::TabelaPropriedades(), {Prop("Extra", &TTesteFilho::FExtra)});
    return t;
}
