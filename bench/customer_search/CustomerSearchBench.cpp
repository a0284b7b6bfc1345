// The customer picker's search per mode over 100 000 customers, on SQLite and (when QZ_TEST_PG names a
// server) PostgreSQL: the mode decision, the mode's range and the grid's first page, against the same range
// read in raw SQL (the first page of rows, stepped to its end). A plain program that prints its figures.
#include <chrono>
#include <cstdio>

#include <QApplication>

#include "NosDoisBancos.h"
#include "customers/BuscaCliente.h"
#include "engine/qzSchema.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseTexto.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/db/WordIndex.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::db::WordIndex;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Each list holds 16 entries, matching the % 16 in cadastra. The first name changes with each
// customer and the surname after every 16, so the pairs repeat after 256 customers: number 16 is
// "JOSE SOUZA 16", number 256 is "JOSE SILVA 256".
const char *const kNomes[] = {"JOSE",  "MARIA",  "ANA",    "JOAO",  "PAULO", "RITA",  "CARLOS", "LUCIA",
                              "PEDRO", "HELENA", "MARCOS", "SONIA", "LUIZ",  "CLARA", "RAFAEL", "BEATRIZ"};
const char *const kSobrenomes[] = {"SILVA", "SOUZA", "OLIVEIRA", "SANTOS", "LIMA",    "PEREIRA",
                                   "COSTA", "ALVES", "RIBEIRO",  "GOMES",  "MARTINS", "ROCHA",
                                   "DIAS",  "NUNES", "MOURA",    "PRADO"};

// Fills Cliente with customers 1 to n inside one transaction. Each value is derived from the
// number i alone, so both databases hold the same customers and their row counts can be compared.
void cadastra(qz::db::Database &db, int n) {
    qz::db::Table t(db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("Cliente")});
    t.open();
    tr.watch(t);
    for (int i = 1; i <= n; ++i) {
        t.insert();
        const QString codigo = QString::number(i);
        t.field(QStringLiteral("Codigo")).setString(codigo);
        // mede passes the searched code through the same function, so the key stored here and the
        // key looked up agree. A different form on either side would leave the raw range empty.
        t.field(QStringLiteral("CodigoKey")).setString(NormalizaCodigo15(codigo));
        t.field(QStringLiteral("Nome"))
            .setString(QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(kNomes[i % 16]), QLatin1String(kSobrenomes[(i / 16) % 16]))
                           .arg(i));
        // Seven times the number, in eight digits: customer 4286 gets MG-00030002. The search for
        // mg-0003 therefore covers customers 4286 to 5714, far more than one page.
        t.field(QStringLiteral("Rg")).setString(QStringLiteral("MG-%1").arg(i * 7, 8, 10, QLatin1Char('0')));
        // Eleven digits with leading zeros: customer 10 gets 00000099730, the one number that
        // starts with the ten digits of the CPF case. The product is 64-bit because an int would
        // overflow from customer 215 330 on.
        const QString cpf = QStringLiteral("%1").arg(qint64(i) * 9973, 11, 10, QLatin1Char('0'));
        t.field(QStringLiteral("Cpf")).setString(cpf);
        t.field(QStringLiteral("CPF_sodig")).setString(cpf);
        // Seven digits follow the 3, so "(31) 30001" is the start of the numbers of customers 1000
        // to 1999. The mobile below has eight digits, and "(31) 90001" starts those of customers
        // 10 000 to 19 999.
        t.field(QStringLiteral("Telefone"))
            .setString(QStringLiteral("(31) 3%1").arg(i, 7, 10, QLatin1Char('0')));
        t.field(QStringLiteral("Celular"))
            .setString(QStringLiteral("(31) 9%1").arg(i, 8, 10, QLatin1Char('0')));
        // One customer in 25 is flagged, which the code search has to exclude. 4711 is not a
        // multiple of 25, so the searched customer stays on the side that is read.
        t.field(QStringLiteral("Fornecedor")).setBool(i % 25 == 0);
        t.field(QStringLiteral("Inativo")).setBool(i % 20 == 0);
        t.post();
    }
    tr.commit();
}

