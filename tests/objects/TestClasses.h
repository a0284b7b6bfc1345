#pragma once
// Small transferable classes with a property of every kind the engine handles, for the object-stream tests.
#include <stdexcept>

#include "objects/ClasseCS.h"
#include "objects/ListaClasseCS.h"
#include "objects/qzClasse.h"

enum class TCor : std::uint8_t { Vermelho, Verde, Azul };

// No published properties at all.
class TTesteVazio : public TClasseCS {
public:
    qz::Variant GetChave() const override { return 0; }
};

class TTesteTudo : public TqzClasse {
public:
    static constexpr int Tipo = 99;
    TTesteTudo() : TqzClasse(Tipo) {}
    ~TTesteTudo() override { NotificaDestruicao(); }

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return FInteiro; }

    std::int32_t FInteiro = 0;
    std::uint8_t FByte = 0;
    std::uint16_t FWord = 0;
    std::int16_t FSmall = 0;
    std::int8_t FShort = 0;
    std::uint32_t FCardinal = 0;
    bool FAtivo = false;
    TCor FCor = TCor::Vermelho;
    char FLetra = 'A';
    double FDouble = 0;
    float FSingle = 0;
    qz::DateTime FData;
    qz::Currency FValor;
    QString FNome;
    qz::Variant FVar;
    std::int64_t FGrande = 0;
    // Not stored: never streamed, snapshotted, put into JSON or copied.
    QString FOculto;
    // Behind accessors; the derived one is written and never taken back.
    QString GetApelido() const { return FApelido; }
    void SetApelido(const QString &v) {
        if (v == QStringLiteral("recusado")) throw std::runtime_error("apelido recusado");
        FApelido = v;
    }
    std::int32_t GetDobro() const { return FWord * 2; }
    QString FApelido;
};

// A class whose getter fails, for the write error messages.
class TTesteFalha : public TClasseCS {
public:
    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return 0; }
    std::int32_t FAntes = 1;
    QString GetRuim() const { throw std::runtime_error("boom"); }
    void SetRuim(const QString &) {}
};

// A descendant adds its properties after the ancestor's.
class TTesteFilho : public TTesteTudo {
public:
    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    QString FExtra;
};

class TListaTeste : public TListaClasseCS {
public:
    TListaTeste() : TListaClasseCS(TTesteTudo::Tipo) {
        SetCriaClasse([](int tipo) -> std::unique_ptr<TClasseCS> {
            if (tipo == TTesteTudo::Tipo) return std::make_unique<TTesteTudo>();
            return nullptr;
        });
    }
    TTesteTudo *Item(int i) const { return static_cast<TTesteTudo *>(GetItem(i)); }
    TTesteTudo *Novo(std::int32_t chave, const QString &nome) {
        auto t = std::make_unique<TTesteTudo>();
        t->FInteiro = chave;
        t->FNome = nome;
        return static_cast<TTesteTudo *>(Add(std::move(t)));
    }
};
