#pragma once
// The known beneficiaries of bills (table Bancos, one memo of name=value lines): banks by their 3-digit
// number and utility companies by their code, as bill entry reads them.
#include <map>

#include <QString>

struct TBancoCP {
    QString Num, Nome, Abrev, Cedente;
};

struct TConcessionariaCP {
    QString Codigo, Nome, CoordContrato, CoordMes, CoordAno, Tipo, Descr;
};

class TListaBancos {
public:
    // Lines "bNNN=name;abbreviation;beneficiary" and "p<code>=company;contract;month;year;kind;description";
    // every other line is skipped.
    void Carrega(const QString &aBancos);

    // The beneficiary code of a 44-digit barcode: "b" + bank number for a known bank; for a utility bill
    // "p6" + digits 16-23 (segment 6) or "p" + segment + digits 16-19. Empty for an unknown bank.
    QString CodigoCedente(const QString &aCodBar) const;

    std::map<QString, TBancoCP> Bancos;                   // by Num
    std::map<QString, TConcessionariaCP> Concessionarias; // by Codigo ("p" + code)
};
