// Field look-up by name on a table cursor: literal names, names built at run time and names in any case all
// find the same field, and the answers follow the fields when the layout changes.
#include <array>

#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

class FieldLookup : public StoreTest {};

namespace {

// Every name is its own literal, so each one is remembered by its own address.
const std::array<QString, 20> &movNames() {
    static const std::array<QString, 20> names{
        QStringLiteral("ID"),       QStringLiteral("Tran"),      QStringLiteral("Produto"),
        QStringLiteral("DataHora"), QStringLiteral("Quant"),     QStringLiteral("Unitario"),
        QStringLiteral("Debito"),   QStringLiteral("Cancelado"), QStringLiteral("Pend"),
        QStringLiteral("Descr"),    QStringLiteral("UID"),       QStringLiteral("Obs"),
        QStringLiteral("Img"),      QStringLiteral("Item"),      QStringLiteral("Caixa"),
        QStringLiteral("Tipo"),     QStringLiteral("Grande"),    QStringLiteral("DataNF"),
        QStringLiteral("RecVer"),   QStringLiteral("quant")};
    return names;
}

std::vector<int> lookUpAll(const Dataset &d) {
    std::vector<int> found;
    for (const QString &n : movNames())
        found.push_back(d.fieldIndex(n));
    return found;
}

} // namespace

TEST_P(FieldLookup, LiteralRuntimeAndOtherCaseNamesFindTheSameFieldEveryTime) {
    Table t(*db, QStringLiteral("Mov"));
    std::vector<int> expected;
    for (const QString &n : movNames()) {
        int at = -1;
        for (int i = 0; i < t.fieldCount(); ++i)
            if (t.fieldDef(i).name.compare(n, Qt::CaseInsensitive) == 0) at = i;
        ASSERT_GE(at, 0) << n.toStdString();
        expected.push_back(at);
    }
    // Asked again and again, past the point where the remembered names are laid out anew.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(lookUpAll(t), expected) << round;
    for (size_t i = 0; i < movNames().size(); ++i) {
        const QString &n = movNames()[i];
        EXPECT_EQ(t.fieldIndex(QString::fromLatin1(n.toLatin1())), expected[i]) << n.toStdString();
        EXPECT_EQ(t.fieldIndex(n.toUpper()), expected[i]) << n.toStdString();
    }
    EXPECT_EQ(t.fieldIndex(QStringLiteral("QUANT")), t.fieldIndex(QStringLiteral("Quant")));

    // An unknown name stays unknown when asked again, and the field by that name is an error.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(t.fieldIndex(QStringLiteral("Nada")), -1);
    try {
        t.field(QStringLiteral("Nada"));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo Nada não encontrado em Mov"));
    }
}

TEST_P(FieldLookup, NamesLookedUpBeforeALayoutChangeFindTheFieldsWhereTheyAreNow) {
    Table t(*db, QStringLiteral("Mov"));
    const QString &descr = movNames()[9];
    const QString &recVer = movNames()[18];
    const int descrBefore = t.fieldIndex(descr);
    const int recVerBefore = t.fieldIndex(recVer);
    // A calculated field in place of a stored one takes it out of the stored fields and puts it last.
    t.addCalcField(QStringLiteral("Quant"), FieldType::Double);
    EXPECT_EQ(t.fieldIndex(descr), descrBefore - 1);
    EXPECT_EQ(t.fieldIndex(recVer), recVerBefore - 1);
    EXPECT_EQ(t.fieldIndex(movNames()[4]), t.fieldCount() - 1);
    EXPECT_TRUE(t.isCalculated(t.fieldIndex(movNames()[19])));

    // The other cursor's layout is its own.
    Table other(*db, QStringLiteral("Mov"));
    EXPECT_EQ(other.fieldIndex(descr), descrBefore);
    EXPECT_FALSE(other.isCalculated(other.fieldIndex(movNames()[4])));
}

TEST_P(FieldLookup, AQueryColumnNamedTwiceAnswersWithTheLastInAnyCase) {
    Query q(*db, QStringLiteral("SELECT ID, Produto AS Item, Tran AS Item, Descr FROM Mov"));
    q.open();
    ASSERT_EQ(q.fieldCount(), 4);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("Item")), 2);
    EXPECT_EQ(q.fieldIndex(QString::fromLatin1("item")), 2);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("ITEM")), 2);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("descr")), 3);
    EXPECT_EQ(q.fieldIndex(QString()), -1);
}

QZ_DB_BACKENDS(FieldLookup);
