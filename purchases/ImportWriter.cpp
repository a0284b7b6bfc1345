/*
 * Turns the data lines of an import file into staging rows for products, customers or suppliers.
 * ImportaProdutos and ImportaClientes each open a transaction, empty tables if asked, and insert
 * one row per non-blank line. ParaCadaLinha supplies the lines and ParaCadaCampo cuts them into
 * fields paired with map rows, which CampoProduto or CampoCliente convert and store in the row
 * being inserted. Escreveu gathers the names of the tables concerned for the later copy. An error
 * that escapes undoes a whole product import, but a customer import keeps its earlier lines.
 */
#include "purchases/ImportWriter.h"

#include "engine/qzSchema.h"
#include "engine/uProxCampo.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "purchases/ImportFile.h"
#include "purchases/ImportMap.h"
#include "purchases/ImportStaging.h"

namespace qz::purchases {

namespace {

using qz::db::Table;

// Product targets by how their value is written.
enum class ImportWriterModo { Anexa, Dinheiro, Numero, Inteiro, Fornecedor, Marca, Texto };

// nome is what the map stores as a column's target, legenda the caption handed out by ImportAlvos,
// and campo the column of Produto. They can differ, as "NCM_ex" and "NCM_Ex" do, so a map value
// must go through ImportWriterAlvo_ before it is used as a column.
struct ImportWriterAlvo {
    const char *nome, *legenda, *campo;
    ImportWriterModo modo;
};

const ImportWriterAlvo ImportWriterAlvos[] = {
    {"codigo", "Código", "Codigo", ImportWriterModo::Anexa},
    {"descricao", "Descrição", "Descricao", ImportWriterModo::Anexa},
    {"unid", "Unidade", "Unid", ImportWriterModo::Anexa},
    {"categoria", "Categoria", "Categoria", ImportWriterModo::Anexa},
    {"preco", "Preço de Venda", "Preco", ImportWriterModo::Dinheiro},
    {"custounitario", "Preço de Custo", "CustoUnitario", ImportWriterModo::Dinheiro},
    {"estoqueatual", "Estoque Atual", "EstoqueAtual", ImportWriterModo::Numero},
    {"estoquemin", "Estoque Mínimo", "EstoqueMin", ImportWriterModo::Numero},
    {"estoquemax", "Estoque Máximo", "EstoqueMax", ImportWriterModo::Numero},
    {"fornecedor", "Fornecedor", "Fornecedor", ImportWriterModo::Fornecedor},
    {"marca", "Marca", "Marca", ImportWriterModo::Marca},
    {"codigo2", "Código Extra", "Codigo2", ImportWriterModo::Texto},
    {"obs", "Observações", "Obs", ImportWriterModo::Anexa},
    {"NCM", "NCM", "NCM", ImportWriterModo::Texto},
    {"NCM_ex", "NCM Ex", "NCM_Ex", ImportWriterModo::Texto},
    {"CEST", "CEST", "cest", ImportWriterModo::Inteiro},
    {"brtrib", "Cod.Tributação", "brtrib", ImportWriterModo::Inteiro},
    {"pesoliq", "Peso Líquido", "PesoLiq", ImportWriterModo::Numero},
    {"pesobruto", "Peso Bruto", "PesoBruto", ImportWriterModo::Numero},
    {"ref", "Referencia", "Ref", ImportWriterModo::Texto},
};

// Ignores case, and gives null for an empty or unknown target, which CampoProduto takes as nothing
// to write.
const ImportWriterAlvo *ImportWriterAlvo_(const QString &aNome) {
    for (const ImportWriterAlvo &a : ImportWriterAlvos)
        if (aNome.compare(QLatin1String(a.nome), Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

// Here the first text is both the map's target name and the column of Cliente. There is no writing
// mode, since CampoCliente goes by the type of the column.
const char *const ImportWriterAlvosCliente[][2] = {
    {"Codigo", "Código"},
    {"Nome", "Nome"},
    {"Endereco", "Endereço"},
    {"End_Numero", "Número (end.)"},
    {"Endereco2", "Complemento (end.)"},
    {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},
    {"UF", "UF"},
    {"CEP", "CEP"},
    {"Sexo", "Sexo"},
    {"Obs", "Observações"},
    {"Cpf", "CPF/CNPJ"},
    {"Rg", "RG/IE"},
    {"Telefone", "Telefone"},
    {"Email", "E-mail"},
    {"Pai", "Pai"},
    {"Mae", "Mãe"},
    {"DataNasc", "Data de Nascimento"},
    {"Celular", "Celular"},
    {"IncluidoEm", "Data de Inclusão"},
};

// Columns of these types collect text from several fields; CampoCliente replaces the value of the
// others.
bool ImportWriterTexto(qz::db::FieldType aTipo) {
    using qz::db::FieldType;
    return aTipo == FieldType::String || aTipo == FieldType::WideString || aTipo == FieldType::Memo ||
           aTipo == FieldType::WideMemo;
}

} // namespace

std::vector<ImportAlvo> ImportAlvos(int aTipo) {
    std::vector<ImportAlvo> r;
    if (aTipo == 0)
        for (const ImportWriterAlvo &a : ImportWriterAlvos)
            r.push_back({QLatin1String(a.nome), QString::fromUtf8(a.legenda)});
    else
        for (const auto &a : ImportWriterAlvosCliente)
            r.push_back({QLatin1String(a[0]), QString::fromUtf8(a[1])});
    return r;
}

// The three arguments are kept as references, so they must outlive the writer.
ImportWriter::ImportWriter(ImportStaging &aStaging, const ImportFile &aArquivo, const ImportMap &aMapa)
    : m_staging(aStaging), m_arquivo(aArquivo), m_mapa(aMapa) {}

// An option the map does not hold counts as off; find is used because operator[] would insert it
// and cannot be called on a const map.
bool ImportWriter::opcao(const char *aNome) const {
    const auto i = m_mapa.opcoes.find(QLatin1String(aNome));
    return i != m_mapa.opcoes.end() && i->second;
}

void ImportWriter::ParaCadaLinha(const std::function<void(int, const QString &)> &aFaz) {
    for (int i = 0; i < m_arquivo.lines().size(); ++i) {
        const int n = i + 2;
        if (progresso) progresso(n);
        const QString &linha = m_arquivo.lines()[i];
        if (!linha.trimmed().isEmpty()) aFaz(n, linha);
    }
}

void ImportWriter::ParaCadaCampo(
    const QString &aLinha, const std::function<bool(const ImportColumn &, const QString &, int)> &aFaz) {
    const QString linha = aLinha.trimmed();
    QString resto = linha;
    int pos = 0;
    while (!resto.isEmpty()) {
        // Counts from 1 within the trimmed line, from what is left to read: in "A1;Caneta;2", 11
        // characters long, 8 remain after the first field, so the second starts at 11 - 8 + 1 = 4.
        const int posicao = int(linha.size() - resto.size()) + 1;
        // Fields beyond the last column reuse the last row. With two columns, the second mapped to
        // "descricao", the line "A1;Caneta;azul" ends with the description "Canetaazul".
        const ImportColumn &c = m_mapa.coluna(++pos);
        // The filter sees the bare field. Prefix and suffix are joined later, so a digits-only
        // filter does not remove letters in them.
        const QString valor = FiltraCaracteres(ProxCampo(resto, m_arquivo.separator()), c.filtrar);
        // Trimming makes the next position point at a visible character, and ends the loop when
        // only blanks are left; the columns after that point get no call.
        resto = resto.trimmed();
        if (!aFaz(c, valor, posicao)) return;
    }
}

void ImportWriter::Escreveu(const QString &aTabela) {
    if (!m_escritas.contains(aTabela)) m_escritas << aTabela;
}

// Returns the ID of the supplier with this name, making the row if there is none, or 0 for a blank
// name. The search asks for Fornecedor = true, so a customer of the same name is not taken for the
// supplier. A new row is posted at once, within the caller's transaction, so that the next product
// with that name finds it.
std::int64_t ImportWriter::Fornecedor(const QString &aNome) {
    const QString nome = aNome.trimmed();
    if (nome.isEmpty()) return 0;
    Escreveu(QStringLiteral("Cliente"));
    auto &db = m_staging.Db();
    qz::db::Query q(db, QStringLiteral("SELECT ID FROM Cliente WHERE Fornecedor = :f AND Nome = :n"));
    q.setParam(QStringLiteral("f"), true);
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    if (!q.isEmpty()) return q.field(0).asInt64();
    Table c(db, QStringLiteral("Cliente"));
    c.open();
    c.insert();
    c.field(QStringLiteral("Fornecedor")).setBool(true);
    c.field(QStringLiteral("TipoFor")).setInt(0);
    c.field(QStringLiteral("Nome")).setString(nome);
    c.field(QStringLiteral("Obs")).setString(QString());
    c.field(QStringLiteral("Inativo")).setBool(false);
    c.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    c.post();
    // Read after post, when the new row has its key.
    return c.field(QStringLiteral("ID")).asInt64();
}

// Works like Fornecedor but returns the UID as text, which is what a product stores for its brand.
// The name is compared as given, so the caller trims it first.
QString ImportWriter::Marca(const QString &aNome) {
    if (aNome.isEmpty()) return {};
    Escreveu(QStringLiteral("Marca"));
    auto &db = m_staging.Db();
    qz::db::Query q(db, QStringLiteral("SELECT UID FROM Marca WHERE Nome = :n"));
    q.setParam(QStringLiteral("n"), aNome);
    q.open();
    if (!q.isEmpty()) return q.field(0).asString();
    const qz::Guid uid = qz::Guid::create();
    Table m(db, QStringLiteral("Marca"));
    m.open();
    m.insert();
    m.field(QStringLiteral("UID")).setGuid(uid);
    m.field(QStringLiteral("Nome")).setString(aNome);
    m.post();
    return uid.toString();
}

void ImportWriter::CampoProduto(Table &p, const ImportColumn &aColuna, const QString &aValor) {
    const ImportWriterAlvo *alvo = ImportWriterAlvo_(aColuna.campo);
    if (!alvo) return;
    const QString campo = QLatin1String(alvo->campo);
    const QString texto = aColuna.prefixo + aValor + aColuna.sufixo;
    switch (alvo->modo) {
    case ImportWriterModo::Anexa: {
        // The test is on the bare value, so a prefix or suffix alone does not add text to an empty
        // field.
        if (aValor.isEmpty()) return;
        QString atual = p.field(campo).asString();
        // Several columns may share one target. Notes go on separate lines, while parts of a code
        // or description are joined directly, as "AB" and "12" give "AB12".
        if (campo == QLatin1String("Obs") && !atual.isEmpty()) atual += QStringLiteral("\r\n");
        p.field(campo).setString(atual + texto);
        return;
    }
    case ImportWriterModo::Texto:
        if (!aValor.isEmpty()) p.field(campo).setString(texto);
        return;
    // Has no test for an empty value: an empty or unreadable price writes zero, also over one set
    // by an earlier column of the line. A prefix of "R$ " does no harm, since LeNumero drops it.
    case ImportWriterModo::Dinheiro:
        p.field(campo).setCurrency(LeNumero(texto));
        return;
    // An empty field leaves the column alone, but text that is not a number writes zero. The value
    // passes through Currency, so it keeps no more than four decimals.
    case ImportWriterModo::Numero:
        // Stock and weights are Double columns of the store layout.
        if (!aValor.isEmpty()) p.field(campo).setDouble(LeNumero(texto).toDouble());
        return;
    case ImportWriterModo::Inteiro: {
        // A code written with dots ("28.038.00") is still the code of its digits.
        const QString digitos = FiltraCaracteres(aValor, 1);
        // Eighteen digits always fit a 64-bit integer, so the conversion cannot overflow.
        // "28.038.00" is stored as 2803800; leading zeros are lost, and prefix and suffix play no
        // part.
        if (!digitos.isEmpty()) p.field(campo).setInt64(digitos.left(18).toLongLong());
        return;
    }
    // Supplier and brand are looked up by the bare value, without prefix or suffix. A blank one
    // gives 0 or an empty text, and the product keeps no reference.
    case ImportWriterModo::Fornecedor:
        if (const std::int64_t id = Fornecedor(aValor)) p.field(campo).setInt64(id);
        return;
    case ImportWriterModo::Marca:
        if (const QString uid = Marca(aValor.trimmed()); !uid.isEmpty()) p.field(campo).setString(uid);
        return;
    }
}

void ImportWriter::ImportaProdutos() {
    auto &db = m_staging.Db();
    Escreveu(QStringLiteral("Produto"));
    // Begun before the deletions, so that a failed import also brings back the rows they removed.
    db.beginTransaction();
    try {
        if (opcao("cbApagar")) {
            // Customers and suppliers imported before stay.
            db.execute(QStringLiteral("DELETE FROM MovEst"));
            db.execute(QStringLiteral("DELETE FROM Produto"));
            // The emptied table must be listed even if no stock row follows; otherwise the copy
            // would keep its old movements.
            Escreveu(QStringLiteral("MovEst"));
        }
        Table p(db, QStringLiteral("Produto"));
        Table m(db, QStringLiteral("MovEst"));
        Table::openAll({&p, &m});
        ParaCadaLinha([&](int n, const QString &linha) {
            p.insert();
            p.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
            p.field(QStringLiteral("NaoControlaEstoque")).setBool(opcao("cbSemEstoque"));
            p.field(QStringLiteral("PermiteVendaFracionada")).setBool(opcao("cbFrac"));
            p.field(QStringLiteral("PodeAlterarPreco")).setBool(opcao("cbPermiteAlterarPreco"));
            p.field(QStringLiteral("Ativo")).setBool(true);
            // Both prices start at zero for files that map no price column.
            p.field(QStringLiteral("Preco")).setCurrency({});
            p.field(QStringLiteral("CustoUnitario")).setCurrency({});
            ParaCadaCampo(linha, [&](const ImportColumn &c, const QString &valor, int posicao) {
                if (!c.importar) return true;
                // An error in one field stops here and does not reach the outer handler: it is
                // reported, false ends the line, and the product is still posted with the fields
                // written so far. An error from post itself does escape, and undoes the whole
                // import.
                try {
                    CampoProduto(p, c, valor);
                    return true;
                } catch (const std::exception &e) {
                    if (aviso)
                        aviso(QStringLiteral("Erro\"%1\" importando a linha número %2 posição %3 - texto: %4")
                                  .arg(QString::fromStdString(e.what()))
                                  .arg(n)
                                  .arg(posicao)
                                  .arg(linha));
                    return false;
                }
            });
            // The product is posted before its stock row, which needs its ID, and after all
            // fields, when EstoqueAtual is final.
            p.post();
            const double estoque = p.field(QStringLiteral("EstoqueAtual")).asDouble();
            // A stock of 10 gives one entry with Quant 10 and EstoqueAnt 0; zero or a negative
            // stock gives none. The cbSemEstoque option is not consulted here.
            if (estoque > 0) {
                Escreveu(QStringLiteral("MovEst"));
                // The staging product is new, so its stock before this row is none.
                m.insert();
                m.field(QStringLiteral("Produto")).setInt64(p.field(QStringLiteral("ID")).asInt64());
                m.field(QStringLiteral("Quant")).setDouble(estoque);
                m.field(QStringLiteral("DataHora")).setDateTime(qz::DateTime::now());
                m.field(QStringLiteral("Entrada")).setBool(true);
                m.field(QStringLiteral("EstoqueAnt")).setDouble(0);
                m.field(QStringLiteral("Caixa")).setInt(-1);
                m.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
                m.field(QStringLiteral("TipoTran")).setInt(ttAjusteMais);
                m.post();
            }
        });
        // Runs once, after the last product and before the commit, so its changes stand or fall
        // with the imported rows.
        fillProductCodeNumbers(db);
        db.commit();
    } catch (...) {
        // The transaction may already be over when the error arrives, for instance from commit, so
        // it is checked first.
        if (db.inTransaction()) db.rollback();
        throw;
    }
}

void ImportWriter::CampoCliente(Table &c, const ImportColumn &aColuna, const QString &aValor) {
    const QString texto = aColuna.prefixo + aValor + aColuna.sufixo;
    // Unlike for products, prefix and suffix count here: a prefix alone is written even when the
    // field is empty.
    if (texto.isEmpty()) return;
    bool alvo = false;
    for (const auto &a : ImportWriterAlvosCliente)
        alvo = alvo || aColuna.campo.compare(QLatin1String(a[0]), Qt::CaseInsensitive) == 0;
    const int i = c.fieldIndex(aColuna.campo);
    // The target must be both in the list and in the table. "Inativo" is a column of Cliente but
    // not a listed target, so a map naming it changes nothing.
    if (!alvo || i < 0) return;
    qz::db::Field f = c.field(i);
    using qz::db::FieldType;
    // Text is added without a separator: two columns mapped to Obs with "a" and "b" give "ab".
    if (ImportWriterTexto(f.type())) return f.setString(f.asString() + texto);
    if (f.type() == FieldType::Date || f.type() == FieldType::DateTime) {
        const QDate d = LeData(texto);
        // A date that LeData cannot read leaves the column as it was.
        if (d.isValid()) f.setDateTime(qz::DateTime::fromDate(d));
        return;
    }
    if (f.type() == FieldType::Money) return f.setCurrency(LeNumero(texto));
    // The remaining types rely on the field's own conversion from text. Only database errors are
    // absorbed; another exception goes up to ImportaClientes and stops the import.
    try {
        f.setString(texto);
    } catch (const qz::db::Error &) {
        // A value that does not convert leaves the field as it was.
    }
}

void ImportWriter::ImportaClientes(bool aFornecedores) {
    auto &db = m_staging.Db();
    Escreveu(QStringLiteral("Cliente"));
    db.beginTransaction();
    try {
        // Empties the whole table, customers and suppliers alike, whichever of the two is being
        // imported.
        if (opcao("cbApagarCli")) db.execute(QStringLiteral("DELETE FROM Cliente"));
        Table c(db, QStringLiteral("Cliente"));
        c.open();
        ParaCadaLinha([&](int n, const QString &linha) {
            try {
                c.insert();
                c.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
                c.field(QStringLiteral("Inativo")).setBool(false);
                ParaCadaCampo(linha, [&](const ImportColumn &col, const QString &valor, int) {
                    if (col.importar) CampoCliente(c, col, valor);
                    return true;
                });
                // Must follow the fields, since it reads the finished Cpf. A CPF has 11 digits and
                // a CNPJ 14, so more than 11 marks a company; cbPJ marks every row as one.
                const bool pj =
                    opcao("cbPJ") || SoDigitos(c.field(QStringLiteral("Cpf")).asString()).size() > 11;
                c.field(QStringLiteral("PJuridica")).setBool(pj);
                c.field(QStringLiteral("Fornecedor")).setBool(aFornecedores);
                if (aFornecedores) c.field(QStringLiteral("TipoFor")).setInt(0);
                // No code, no key: fifteen zeros would match every customer without one.
                const QString codigo = c.field(QStringLiteral("Codigo")).asString();
                // Derived only now because Codigo may have been put together from several columns.
                c.field(QStringLiteral("CodigoKey"))
                    .setString(codigo.isEmpty() ? QString() : NormalizaCodigo15(codigo));
                c.post();
            } catch (const std::exception &e) {
                // Drops the unfinished row before the error leaves, so that the commit below is
                // left with the completed lines.
                if (c.state() != Table::State::Browse) c.cancel();
                throw EVeltrin(QStringLiteral("Erro importando linha %1: %2")
                                   .arg(n)
                                   .arg(QString::fromStdString(e.what())));
            }
        });
        db.commit();
    } catch (...) {
        // The lines before the one that failed stay.
        if (db.inTransaction()) db.commit();
        // The commit above also makes the deletion for cbApagarCli final: if the first line fails,
        // the table stays empty. The caller still gets the error with its line number.
        throw;
    }
}

} // namespace qz::purchases
