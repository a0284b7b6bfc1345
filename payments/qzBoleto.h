#pragma once
// A Brazilian bill's code: the 44-digit barcode and the typed line people key in (47 digits for a bank bill,
// 48 for a utility or tax collection bill, which begins with "8"). Parses either form, checks its digits,
// splits it into its fields and writes both forms back. No call raises: a parse answers false.
#include <QChar>
#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

struct TzBolDadosPub {
    QChar Produto;
    QChar Segmento;
    QChar TipoValor;
    QString Empresa;
};

struct TzBolDadosNormal {
    qz::DateTime Vencimento; // 0: no due date
    int Banco = 0;
    int Moeda = 0;
};

class TzBoleto {
public:
    // The due-date factor is read in the window around aHoje (the factor restarts at 1000 after 9999).
    explicit TzBoleto(qz::DateTime aHoje = qz::DateTime::today());

    void Create() { Limpa(); }
    void Limpa();

    static QString FiltraDigitos(const QString &S);
    static bool Valido(const QString &S);
    static QChar CalcDV_Mod10(const QString &S);
    // The bank rule: remainders 0, 1 and 10 give 1.
    static QChar CalcDV_Mod11(const QString &S);

    bool FromStr(const QString &S);
    bool FromCodBarNormal(const QString &S);
    bool FromCodBarPub(const QString &S);
    bool FromLinhaDigNormal(const QString &S);
    bool FromLinhaDigPub(const QString &S);

    // Empty when the value does not fit its field: no bill carries it.
    QString ToCodBar() const;
    QString ToLinhaDig(bool aFormatado) const;
    QString BancoAsString() const;
    QString CodCedente() const { return BancoAsString(); }
    QString CodContrato() const { return {}; }

    // Pieces "start,length" joined by "+" cut out of aCodigo, end to end; pieces that do not read are
    // skipped.
    static QString ExtraiPosicoes(const QString &aCodigo, const QString &aPosicoes);

    TzBolDadosPub bDadosPub;
    TzBolDadosNormal bDadosNormal;
    qz::Currency bValor;
    bool bVencimento = false;
    QString bLivre;
    bool bServPub = false;

private:
    qz::DateTime FHoje;
};
