#pragma once
// A user of the store. The store server keeps the users and sends them to every client as a list. Senha
// stays in the stream for compatibility, but the server sends it empty and no client compares it: a typed
// password is checked by the server (see IVerificaSenha.h).
#include <cstdint>

#include <QString>

#include "objects/qzClasse.h"
#include "platform/core/Currency.h"

class TqzUsuario : public TqzClasse {
public:
    TqzUsuario() : TqzClasse(tcUsuario) {}
    ~TqzUsuario() override { NotificaDestruicao(); }

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    // The user name.
    qz::Variant GetChave() const override { return FUsername; }

    // An administrator, a limit below 0.00001 (no limit) or a percent within the limit.
    bool LimiteDescOk(double Percent) const;
    // An administrator, or Desconto / Total × 100 within the limit (a limit of 0 allows no discount). On a
    // zero total only a zero discount passes.
    bool PodeDesconto(qz::Currency Desconto, qz::Currency Total) const;

    std::int32_t NumClientes() const { return FNumClientes; }
    void SetNumClientes(std::int32_t v) { FNumClientes = v; }
    QString Username() const { return FUsername; }
    void SetUsername(const QString &v) { FUsername = v; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &v) { FNome = v; }
    bool Admin() const { return FAdmin; }
    void SetAdmin(bool v) { FAdmin = v; }
    QString Senha() const { return FSenha; }
    void SetSenha(const QString &v) { FSenha = v; }
    QString Direitos() const { return FDireitos; }
    void SetDireitos(const QString &v) { FDireitos = v; }
    QString Email() const { return FEmail; }
    void SetEmail(const QString &v) { FEmail = v; }
    // Percent.
    double LimiteDesc() const { return FLimiteDesc; }
    void SetLimiteDesc(double v) { FLimiteDesc = v; }
    bool Inativo() const { return FInativo; }
    void SetInativo(bool v) { FInativo = v; }
    bool EnviaEmail() const { return FEnviaEmail; }
    void SetEnviaEmail(bool v) { FEnviaEmail = v; }

private:
    std::int32_t FNumClientes = 0;
    QString FUsername;
    QString FNome;
    bool FAdmin = false;
    QString FSenha;
    QString FDireitos;
    QString FEmail;
    double FLimiteDesc = 0;
    bool FInativo = false;
    bool FEnviaEmail = false;
};
