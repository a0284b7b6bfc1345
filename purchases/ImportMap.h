#pragma once
// The importer's field map: one row per column of the file's header, with its target field, whether it is
// written, its prefix, suffix and character filter; and the wizard's kind and options. It is kept per header
// in "Imp2Qel.ini", in a section named by a hash of the header line (a header may hold "]", "=" or noise),
// with the header itself as a value; a section named by the whole header, as older files have, still reads.
#include <map>
#include <vector>

#include <QString>

namespace qz {
class IniFile;
}

namespace qz::purchases {

class ImportFile;

struct ImportColumn {
    int pos = 0; // from 1
    QString nome;
    QString campo;
    bool importar = false;
    QString prefixo;
    QString sufixo;
    int filtrar = 0;
};

class ImportMap {
public:
    explicit ImportMap(const ImportFile &aArquivo);

    std::vector<ImportColumn> &colunas() { return m_colunas; }
    const std::vector<ImportColumn> &colunas() const { return m_colunas; }
    // The row a field at position aPos (from 1) goes through: past the last row, the last row.
    const ImportColumn &coluna(int aPos) const;

    // 0 products, 1 customers, 2 suppliers.
    int tipo = 0;
    // The import page's check boxes by their names (cbPJ, cbApagarCli, cbFrac, cbPermiteAlterarPreco,
    // cbSemEstoque, cbApagar).
    std::map<QString, bool> opcoes;

    static QString Secao(const QString &aHeader);
    // What the settings file holds for this header; what it lacks keeps its current value.
    void Carrega(const IniFile &aIni);
    void Salva(IniFile &aIni) const;

private:
    QString m_header;
    std::vector<ImportColumn> m_colunas;
};

} // namespace qz::purchases
