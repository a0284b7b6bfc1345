/*
 * Sets up the data of one sale as six memory tables, ready for a receipt template to print. The
 * constructor declares the fields of a table, opens it and only then adds rows through linha(),
 * which converts plain text values to each field's type. attach() hands all six tables to a report
 * under their own names and has to run before the report is prepared. The amounts agree across the
 * tables, so a change to an item's price also calls for new totals, change and tax.
 */
#include "VendaFixture.h"

#include "platform/core/DateTime.h"
#include "platform/db/Field.h"

using namespace qz::report;
using qz::db::FieldType;
using qz::db::MemTable;

namespace {

// Adds and posts one row. Fields that are not listed are left unset, so a caller names only what
// the row needs. The target field's type decides how a value is converted, not the type held in
// the QVariant.
void linha(MemTable &t, std::initializer_list<std::pair<const char *, QVariant>> valores) {
    t.append();
    for (const auto &[campo, v] : valores) {
        qz::db::Field f = t.field(QString::fromLatin1(campo));
        // Money is parsed from its text, with a point as the decimal mark, and so avoids a detour
        // through double. Types without a branch of their own, such as Bool and Blob, would end in
        // setString; give them one before listing such a field in a row.
        if (f.type() == FieldType::Money)
            f.setCurrency(qz::Currency::fromString(v.toString()));
        else if (f.type() == FieldType::DateTime)
            f.setDateTime(qz::DateTime::parse(v.toString(), QStringLiteral("dd/mm/yyyy hh:nn")));
        else if (f.type() == FieldType::UInt32 || f.type() == FieldType::Int32)
            f.setInt64(v.toLongLong());
        else if (f.type() == FieldType::Double) // a percentage, a float column
            f.setDouble(v.toString().toDouble());
        else
            f.setString(v.toString());
    }
    t.post();
}

} // namespace

