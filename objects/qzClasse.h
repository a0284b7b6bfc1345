#pragma once
// A transferable object with a class-type id and a change notification. Class-type ids in use: 2 logged-in
// client, 4 user, 6 configuration, 14 payment kind, 15 transaction type.
#include <cstdint>
#include <functional>

#include "objects/ClasseCS.h"

enum TTipoNotificacao : std::uint8_t { tnCriacao, tnAlteracao, tnDestruicao };

class TqzClasse;
using TProcNotificacao = std::function<void(TqzClasse &Obj, TTipoNotificacao TipoNot)>;

constexpr int tcCliente = 2;
constexpr int tcUsuario = 4;
constexpr int tcConfig = 6;
constexpr int tcEspecie = 14;
constexpr int tcTipoTran = 15;

class TqzClasse : public TClasseCS {
public:
    // The class-type id is fixed per class, so it is given at construction (it is still there while the
    // object is destroyed).
    explicit TqzClasse(int aTipoClasse) : FTipoClasse(aTipoClasse) {}
    ~TqzClasse() override;

    int TipoClasse() const { return FTipoClasse; }
    const TProcNotificacao &ProcNotificar() const { return FProcNotificar; }
    void SetProcNotificar(TProcNotificacao proc) { FProcNotificar = std::move(proc); }
    void Notificar(TTipoNotificacao TipoNot);

protected:
    // Sends tnDestruicao once, logging (not raising) what the handler throws. Each class with properties
    // calls it first thing in its destructor, while the object is still whole; ~TqzClasse calls it for
    // classes that do not.
    void NotificaDestruicao();

private:
    void NotificaDestruicao(const QString &chave);

    int FTipoClasse;
    TProcNotificacao FProcNotificar;
    bool FDestruicaoNotificada = false;
};
