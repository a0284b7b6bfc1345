/*
 * Stores grid layouts as rows of table Layout and reads them back, so that frames under test go
 * through a real database. Saving and loading build the same key from the grid, log the call in
 * Chamadas and look the row up through the same index; saving edits a row that exists, loading
 * leaves the grid alone when there is none. The constructor prepares the store before it sets the
 * host hook. Form settings stay in the Cfg map.
 */
#include "TestFrameHost.h"

#include "engine/qzSchema.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "shell/ufmFormBase.h"

namespace qz::test {

TestFrameHost::TestFrameHost() {
    m_db = qz::db::Database::open(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("loja.db")));
    upgradeStoreDatabase(*m_db);
    // Comes last, so that the host is reachable only once its database is open and upgraded.
    m_gancho.emplace(SetFrameHost, this);
}

// Members go in reverse order of declaration: the hook, then the database, then the temporary
// directory that holds its file.
TestFrameHost::~TestFrameHost() = default;

// A grid "G" owned by frame "F" gives "F", or "G.F" with the grid's name. A grid without an owning
// frame uses its window's name.
QString TestFrameHost::Chave(const qz::widgets::DataGrid &grid, bool IncluiNomeGrid) {
    const TFrmBase *dono = TFrmBase::DonoDoGrid(grid);
    QString chave = dono ? dono->objectName() : grid.window()->objectName();
    if (IncluiNomeGrid) chave = grid.objectName() + u'.' + chave;
    return chave;
}

void TestFrameHost::SalvaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                                    bool IncluiNomeGrid) {
    const QString chave = Chave(grid, IncluiNomeGrid);
    Chamadas << QStringLiteral("salva %1 %2 %3").arg(Nome, Usuario, chave);
    qz::db::Table t(*m_db, QStringLiteral("Layout"), QStringLiteral("IPubGridUsuario"));
    t.open();
    // These four values are the ones written to Publico, Grid, Usuario and Nome below, so a second
    // save finds its own row.
    if (t.findKey({true, chave, Usuario, Nome}))
        t.edit();
    else
        t.insert();
    t.field(QStringLiteral("Layout")).setBytes(grid.saveLayout());
    // The row height travels as text in Usuarios; CarregaLayoutGrid parses it from there.
    t.field(QStringLiteral("Usuarios")).setString(QString::number(grid.rowHeight()));
    t.field(QStringLiteral("Publico")).setBool(true);
    t.field(QStringLiteral("Grid")).setString(chave);
    t.field(QStringLiteral("Usuario")).setString(Usuario);
    t.field(QStringLiteral("Nome")).setString(Nome);
    t.post();
}

void TestFrameHost::CarregaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome,
                                      const QString &Usuario, bool IncluiNomeGrid) {
    const QString chave = Chave(grid, IncluiNomeGrid);
    Chamadas << QStringLiteral("carrega %1 %2 %3").arg(Nome, Usuario, chave);
    qz::db::Table t(*m_db, QStringLiteral("Layout"), QStringLiteral("IPubGridUsuario"));
    t.open();
    if (!t.findKey({true, chave, Usuario, Nome})) return;
    grid.restoreLayout(t.field(QStringLiteral("Layout")).asBytes());
    bool ok = false;
    const int altura = t.field(QStringLiteral("Usuarios")).asString().toInt(&ok);
    // Text that is not a number keeps the height the grid has after restoreLayout.
    grid.setRowHeight(ok ? altura : grid.rowHeight());
}

// A setting stored as an empty string reads as missing and gives Padrao.
QString TestFrameHost::LeCfgForm(const QString &Form, const QString &Chave, const QString &Padrao) {
    const QString v = Cfg.value(Form + u'_' + Chave);
    return v.isEmpty() ? Padrao : v;
}

QStringList TestFrameHost::LinhasLayout() {
    qz::db::Query q(*m_db, QStringLiteral("select Grid, Nome, Usuario from Layout order by Grid, Nome"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.field(QStringLiteral("Grid")).asString() + u'/' +
                   q.field(QStringLiteral("Nome")).asString() + u'/' +
                   q.field(QStringLiteral("Usuario")).asString();
    return out;
}

} // namespace qz::test