// The fields of each table come before its open(), and the rows after it; keep that order when
// adding a column.
VendaFixture::VendaFixture() {
    config.addField(QStringLiteral("RecNomeLoja"), FieldType::WideString, 40);
    config.addField(QStringLiteral("RecRodape"), FieldType::WideMemo);
    config.addField(QStringLiteral("DocParam_Tel"), FieldType::WideString, 15);
    config.addField(QStringLiteral("DocParam_Logo"), FieldType::Blob);
    config.open();
    // The logo gets no value, so a template that prints it meets an unset field.
    linha(config, {{"RecNomeLoja", QStringLiteral("Mercadinho São João")},
                   {"RecRodape", QStringLiteral("Obrigado pela preferência! Volte sempre, "
                                                "trocas só com este cupom em até 30 dias.")},
                   {"DocParam_Tel", QStringLiteral("(11) 3456-7890")}});
    tran.addField(QStringLiteral("ID"), FieldType::UInt32);
    tran.addField(QStringLiteral("NomeTipo"), FieldType::WideString, 50);
    tran.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    tran.addField(QStringLiteral("NomeCliente"), FieldType::WideString, 50);
    tran.addField(QStringLiteral("NomeFunc"), FieldType::WideString, 40);
    tran.open();
    linha(tran, {{"ID", 57},
                 {"NomeTipo", QStringLiteral("Venda")},
                 {"DataHora", QStringLiteral("05/03/2024 14:07")},
                 {"NomeCliente", QStringLiteral("José Antônio")},
                 {"NomeFunc", QStringLiteral("Márcia")}});
    itran.addField(QStringLiteral("DescrItem"), FieldType::WideString, 1000);
    // The quantity is text, so "1,255" prints just as written, comma included, and no number
    // format touches it.
    itran.addField(QStringLiteral("Quant"), FieldType::WideString, 50);
    // The item texts as a PC with pt_BR writes them (with the symbol); a layout shows the money fields.
    itran.addField(QStringLiteral("UnitarioStr"), FieldType::WideString, 30);
    itran.addField(QStringLiteral("TotalStr"), FieldType::WideString, 30);
    itran.addField(QStringLiteral("DescrPg"), FieldType::WideString, 80);
    itran.addField(QStringLiteral("DataOrig"), FieldType::DateTime);
    for (const char *money : {"Unitario", "Total", "ValorOriginal", "Pago", "Desconto", "Debito"})
        itran.addField(QString::fromLatin1(money), FieldType::Money);
    itran.open();
    // The only item with payment details. They add up: 120.40 less 50.05 paid and 0.35 discount
    // leaves the debt of 70. The price does too, 2 x 24.90 = 49.80.
    linha(itran, {{"DescrItem", QStringLiteral("Arroz agulhinha tipo 1 pacote 5kg")},
                  {"Quant", QStringLiteral("2")},
                  {"UnitarioStr", QStringLiteral("R$ 24,90")},
                  {"TotalStr", QStringLiteral("R$ 49,80")},
                  {"Unitario", QStringLiteral("24.90")},
                  {"Total", QStringLiteral("49.80")},
                  {"DescrPg", QStringLiteral("Venda 41")},
                  {"DataOrig", QStringLiteral("10/02/2024 09:30")},
                  {"ValorOriginal", QStringLiteral("120.40")},
                  {"Pago", QStringLiteral("50.05")},
                  {"Desconto", QStringLiteral("0.35")},
                  {"Debito", QStringLiteral("70")}});
    // No payment fields here or in the next row, so both cover an item where they stay unset.
    linha(itran, {{"DescrItem", QStringLiteral("Café torrado e moído extraforte embalagem a vácuo 500g")},
                  {"Quant", QStringLiteral("1")},
                  {"UnitarioStr", QStringLiteral("R$ 18,75")},
                  {"TotalStr", QStringLiteral("R$ 18,75")},
                  {"Unitario", QStringLiteral("18.75")},
                  {"Total", QStringLiteral("18.75")}});
    // 1.255 x 6.99 is 8.77245, rounded to 8.77.
    linha(itran, {{"DescrItem", QStringLiteral("Banana prata")},
                  {"Quant", QStringLiteral("1,255")},
                  {"UnitarioStr", QStringLiteral("R$ 6,99")},
                  {"TotalStr", QStringLiteral("R$ 8,77")},
                  {"Unitario", QStringLiteral("6.99")},
                  {"Total", QStringLiteral("8.77")}});
    totpag.addField(QStringLiteral("Descr"), FieldType::WideString, 40);
    totpag.addField(QStringLiteral("Valor"), FieldType::Money);
    totpag.addField(QStringLiteral("DescrCor"), FieldType::Int32);
    totpag.addField(QStringLiteral("DescrBold"), FieldType::Bool);
    totpag.addField(QStringLiteral("ValorCor"), FieldType::Int32);
    totpag.addField(QStringLiteral("ValorBold"), FieldType::Bool);
    totpag.open();
    // 49.80 + 18.75 + 8.77 = 77.32, the sum of the three items. The colour and bold fields are
    // left unset in all four rows.
    linha(totpag, {{"Descr", QStringLiteral("Total Produtos")}, {"Valor", QStringLiteral("77.32")}});
    linha(totpag, {{"Descr", QStringLiteral("Total a Pagar")}, {"Valor", QStringLiteral("77.32")}});
    linha(totpag, {{"Descr", QStringLiteral("Dinheiro")}, {"Valor", QStringLiteral("100")}});
    // The change is the 100 in cash less 77.32.
    linha(totpag, {{"Descr", QStringLiteral("Troco")}, {"Valor", QStringLiteral("22.68")}});
    tax.addField(QStringLiteral("nome"), FieldType::WideString, 40);
    tax.addField(QStringLiteral("perc"), FieldType::Double);
    tax.addField(QStringLiteral("valor_tax"), FieldType::Money);
    tax.open();
    // The tax is contained in the total and not added to it: 77.32 x 10 / 110 is 7.03. Its name is
    // Japanese, so the sale carries text outside the Latin alphabet.
    linha(tax, {{"nome", QStringLiteral("消費税")},
                {"perc", QStringLiteral("10")},
                {"valor_tax", QStringLiteral("7.03")}});
    cliente.addField(QStringLiteral("Nome"), FieldType::WideString, 60);
    cliente.open();
    // The same customer name as in the sale's own row; change both together.
    linha(cliente, {{"Nome", QStringLiteral("José Antônio")}});
}

void VendaFixture::attach(Report &r) {
    // Goes over pointers so that the tables themselves are attached and not copies. A new table
    // has to be added to this list, or templates that name it will fail to prepare.
    for (MemTable *t : {&tran, &itran, &config, &totpag, &tax, &cliente})
        r.attach(t->name(), *t);
}
