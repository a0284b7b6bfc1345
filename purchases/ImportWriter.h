#pragma once
// Writes the data lines of an import file into the staging tables through the field map: products (with
// their brand and supplier rows, made once each, and a stock row for a stock above zero) or customers and
// suppliers (with the code's search key). Each import runs in one transaction of the staging database.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

namespace qz::db {
class Table;
}

namespace qz::purchases {

class ImportFile;
class ImportMap;
class ImportStaging;
struct ImportColumn;

struct ImportAlvo {
    QString nome, legenda;
};
// The target fields of a kind (0 products; 1 customers and 2 suppliers share theirs), in the map's order.
std::vector<ImportAlvo> ImportAlvos(int aTipo);

class ImportWriter {
public:
    ImportWriter(ImportStaging &aStaging, const ImportFile &aArquivo, const ImportMap &aMapa);

    // Called before each data line with its number in the file (the header is line 1).
    std::function<void(int aLinha)> progresso;
    // A product field that failed: its message; the rest of that line is skipped, the product kept.
    std::function<void(const QString &aMensagem)> aviso;

    void ImportaProdutos();
    // Customers (aFornecedores false) or suppliers. A line that fails raises "Erro importando linha <n>: ..."
    // and the import stops; the lines before it stay.
    void ImportaClientes(bool aFornecedores);

    // The staging tables the import wrote, to be copied.
    const QStringList &Escritas() const { return m_escritas; }

private:
    bool opcao(const char *aNome) const;
    // Each data line that is not blank, with its number in the file; progress is told for every line.
    void ParaCadaLinha(const std::function<void(int aLinha, const QString &aTexto)> &aFaz);
    // Each field of a line through its map row, with its position in the line, until aFaz says false.
    void
    ParaCadaCampo(const QString &aLinha,
                  const std::function<bool(const ImportColumn &, const QString &aValor, int aPosicao)> &aFaz);
    void CampoProduto(qz::db::Table &aProduto, const ImportColumn &aColuna, const QString &aValor);
    void CampoCliente(qz::db::Table &aCliente, const ImportColumn &aColuna, const QString &aValor);
    std::int64_t Fornecedor(const QString &aNome);
    QString Marca(const QString &aNome);
    void Escreveu(const QString &aTabela);

    ImportStaging &m_staging;
    const ImportFile &m_arquivo;
    const ImportMap &m_mapa;
    QStringList m_escritas;
};

} // namespace qz::purchases