// The raw first page of a range: on the table's own column, or through a word table.
int cru(qz::db::Database &db, const QString &de, const QString &ate, const QString &coluna,
        const QString &indice) {
    // An empty indice selects the range on Cliente itself, any other value the range on a word
    // table. Column and table names are pasted into the SQL, so they must come from the fixed list
    // in mede; the bounds are bound as parameters.
    QString sql;
    if (indice.isEmpty()) {
        // The code's index leads with Fornecedor.
        const QString fornecedor =
            coluna == QLatin1String("CodigoKey") ? QStringLiteral("Fornecedor = :f and ") : QString();
        // %1 is the column, used three times, and %2 the optional condition before it. For Rg the
        // condition is empty and the text reads "where Rg >= :a and Rg <= :b order by Rg limit
        // 64".
        sql = QStringLiteral("select * from Cliente where %2%1 >= :a and %1 <= :b order by %1 limit 64")
                  .arg(coluna, fornecedor);
    } else {
        // Only ISuperBusca reads the table named by sideTable; the other indexes used here, IRG
        // and INome, read the one named by wholeSideTable.
        const QString lado = indice == QLatin1String("ISuperBusca")
                                 ? WordIndex::sideTable(QStringLiteral("Cliente"), indice)
                                 : WordIndex::wholeSideTable(QStringLiteral("Cliente"), indice);
        // The range and the order are taken on the word table, whose column bears the same name as
        // the customer's, and the join fetches the full customer row. A customer with two entries
        // in the range is counted twice.
        sql = QStringLiteral("select c.* from %1 w join Cliente c on c.ID = w.Cliente where w.%2 >= :a and "
                             "w.%2 <= :b order by w.%2 limit 64")
                  .arg(lado, coluna);
    }
    qz::db::Query q(db, sql);
    const bool palavra = !indice.isEmpty();
    // Only the word-table form folds its bounds. The range on the customer's own column compares
    // them as they were passed.
    q.setParam(QStringLiteral("a"), palavra ? WordIndex::fold(de) : de);
    q.setParam(QStringLiteral("b"), palavra ? WordIndex::fold(ate) : ate);
    // The parameter :f exists only in the statement built for CodigoKey without an index, so a
    // CodigoKey case has to keep its indice empty.
    if (coluna == QLatin1String("CodigoKey")) q.setParam(QStringLiteral("f"), false);
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

// Run once per database by nosDoisBancos. The schema has to be brought up first because cadastra
// opens Cliente at once, and the customers must be there before the searches are timed.
void mede(const char *banco, qz::db::Database &db) {
    upgradeStoreDatabase(db);
    const auto c0 = Clock::now();
    constexpr int kClientes = 100000;
    cadastra(db, kClientes);
    std::printf("%s: %d customers written in %.0f ms\n", banco, kClientes, ms(c0, Clock::now()));
    TBuscaCliente busca(db);
    // One cursor serves all the cases and is opened before any clock starts, so opening it is not
    // part of the picker's time. The raw side builds and opens a new query on each turn.
    qz::db::Table tab(db, QStringLiteral("Cliente"), QStringLiteral("IFornecedorNome"));
    tab.setReadFields(
        QStringLiteral("ID;Codigo;CodigoKey;Nome;Endereco;Rg;Cpf;CPF_sodig;Telefone;Celular;Mae;"
                       "DataNasc;Debito;ValorCred;FidPontos;Inativo;Fornecedor"));
    tab.open();
    // Only texto and avancada reach the picker. coluna, indice and fim describe the equivalent
    // range for cru, and modo is just the printed label; nothing compares it with the mode that
    // Decide returns.
    struct Caso {
        const char *modo, *texto;
        bool avancada;
        const char *coluna, *indice, *fim;
    };
    // fim is appended to the key to form the upper bound. With "zzzzzzzz" the range runs from
    // mg-0003 to mg-0003zzzzzzzz and takes in what begins with the text; the empty one of the code
    // case makes both bounds equal, an exact match.
    const Caso casos[] = {
        {"code", "4711", true, "CodigoKey", "", ""},
        {"RG", "mg-0003", true, "Rg", "IRG", "zzzzzzzz"},
        {"CPF", "000.000.997-3", true, "CPF_sodig", "", "zzzzzzzz"},
        {"phone", "(31) 30001", true, "Telefone", "", "zzzzzzzz"},
        {"mobile", "(31) 90001", true, "Celular", "", "zzzzzzzz"},
        {"name", "jose sil", false, "Nome", "INome", "zzzzzzzzzzzzzzzzzzzzzz"},
        {"any word", "oliveira", true, "Nome", "ISuperBusca", "zzzzzzzzzzzzzzzzzzzzzz"},
    };
    for (const Caso &c : casos) {
        constexpr int kVezes = 10;
        const QString s = QString::fromUtf8(c.texto);
        double picker = 0, bruto = 0, decide = 0;
        int linhas = 0, linhasCru = 0;
        for (int k = 0; k < kVezes; ++k) {
            // The picker's clock starts before the decision, so the time added to decide is also
            // contained in picker.
            const auto a = Clock::now();
            const TBuscaCliente::Modo m = busca.Decide(s, c.avancada);
            decide += ms(a, Clock::now());
            busca.Aplica(tab, m, s);
            qz::widgets::GridSnapshot g = busca.Linhas(tab, {});
            g.grow(64);
            linhas = std::min(g.rowCount(), 64);
            // Asks for each row of the page within the timed part, as the raw side also steps
            // through its whole page.
            for (int r = 0; r < linhas; ++r)
                (void)g.row(r);
            picker += ms(a, Clock::now());
            const auto b = Clock::now();
            const QString coluna = QLatin1String(c.coluna);
            // The key must have the form stored in its column: the normalized code, the bare
            // digits of the CPF, or the text as typed. Building it counts towards the raw time.
            const QString chave = coluna == QLatin1String("CodigoKey")   ? NormalizaCodigo15(s)
                                  : coluna == QLatin1String("CPF_sodig") ? SoDigitos(s)
                                                                         : s;
            linhasCru = cru(db, chave, chave + QLatin1String(c.fim), QLatin1String(c.coluna),
                            QLatin1String(c.indice));
            bruto += ms(b, Clock::now());
        }
        // The times are averages over the turns, while the row counts are those of the last turn.
        // The ratio can use the sums, since both sides ran equally often.
        std::printf("  %-8s \"%s\": picker %.2f ms (%.2f deciding the mode; %d rows), raw %.2f ms (%d rows), "
                    "%.1fx\n",
                    c.modo, c.texto, picker / kVezes, decide / kVezes, linhas, bruto / kVezes, linhasCru,
                    picker / bruto);
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The prefix, an underscore and the process id form the scratch database's name, which goes
    // unquoted into CREATE DATABASE. PostgreSQL lowers unquoted names but the connection uses the
    // name as given, so the prefix has to be a plain lower-case identifier.
    qz::bench::nosDoisBancos("qz_bench_clientes", mede);
    return 0;
}
