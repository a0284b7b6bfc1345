/*
 * Finds out which field a typed search text is aimed at and prepares a customer table to show the
 * matches. Decide probes the indexes through its own cursor, tAux, and answers a mode; Aplica then
 * sets that mode's filter and range on the caller's table. Word searches get no range: Aplica
 * stores the word index and its bounds in FIndicePalavras, FDe and FAte, and Linhas and Percorre
 * read the rows from there. Aplica must therefore run on a table before either of them is used
 * with it.
 */
#include "customers/BuscaCliente.h"

#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseTexto.h"
#include "platform/core/Variant.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "products/WordMatchSource.h"

using qz::Variant;
using qz::db::Table;
using qz::db::WordIndex;

namespace {

// Added to a key to form the upper end of a prefix range: from "abc" to "abczzzzzzzz" takes in
// both "abc" and "abcd".
const QString kZ8 = QStringLiteral("zzzzzzzz");
const QString kZ12 = QStringLiteral("zzzzzzzzzzzz");
const QString kZ22 = QStringLiteral("zzzzzzzzzzzzzzzzzzzzzz");

// Written so that no index on Fornecedor serves it: SQLite would walk such an index over every row instead of
// the range of the search's own index.
const QString kCliente = QStringLiteral("((Fornecedor <> True) or (Fornecedor is Null))");
// A row whose flag was never filled in counts as active.
const QString kAtivo = QStringLiteral("((Inativo = False) or (Inativo is Null))");

bool ApenasDigitos(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A CPF or CNPJ as typed: digits, with or without its points, dash and slash.
bool PareceDocumento(const QString &s) {
    // At least one digit is required, so "./-" alone is no document, while "123.456" is.
    bool digito = false;
    for (QChar c : s) {
        if (c >= u'0' && c <= u'9')
            digito = true;
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return false;
    }
    return digito;
}

} // namespace

TBuscaCliente::TBuscaCliente(qz::db::Database &db)
    : tAux(std::make_unique<Table>(db, QStringLiteral("Cliente"), QStringLiteral("IFornecedorCodigoKey"))) {
    tAux->setReadFields(
        QStringLiteral("ID;Codigo;CodigoKey;Fornecedor;Nome;Cpf;CPF_sodig;Rg;Telefone;Celular"));
    tAux->open();
}

TBuscaCliente::~TBuscaCliente() = default;

QString TBuscaCliente::Campo(Modo aModo) {
    switch (aModo) {
    case mNome:
        return QStringLiteral("Nome");
    case mRG:
        return QStringLiteral("Rg");
    case mCPF:
        return QStringLiteral("Cpf");
    case mTelefone:
        return QStringLiteral("Telefone");
    case mCelular:
        return QStringLiteral("Celular");
    // mCodigo and mSuperBusca end here: no field name is given for them.
    default:
        return QString();
    }
}

// The name mode ranges on the word table of the names, which holds suppliers too.
QString TBuscaCliente::Filtro(Modo aModo) {
    switch (aModo) {
    case mCodigo:
        // The range starts with Fornecedor = false.
        return kAtivo;
    case mTelefone:
    case mCelular:
        // Inactive customers are found by their phones.
        return kCliente;
    default:
        return kAtivo + QStringLiteral(" and ") + kCliente;
    }
}

// Tells whether some row has a key that begins with aChave. The range is cancelled again so that
// the next probe does not start from a narrowed cursor.
bool TBuscaCliente::AchouFaixa(const QString &aIndice, const QString &aChave, const QString &aFim) {
    tAux->setIndex(aIndice);
    tAux->setRange({Variant(aChave)}, {Variant(aChave + aFim)});
    const bool achou = !tAux->isEmpty();
    tAux->cancelRange();
    return achou;
}

bool TBuscaCliente::AchouCodigo(const QString &aTexto) {
    const QString chave = NormalizaCodigo15(aTexto);
    if (chave.isEmpty()) return false;
    tAux->setIndex(QStringLiteral("IFornecedorCodigoKey"));
    // Text made of digits alone must equal the whole normalised key, so a number does not match
    // longer codes that begin with it; other text matches as a prefix.
    tAux->setRange({Variant(false), Variant(chave)},
                   {Variant(false), Variant(ApenasDigitos(aTexto) ? chave : chave + kZ12)});
    const bool achou = !tAux->isEmpty();
    tAux->cancelRange();
    return achou;
}

bool TBuscaCliente::AchouPalavra(const QString &aIndice, const QString &aTexto) {
    // The callback stops the walk at the first row, as one match is enough to settle the mode.
    return WordIndex::walk(*tAux, aIndice, aTexto, aTexto + kZ12, [] { return false; }) > 0;
}

// The order of the probes settles ambiguous text: digits that are both a customer's code and the
// start of a phone number are taken as the code. Text that no probe finds becomes a name search,
// or mSuperBusca when aAvancada is set.
TBuscaCliente::Modo TBuscaCliente::Decide(const QString &aTexto, bool aAvancada) {
    const QString s = aTexto.trimmed();
    if (s.isEmpty()) return mNome;
    tAux->refresh();
    // Applies to the probes that follow, so that a supplier's document or phone does not settle
    // the mode.
    tAux->setFilter(kCliente);
    tAux->setFiltered(true);
    tAux->cancelRange();
    if (AchouCodigo(s)) return mCodigo;
    if (AchouPalavra(QStringLiteral("IRG"), s)) return mRG;
    // The index holds digits only, so "123.456" is looked up as "123456" and the punctuation typed
    // makes no difference.
    if (PareceDocumento(s) && AchouFaixa(QStringLiteral("ICPF_sodig"), SoDigitos(s), kZ12)) return mCPF;
    if (AchouFaixa(QStringLiteral("ITelefone"), s, kZ12)) return mTelefone;
    if (AchouFaixa(QStringLiteral("ICelular"), s, kZ12)) return mCelular;
    return aAvancada ? mSuperBusca : mNome;
}

void TBuscaCliente::Aplica(Table &aTab, Modo aModo, const QString &aChave) {
    FModo = aModo;
    // Must be emptied before the mode is handled: a word index left from the previous search would
    // make Linhas and Percorre ignore the range set below.
    FIndicePalavras.clear();
    aTab.setFilter(Filtro(aModo));
    aTab.setFiltered(true);
    const auto porPalavra = [&](const QString &indice, const QString &fim) {
        // The rows come from the word table; the cursor keeps only the view's filter.
        if (aTab.indexName() != QLatin1String("IFornecedorNome"))
            aTab.setIndex(QStringLiteral("IFornecedorNome"));
        // A range left from an earlier mode would otherwise still narrow the cursor.
        aTab.cancelRange();
        FIndicePalavras = indice;
        FDe = aChave;
        FAte = aChave + fim;
    };
    switch (aModo) {
    case mNome:
        // With no text there is no word to look for, so the view is a plain range over the rows
        // with Fornecedor false, in the order of the name index.
        if (aChave.isEmpty()) {
            aTab.setIndex(QStringLiteral("IFornecedorNome"));
            aTab.setRange({Variant(false)}, {Variant(false)});
        } else {
            porPalavra(QStringLiteral("INome"), kZ22);
        }
        break;
    case mSuperBusca:
        porPalavra(QStringLiteral("ISuperBusca"), kZ22);
        break;
    case mRG:
        porPalavra(QStringLiteral("IRG"), kZ8);
        break;
    case mCodigo: {
        aTab.setIndex(QStringLiteral("IFornecedorCodigoKey"));
        const QString chave = NormalizaCodigo15(aChave);
        if (chave.isEmpty())
            aTab.cancelRange();
        else
            aTab.setRange({Variant(false), Variant(chave)},
                          {Variant(false), Variant(ApenasDigitos(chave) ? chave : chave + kZ8)});
        break;
    }
    case mCPF: {
        aTab.setIndex(QStringLiteral("ICPF_sodig"));
        const QString d = SoDigitos(aChave);
        // "123.4" gives the range from "1234" to "1234zzzzzzzz", that is, the documents whose
        // digits begin with 1234.
        aTab.setRange({Variant(d)}, {Variant(d + kZ8)});
        break;
    }
    case mTelefone:
    case mCelular:
        aTab.setIndex(aModo == mTelefone ? QStringLiteral("ITelefone") : QStringLiteral("ICelular"));
        aTab.setRange({Variant(aChave)}, {Variant(aChave + kZ8)});
        break;
    }
}

qz::widgets::GridSnapshot TBuscaCliente::Linhas(Table &aTab,
                                                const qz::widgets::TableRowSource::Shape &aForma) {
    // An empty word index means that Aplica left a range on the cursor, and the rows come straight
    // from the table.
    if (FIndicePalavras.isEmpty()) return qz::widgets::TableRowSource::snapshot(aTab, aForma);
    return qz::widgets::GridSnapshot(
        std::make_shared<qz::products::WordMatchSource>(aTab, FIndicePalavras, FDe, FAte, aForma));
}

// Visits the same rows that Linhas shows, by word walk or by cursor. aCada answers whether to go
// on; on false the cursor loop ends at once and leaves the table on that row.
void TBuscaCliente::Percorre(Table &aTab, const std::function<bool()> &aCada) {
    if (!FIndicePalavras.isEmpty()) {
        WordIndex::walk(aTab, FIndicePalavras, WordIndex::fold(FDe), WordIndex::fold(FAte), aCada);
        return;
    }
    for (aTab.first(); !aTab.eof(); aTab.next())
        if (!aCada()) return;
}
