/*
 * Checks that the store settings survive each way out and back tested here: the property stream, a
 * change save, a copy between objects and a row of the Config table. The tests lean on the list of
 * published properties: MudaTudo walks it to move settings off their defaults, and Diferencas
 * walks it to name those that differ between two objects. Expected names, types and defaults come
 * from a tab-separated data file that must follow the stream order.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/qzSchema.h"
#include "objects/ObjectReader.h"
#include "objects/qzConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);
const QLocale EUA(QLocale::English, QLocale::UnitedStates);

std::vector<QStringList> LinhasConfig(const char *arquivo) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/") + QString::fromLatin1(arquivo));
    // An ASSERT returns without a value, which does not compile in a function that returns one, so
    // EXPECT is used. An unreadable file gives an empty list, and the caller's size check then
    // stops the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
    std::vector<QStringList> out;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!l.isEmpty() && !l.startsWith(u'#')) out.push_back(l.split(u'\t'));
    return out;
}

// The stream form of one property: its name as a short string, then the value bytes.
QByteArray Propriedade(const char *nome, const QByteArray &valor) {
    QByteArray out = Hex("06");
    // The length is one byte, so the form serves names of up to 255 bytes. TamFonte with the value
    // 02 0A becomes 06 08, the eight letters, then 02 0A.
    out += char(qstrlen(nome));
    out += nome;
    return out + valor;
}

// Every setting away from its default, each to a value of its own.
void MudaTudo(TqzConfig &c) {
    // Values follow from the position, so mixed-up settings of one kind show: the third property
    // gets 103, 3.25 or a text ending in linha=3, according to its kind. Enumerations switch
    // between 0 and 1. The quarter is exact both in binary and in money's four decimals.
    int i = 0;
    for (const TPropInfo *p : c.Propriedades()) {
        ++i;
        switch (p->Kind) {
        case tkInteger:
            p->Grava(c, std::int32_t(100 + i));
            break;
        case tkEnumeration:
            p->Grava(c, std::int32_t(std::get<std::int32_t>(p->Le(c)) == 0 ? 1 : 0));
            break;
        case tkFloat:
            p->Grava(c, qz::Extended80::fromDouble(i + 0.25));
            break;
        default:
            // Endereco_Loja accepts GUID text and its setter throws on other words, so it gets its
            // value after the loop.
            if (p->Nome != u"Endereco_Loja")
                p->Grava(c, QStringLiteral("ação %1\r\nlinha=%2").arg(p->Nome).arg(i));
        }
    }
    c.SetEndereco_Loja(QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    // 4000000000 lies above 2147483647, the signed 32-bit limit, so it tests the unsigned range.
    // The -12.3456 below uses the sign and all four money decimals.
    c.IDLoja = 4000000000u;
    c.FretePadrao = qz::Currency::fromString(QStringLiteral("-12.3456"));
}

// Property name -> differing values of a and b.
std::vector<std::string> Diferencas(const TqzConfig &a, const TqzConfig &b) {
    std::vector<std::string> out;
    for (const TPropInfo *p : a.Propriedades())
        if (!(p->Le(a) == p->Le(b))) out.push_back(p->Nome.toStdString());
    return out;
}

} // namespace

TEST(TqzConfig, IsClassSixWithKeyZero) {
    TqzConfig c(Brasil);
    EXPECT_EQ(c.TipoClasse(), tcConfig);
    EXPECT_EQ(c.TipoClasse(), 6);
    EXPECT_EQ(c.GetChave(), qz::Variant(0));
}

TEST(TqzConfig, PublishesEverySettingInStreamOrderWithItsTypeAndDefault) {
    TqzConfig c(Brasil);
    const auto linhas = LinhasConfig("config_properties.txt");
    // The sizes must agree before the loop, which uses one index for both sides.
    ASSERT_EQ(int(linhas.size()), c.Propriedades().Count());
    for (int i = 0; i < c.Propriedades().Count(); ++i) {
        const TPropInfo &p = c.Propriedades()[i];
        const QStringList &l = linhas[size_t(i)];
        SCOPED_TRACE(l[0].toStdString());
        ASSERT_EQ(p.Nome, l[0]);
        EXPECT_TRUE(p.Armazenado);
        const QString &tipo = l[1];
        const QString &padrao = l[2];
        const TPropValor v = p.Le(c);
        if (tipo == u"boolean") {
            EXPECT_TRUE(p.Booleano);
            EXPECT_EQ(std::get<std::int32_t>(v), padrao == u"true" ? 1 : 0);
        } else if (tipo == u"text") {
            EXPECT_EQ(p.Kind, tkString);
            // An asterisk in the file leaves the default unchecked here. Other text defaults stand
            // between two delimiter characters, which mid cuts off.
            if (padrao != u"*") {
                EXPECT_EQ(std::get<QString>(v), padrao.mid(1, padrao.size() - 2));
            }
        } else if (tipo == u"double" || tipo == u"money") {
            // The kind is asserted before the value is read, since std::get throws when the
            // variant holds another type.
            ASSERT_EQ(p.Kind, tkFloat);
            EXPECT_EQ(p.FloatType, tipo == u"money" ? ftCurr : ftDouble);
            if (padrao != u"*") {
                EXPECT_EQ(std::get<qz::Extended80>(v).toDouble(), padrao.toDouble());
            }
        } else {
            ASSERT_EQ(p.Kind, tkInteger);
            const TOrdType ord = tipo == u"byte"     ? otUByte
                                 : tipo == u"16-bit" ? otUWord
                                 : tipo == u"u32"    ? otULong
                                                     : otSLong;
            EXPECT_EQ(p.OrdType, ord);
            EXPECT_EQ(std::get<std::int32_t>(v), padrao.toInt());
        }
    }
}

TEST(TqzConfig, ChangeLimitAndCountryComeFromTheSystemLocale) {
    const TqzConfig br(Brasil), us(EUA), nenhum(QLocale::c());
    EXPECT_EQ(br.TrocoMax, qz::Currency::fromInt(100));
    EXPECT_EQ(us.TrocoMax, qz::Currency::fromInt(1000));
    EXPECT_EQ(nenhum.TrocoMax, qz::Currency::fromInt(1000));
    EXPECT_EQ(br.Pais, QStringLiteral("BR"));
    EXPECT_EQ(us.Pais, QStringLiteral("US"));
    // A system locale without a country (the C locale of a service) gives the home country.
    EXPECT_EQ(nenhum.Pais, QStringLiteral("BR"));
}

TEST(TqzConfig, NewConfigurationStreamsItsDefaultsAndReadsBackEqual) {
    TqzConfig nova(Brasil);
    const QByteArray s = Grava(nova);
    // The default 6 goes out as the one-byte integer 02 06. Further down, NOME DA LOJA appears as
    // 06 with the length 0C, twelve, while an empty text is 12 followed by a zero count.
    EXPECT_TRUE(s.startsWith(Hex("01") + Propriedade("TamCodigoAuto", Hex("02 06"))));
    EXPECT_TRUE(s.endsWith(Propriedade("StoreData", Hex("12 00 00 00 00")) +
                           Propriedade("TamFonte", Hex("02 0A")) + Hex("00")));
    EXPECT_TRUE(s.contains(Propriedade("CodBarBalIdent", Hex("06 01") + "2")));
    EXPECT_TRUE(s.contains(Propriedade("RecPorta", Hex("06 01") + "1")));
    EXPECT_TRUE(s.contains(Propriedade("RecNomeLoja", Hex("06 0C") + "NOME DA LOJA")));
    EXPECT_TRUE(s.contains(Propriedade("Endereco_Loja", Hex("12 00 00 00 00"))));

    TqzConfig lida(Brasil);
    // lida must differ from the defaults in every setting before the read, or a property that the
    // stream missed would look correct. The assertion on the number of differences proves that it
    // does.
    MudaTudo(lida);
    ASSERT_EQ(Diferencas(lida, nova).size(), size_t(nova.Propriedades().Count()));
    qz::MemoryStream m(s);
    EXPECT_TRUE(lida.LeStream(m));
    EXPECT_EQ(Diferencas(lida, nova), std::vector<std::string>{});
    EXPECT_TRUE(lida.GetEndereco_Loja().isEmpty());
}

TEST(TqzConfig, ChangedSettingsStreamAndReadBackEqual) {
    TqzConfig c(EUA);
    MudaTudo(c);
    qz::MemoryStream m(Grava(c));
    TqzConfig lida(Brasil);
    EXPECT_TRUE(lida.LeStream(m));
    EXPECT_EQ(Diferencas(lida, c), std::vector<std::string>{});
    // Without this check the comparison below could pass on two empty values.
    EXPECT_FALSE(lida.ListaFlags().value(QStringLiteral("linha")).isEmpty());
    EXPECT_EQ(lida.ListaFlags().value(QStringLiteral("linha")),
              c.ListaFlags().value(QStringLiteral("linha")));
    EXPECT_EQ(lida.IDLoja, 4000000000u);
}

TEST(TqzConfig, OnlyTheChangedSettingGoesOutAfterASnapshot) {
    TqzConfig c(Brasil);
    c.AtualizaCache();
    c.NaoVenderAlemEstoque = true;
    EXPECT_EQ(HexDe(Grava(c, true)),
              HexDe(Hex("01") + Propriedade("NaoVenderAlemEstoque", Hex("02 01")) + Hex("00")));
}

TEST(TqzConfig, StoreAddressIsEmptyTextForTheEmptyGuid) {
    TqzConfig c(Brasil);
    c.SetEndereco_Loja(QStringLiteral("{abcdef01-2345-6789-abcd-ef0123456789}"));
    EXPECT_EQ(c.GetEndereco_Loja(), QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}"));
    c.SetEndereco_Loja(QString());
    EXPECT_TRUE(c.Endereco_LojaGuid().isEmpty());
    EXPECT_EQ(c.GetEndereco_Loja(), QString());
    c.SetEndereco_Loja(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(c.GetEndereco_Loja(), QString());
    EXPECT_THROW(c.SetEndereco_Loja(QStringLiteral("rua das flores")), qz::GuidError);
}

TEST(TqzConfig, AStreamWithABadStoreAddressChangesNothing) {
    TqzConfig c(Brasil);
    // The valid setting comes first, so TamCodigoAuto would be 9 if values were stored as they are
    // read. It must still be 6: a read that fails part-way leaves the object as it was. The bad
    // address surfaces as ObjectReadError, not as the setter's GuidError.
    const QByteArray s = Hex("01") + Propriedade("TamCodigoAuto", Hex("02 09")) +
                         Propriedade("Endereco_Loja", Hex("06 03") + "abc") + Hex("00");
    qz::MemoryStream m(s);
    EXPECT_THROW(c.LeStream(m), qz::ObjectReadError);
    EXPECT_EQ(c.TamCodigoAuto, 6);
}

TEST(TqzConfig, ListBackedSettingsReadAndWriteTheirListAsOneText) {
    TqzConfig c(Brasil);
    c.SetParameters(QStringLiteral("DebitoCC=S\nLiberaMenu=N"));
    EXPECT_EQ(c.ListaParameters().count(), 2);
    // The text read back ends its entries with CR LF, the last one included, although it went in
    // with a bare line feed.
    EXPECT_EQ(c.GetParameters(), QStringLiteral("DebitoCC=S\r\nLiberaMenu=N\r\n"));
    c.ListaCamposCliCC().add(QStringLiteral("Nome"));
    EXPECT_EQ(c.GetCamposCliCC(), QStringLiteral("Nome\r\n"));
    c.SetFlags(QString());
    EXPECT_TRUE(c.ListaFlags().isEmpty());
    c.SetRecBobina(true);
    EXPECT_TRUE(c.RecMatricial);
}

TEST(TqzConfig, AssignConfigCopiesAllButQuantityDecimalsAndUrls) {
    TqzConfig fonte(EUA);
    MudaTudo(fonte);
    TqzConfig c(Brasil);
    c.AssignConfig(fonte);
    // The copy skips these two settings, so c keeps its own values, 0 and an empty list, while
    // MudaTudo has changed both in fonte.
    EXPECT_EQ(Diferencas(c, fonte), (std::vector<std::string>{"fmt_QtdDec", "Urls"}));
    EXPECT_EQ(c.fmt_QtdDec, 0);
    EXPECT_TRUE(c.GetUrls().isEmpty());
}

TEST(TqzConfig, RowInTheStoreConfigTableReadsBackEqual) {
    // dir is declared before db and so is destroyed after it: the database handle goes before the
    // folder is removed.
    QTemporaryDir dir;
    auto db = qz::db::Database::open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("loja.db")));
    // The upgrade has to run first, because it provides the Config table opened below.
    upgradeStoreDatabase(*db);

    TqzConfig c(EUA);
    MudaTudo(c);
    {
        qz::db::Table tab(*db, QStringLiteral("Config"));
        tab.open();
        tab.append();
        c.SalvaDataset(tab);
        tab.post();
    }

    // What was stored, read without the code under test.
    {
        qz::db::StatementRun q(
            db->statement(QStringLiteral(
                "SELECT CodBarBalIdent, TrocoMax, Endereco_Loja, IDLoja, FretePadrao, Flags FROM Config")),
            {});
        const auto text = [&](int column) { return q->value(column, qz::db::FieldType::String).toString(); };
        ASSERT_TRUE(q->next());
        EXPECT_EQ(text(0), c.CodBarBalIdent);
        EXPECT_EQ(q->int64(1), c.TrocoMax.raw());
        EXPECT_EQ(text(2), QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
        EXPECT_EQ(q->int64(3), 4000000000LL);
        // Money is stored as a whole number of ten-thousandths, so -12.3456 is in the column as
        // -123456.
        EXPECT_EQ(q->int64(4), -123456);
        EXPECT_EQ(text(5), c.GetFlags());
        EXPECT_FALSE(q->next());
    }

    qz::db::Table tab(*db, QStringLiteral("Config"));
    tab.open();
    tab.first();
    ASSERT_FALSE(tab.eof());
    TqzConfig lida(Brasil);
    lida.LeDataset(tab);
    // Every setting has its column: none stays at the default.
    EXPECT_EQ(Diferencas(lida, c), std::vector<std::string>{});
}

TEST(TqzConfig, GlobalInstanceCanBeReplaced) {
    // This call makes sure that a global instance exists, so the swap has one to hand back.
    ConfigGlobal();
    auto propria = std::make_unique<TqzConfig>(Brasil);
    TqzConfig *p = propria.get();
    auto anterior = TrocaConfigGlobal(std::move(propria));
    ASSERT_TRUE(anterior);
    EXPECT_EQ(&ConfigGlobal(), p);
    ConfigGlobal().RecNomeLoja = QStringLiteral("LOJA TESTE");
    // The former instance goes back in, so later tests find the global unchanged. devolvida still
    // owns the replaced object, so its address cannot be reused before the last comparison.
    auto devolvida = TrocaConfigGlobal(std::move(anterior));
    EXPECT_EQ(devolvida.get(), p);
    EXPECT_NE(&ConfigGlobal(), p);
}
