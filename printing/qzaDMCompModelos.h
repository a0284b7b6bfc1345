#pragma once
// What the receipt module tells the template manager about a template: the store parameters it shows (so
// that the parameter editor offers exactly those) and its text with translated data-set names brought back.
#include <QString>
#include <QStringList>

namespace qz::report {
class Report;
}

// The 21 template parameters, in the editor's order.
const QStringList &ParametrosModelo();

// The parameters a report uses, each once, in the order found: per memo the parameters it names as
// dbConfig."Name", then, when it shows dbTotPag., the payment-means prefix and option; per picture bound to
// dbConfig, its logo. aAddObsItem adds the item-notes option.
QStringList ObtemParamsUsados(const qz::report::Report &aReport, bool aAddObsItem);

// The parameters of a template file, with the item-notes option; empty when the file does not exist. A
// file that does not load gives only the option.
QStringList ObtemParams(const QString &aArq);

// The template text with the aliases of the receipt data sets and their fields (the mapping files
// dbProduto.txt … in the program's folder, "field=translated" per line) put back to this system's names.
// A missing mapping file raises its file error.
QString DestraduzTemplate(const QString &aTemplate);
