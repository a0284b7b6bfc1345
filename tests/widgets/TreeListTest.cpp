// The tree list over a memory table: rows under their parents, orphans and loops as roots.
#include <gtest/gtest.h>

#include "platform/db/MemTable.h"
#include "platform/widgets/TreeList.h"

using namespace qz::widgets;

TEST(TreeListTest, RowsHangUnderTheirParentsOrphansAndLoopsBecomeRoots) {
    qz::db::MemTable mt("Grupos");
    mt.addField("ID", qz::db::FieldType::Int32);
    mt.addField("Pai", qz::db::FieldType::Int32);
    mt.addField("Nome", qz::db::FieldType::WideString, 40);
    mt.open();
    struct Row {
        int id;
        int pai; // 0: none
        const char *nome;
    };
    // Row 5 names a parent, 99, that is not in the table, and rows 6 and 7 name each other, so
    // none of the three leads up to a real root.
    for (const Row &r : {Row{1, 0, "Bebidas"}, Row{2, 1, "Sucos"}, Row{3, 2, "Laranja"}, Row{4, 1, "Águas"},
                         Row{5, 99, "Órfão"}, Row{6, 7, "Laço A"}, Row{7, 6, "Laço B"}}) {
        mt.append();
        mt.field("ID").setInt(r.id);
        // For 0 the parent field is left unset, which makes the row a root.
        if (r.pai) mt.field("Pai").setInt(r.pai);
        mt.field("Nome").setString(r.nome);
        mt.post();
    }
    TreeList tree;
    tree.setColumns({GridColumn::make("Nome", "Nome", 160), GridColumn::make("ID", "Código", 60)});
    tree.treeModel()->setKeyFields("ID", "Pai");
    tree.load(mt);
    TreeListModel &m = *tree.treeModel();
    QStringList roots;
    for (int r = 0; r < m.rowCount(); ++r)
        roots << m.index(r, 0).data().toString();
    // A loop is broken at its first row.
    EXPECT_EQ(roots, (QStringList{"Bebidas", "Órfão", "Laço A"}));
    // Row 6 comes first in the loop and becomes the third root; row 7 stays its child.
    EXPECT_EQ(m.index(0, 0, m.index(2, 0)).data().toString(), "Laço B");
    const QModelIndex bebidas = m.index(0, 0);
    ASSERT_EQ(m.rowCount(bebidas), 2);
    // Children keep the table's order: Sucos (2) comes before Águas (4).
    EXPECT_EQ(m.index(1, 0, bebidas).data().toString(), "Águas");
    const QModelIndex sucos = m.index(0, 0, bebidas);
    // Column 1 shows the ID, here that of Laranja, the only child of Sucos.
    EXPECT_EQ(m.index(0, 1, sucos).data().toString(), "3");
    EXPECT_EQ(m.parent(m.index(0, 0, sucos)), sucos);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Código");
    // Key 3 lies two levels down, under Bebidas and Sucos, so making it current has to expand its
    // parents. An unknown key such as 42 returns false.
    EXPECT_TRUE(tree.setCurrentKey(3));
    EXPECT_EQ(tree.currentKey().toInt(), 3);
    EXPECT_TRUE(tree.isExpanded(sucos));
    EXPECT_FALSE(tree.setCurrentKey(42));
}
