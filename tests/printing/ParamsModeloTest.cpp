// The parameters a template shows and the data-set names brought back, on real template files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/qzDebugLog.h"
#include "platform/report/Report.h"
#include "printing/qzaDMCompModelos.h"

namespace {

// Wraps the objects in a minimal one-band report, so a case states only its memos and pictures.
// They land inside XML, so a quote within an attribute has to be written as &#34;.
QByteArray modelo(const char *objetos) {
    return QByteArray(
               R"(<Report Name="p"><Page PaperWidth="80" PaperHeight="0"><Band Kind="Title" Height="10">)") +
           objetos + "</Band></Page></Report>";
}

// True only when the file opened and took the whole array; an empty array also passes, since 0
// bytes written equals its size. The file is closed as f goes out of scope, so the caller can read
// it at once.
bool grava(const QString &caminho, const QByteArray &bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(ObtemParamsUsados, ListsEachParameterOnceInTheOrderFound) {
    struct Caso {
        const char *nome;
        const char *objetos;
        bool obsItem;
        QStringList esperado;
    };
    // Any use of dbTotPag brings the two MeioPagto parameters, and obsItem appends RecAddObsItem
    // at the end. Inside one memo the order is the function's own: RecRodape is written before
    // RecNomeLoja but comes out after it. Pictures count by data set and field, whatever the case,
    // and yield the parameter's usual spelling.
    const Caso casos[] = {
        {"a parameter and the payments in one memo",
         R"(<Memo Name="M" Width="9" Height="4" Text="[dbConfig.&#34;DocParam_Tel&#34;] [dbTotPag.&#34;Valor&#34;]"/>)",
         true,
         {"DocParam_Tel", "RecPrefixoMeioPagto", "RecImprimeMeioPagto", "RecAddObsItem"}},
        {"the same without the item notes",
         R"(<Memo Name="M" Width="9" Height="4" Text="[dbConfig.&#34;DocParam_Tel&#34;] [dbTotPag.&#34;Valor&#34;]"/>)",
         false,
         {"DocParam_Tel", "RecPrefixoMeioPagto", "RecImprimeMeioPagto"}},
        {"a name twice",
         R"(<Memo Name="M" Width="9" Height="4" Text="[dbConfig.&#34;RecNomeLoja&#34;] - [dbConfig.&#34;RecNomeLoja&#34;]"/>)",
         false,
         {"RecNomeLoja"}},
        {"table order inside a memo, memo order across memos",
         R"(<DotMatrixMemo Name="A" Width="9" Height="4" Text="[dbConfig.&#34;RecRodape&#34;][dbConfig.&#34;RecNomeLoja&#34;]"/>
            <Memo Name="B" Width="9" Height="4" Text="[dbConfig.&#34;DocParam_Top3&#34;][dbConfig.&#34;DocParam_CEP&#34;]"/>)",
         false,
         {"RecNomeLoja", "RecRodape", "DocParam_CEP", "DocParam_Top3"}},
        {"a name that only begins like a parameter",
         R"(<Memo Name="M" Width="9" Height="4" Text="[dbConfig.&#34;DocParam_Tel2&#34;]"/>)",
         false,
         {"DocParam_Tel2"}},
        {"logos bound to dbConfig, any case; a picture of another data set adds nothing",
         R"(<Picture Name="L2" Width="9" Height="4" DataSet="DBCONFIG" DataField="docparam_logo2"/>
            <Picture Name="P" Width="9" Height="4" DataSet="dbProduto" DataField="DocParam_Logo"/>
            <Picture Name="L1" Width="9" Height="4" DataSet="dbConfig" DataField="DocParam_Logo"/>)",
         false,
         {"DocParam_Logo2", "DocParam_Logo"}},
    };
    for (const Caso &c : casos) {
        // Every case runs the same assertion, so the trace is what tells in a failure which
        // template it was.
        SCOPED_TRACE(c.nome);
        qz::report::Report r;
        r.load(modelo(c.objetos));
        EXPECT_EQ(ObtemParamsUsados(r, c.obsItem), c.esperado);
    }
}

TEST(ObtemParams, ReadsTheFileWithTheItemNotesAndIsEmptyForAMissingFile) {
    QTemporaryDir pasta;
    EXPECT_EQ(ObtemParams(pasta.filePath(QStringLiteral("nada.xml"))), QStringList());
    const QString ruim = pasta.filePath(QStringLiteral("ruim.xml"));
    // The text stops inside a tag and cannot be parsed, but the file exists. That separates this
    // result, the item notes alone, from the empty list of a missing file.
    ASSERT_TRUE(grava(ruim, "<Report><Page"));
    EXPECT_EQ(ObtemParams(ruim), QStringList({QStringLiteral("RecAddObsItem")}));
    // This is the template in the source tree, so a change to the parameters it shows has to be
    // repeated in this list.
    EXPECT_EQ(ObtemParams(QStringLiteral(QZ_SOURCE_DIR "/data/templates/repSerial.xml")),
              QStringList({QStringLiteral("RecNomeLoja"), QStringLiteral("RecPrefixoMeioPagto"),
                           QStringLiteral("RecImprimeMeioPagto"), QStringLiteral("RecRodape"),
                           QStringLiteral("RecAddObsItem")}));
}

TEST(DestraduzTemplate, PutsTranslatedFieldsBackAndNeedsEveryMappingFile) {
    QTemporaryDir programa;
    SetDebugLogHome(programa.path());
    // Each line of a mapping file is the original field name, an equals sign and the translated
    // one.
    const auto mapa = [&](const char *ds, const QByteArray &linhas) {
        ASSERT_TRUE(
            grava(QDir(programa.path()).filePath(QString::fromLatin1(ds) + QStringLiteral(".txt")), linhas));
    };
    // The second field differs from the first only in case, and Pricey merely begins like the
    // mapped Price.
    const QString texto =
        QStringLiteral("[dbProduct.&#34;Price&#34;] [DBPRODUCT.&#34;PRICE&#34;] "
                       "[dbCustomer.&#34;Name&#34;] [dbTran.&#34;Total&#34;] [dbProduct.&#34;Pricey&#34;]");
    try {
        // Has to throw while the folder is empty; the message must name the file that is missing.
        DestraduzTemplate(texto);
        ADD_FAILURE() << "no mapping files, no error";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("dbProduto.txt"))) << e.what();
    }
    // One file ends its lines with CR LF and the next with LF alone; both must parse.
    mapa("dbProduto", "Preco=Price\r\nCodigo=Codigo\r\n");
    mapa("dbCliente", "Nome=Name\n");
    mapa("dbTran", "Total=total\n");
    // An empty file is a valid mapping without entries.
    for (const char *ds : {"dbITran", "dbConfig", "dbTotPag"})
        mapa(ds, "");
    EXPECT_EQ(
        DestraduzTemplate(texto),
        QStringLiteral("[dbProduto.&#34;Preco&#34;] [dbProduto.&#34;Preco&#34;] [dbCliente.&#34;Nome&#34;] "
                       "[dbTran.&#34;Total&#34;] [dbProduct.&#34;Pricey&#34;]"));
    // The setting outlives this test while the temporary folder does not, so its path must not
    // stay behind.
    SetDebugLogHome(QString());
}
