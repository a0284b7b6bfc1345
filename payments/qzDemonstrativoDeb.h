#pragma once
// The printed statement of a customer's open debts, from a debt-payment request whose items are loaded: on
// the roll as text (printed with PrintTextFile in the store's font size) or on an A4 sheet, in the template
// of the store's debt mode and the interface language.
#include <memory>

#include <QString>

#include "platform/db/MemTable.h"

class TqzDebito;
namespace qz::report {
class Report;
}

class TdmDemonstrativoDeb {
public:
    TdmDemonstrativoDeb();
    ~TdmDemonstrativoDeb();

    // The program's one module, made on first use.
    static TdmDemonstrativoDeb &Get();

    // Prints aDeb's statement: on the roll when the receipt option demdebbob is on, else on a sheet, both on
    // document type 99's printer.
    void Imprime(TqzDebito &aDeb);

    // Fills the header and the items from the request.
    void Carrega(TqzDebito &aDeb);
    // The templates of the current mode and language (resource paths); aLingua "PT", "ES" or any other.
    static QString repBob(bool aContaCorrente, const QString &aLingua);
    static QString repfolha(bool aContaCorrente, const QString &aLingua);
    // The statement prepared in the template (the data sets filled by Carrega attached).
    std::unique_ptr<qz::report::Report> Prepara(const QString &aModelo);
    // The roll statement as text, without page breaks.
    QString TextoBobina(TqzDebito &aDeb);

    qz::db::MemTable mtCab;
    qz::db::MemTable mtItem;
};
