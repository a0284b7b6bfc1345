/*
 * Exercises the property cache of objects: a snapshot taken with AtualizaCache is what
 * HaAlteracoes, Reverte and the changes-only forms of the stream and JSON writers compare with.
 * Tests set fields directly and then look at the bytes, keys or flags that result. Other cases
 * cover copying, the table of property names, the error text built up through nested calls, and
 * notifications up to destruction.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"

TEST(CacheProp, SnapshotTellsChangesAndRevertPutsThemBack) {
    TTesteTudo t;
    t.FNome = QStringLiteral("a");
    t.FValor = qz::Currency::fromInt(10);
    EXPECT_FALSE(t.HaAlteracoes()) << "without a snapshot nothing is looked at";
    t.AtualizaCache();
    EXPECT_FALSE(t.HaAlteracoes());
    t.FNome = QStringLiteral("A");
    EXPECT_TRUE(t.HaAlteracoes()) << "texts compare with case";
    t.FNome = QStringLiteral("a");
    t.FVar = qz::Variant::null();
    EXPECT_TRUE(t.HaAlteracoes()) << "Null differs from Empty";
    t.FVar = qz::Variant();
    t.FOculto = QStringLiteral("x");
    EXPECT_FALSE(t.HaAlteracoes()) << "a property that is not stored has no snapshot";

    t.FValor = qz::Currency::fromInt(11);
    t.FInteiro = 5;
    // Values go back to those at the time of AtualizaCache, so FValor returns to 10 and not to
    // that of a new object.
    t.Reverte();
    EXPECT_EQ(t.FValor, qz::Currency::fromInt(10));
    EXPECT_EQ(t.FInteiro, 0);
    EXPECT_FALSE(t.HaAlteracoes());
}

TEST(CacheProp, OnlyChangedPropertiesAreWrittenAfterASnapshot) {
    TTesteTudo t;
    t.AtualizaCache();
    t.FNome = QStringLiteral("n");
    t.FAtivo = true;
    // Ativo comes before Nome although FNome was set first: the order is that of the property
    // table, not of the changes. The 05 and 04 before the names are their lengths.
    EXPECT_EQ(HexDe(Grava(t, true)),
              HexDe(Hex("01 06 05") + "Ativo" + Hex("02 01 06 04") + "Nome" + Hex("06 01 6E 00")));

    // Without a snapshot, or right after dropping it, every property counts as changed.
    const QByteArray inteiro = Grava(t, false);
    // Dropping the snapshot does not make the object unchanged for the writer: HaAlteracoes turns
    // false, yet a changes-only write gives the full output.
    t.LimpaCache();
    EXPECT_FALSE(t.HaAlteracoes());
    EXPECT_EQ(Grava(t, true), inteiro);
    TTesteTudo novo;
    EXPECT_EQ(Grava(novo, true), Grava(novo, false));
}

TEST(CacheProp, ADerivedValueCountsAsChangedWhenItsSourceChanges) {
    TTesteTudo t;
    t.AtualizaCache();
    // Dobro is worked out from this field, so setting 3 must also send Dobro with 6, though
    // nothing assigned it.
    t.FWord = 3;
    const QByteArray b = Grava(t, true);
    EXPECT_NE(b.indexOf("Word"), -1);
    EXPECT_NE(b.indexOf(QByteArray("Dobro") + Hex("02 06")), -1);
}

TEST(CacheProp, ReadNamesAreClearedByRevertAndLimpaCache) {
    TTesteTudo t;
    qz::MemoryStream s(Hex("01 06 04") + "Nome" + Hex("06 01 41 00"));
    t.LeStream(s);
    // Reading from a stream records the names it met, even with no snapshot taken.
    EXPECT_EQ(t.PropriedadesAlteradas(), QStringLiteral("Nome"));
    t.Reverte();
    EXPECT_TRUE(t.PropriedadesAlteradas().isEmpty());
    // The first read moved the stream to its end, so it must be rewound to be read again.
    s.setPosition(0);
    t.LeStream(s);
    t.LimpaCache();
    EXPECT_TRUE(t.PropriedadesAlteradas().isEmpty());
}

TEST(CacheProp, AssignCopiesEveryStoredProperty) {
    TTesteTudo a, b;
    a.FInteiro = 9;
    a.FNome = QStringLiteral("nome");
    a.FValor = qz::Currency::fromRaw(123456789);
    a.FVar = qz::Variant(7);
    // This value is above the signed 32-bit range and the next needs more than 32 bits, so a copy
    // that passes through an int would show up here.
    a.FCardinal = 0xFFFFFFF0u;
    a.FGrande = std::int64_t(1) << 50;
    a.FApelido = QStringLiteral("ap");
    a.FOculto = QStringLiteral("não vai");
    b.Assign(a);
    EXPECT_EQ(b.FInteiro, 9);
    EXPECT_EQ(b.FNome, QStringLiteral("nome"));
    EXPECT_EQ(b.FValor, qz::Currency::fromRaw(123456789));
    EXPECT_TRUE(b.FVar == qz::Variant(7));
    EXPECT_EQ(b.FCardinal, 0xFFFFFFF0u);
    EXPECT_EQ(b.FGrande, std::int64_t(1) << 50);
    EXPECT_EQ(b.FApelido, QStringLiteral("ap"));
    // A property that is not stored is left out of the copy, so the target keeps its own value,
    // here empty.
    EXPECT_TRUE(b.FOculto.isEmpty());

    TTesteFilho f;
    EXPECT_THROW(f.Assign(a), std::invalid_argument) << "only objects of the same class";
}

TEST(CacheProp, JsonHasTheMembersInPropertyOrder) {
    TTesteTudo t;
    t.FInteiro = 2;
    t.FAtivo = true;
    t.FCardinal = 3000000000u;
    t.FValor = qz::Currency::fromString(QStringLiteral("12.5"));
    t.FData = qz::DateTime(45000.5);
    t.FNome = QStringLiteral("é\"x");
    t.FVar = qz::Variant::null();
    t.FGrande = std::int64_t(1) << 40;
    const qz::JsonObject j = t.AsJsonVariant(false);
    // The keys follow the property table, and FOculto has no member, as it is not stored.
    EXPECT_EQ(j.keys(), (QStringList{"Inteiro", "Byte", "Word", "Small", "Short", "Cardinal", "Ativo", "Cor",
                                     "Letra", "Double", "Single", "Data", "Valor", "Nome", "Var", "Grande",
                                     "Apelido", "Dobro"}));
    // A boolean goes out as the number 1, not as a JSON true.
    EXPECT_EQ(j.value("Ativo").toInt(), 1);
    EXPECT_EQ(j.value("Cardinal").toInteger(), 3000000000LL);
    EXPECT_EQ(j.value("Valor").toDouble(), 12.5);
    EXPECT_EQ(j.value("Data").toDouble(), 45000.5);
    EXPECT_EQ(j.value("Letra").toString(), QStringLiteral("A"));
    EXPECT_TRUE(j.value("Var").isNull());
    EXPECT_EQ(j.value("Grande").toInteger(), std::int64_t(1) << 40);
    EXPECT_TRUE(j.toJson().startsWith("{\"Inteiro\":2,\"Byte\":0,"));
    EXPECT_NE(j.toJson().indexOf("\"Nome\":\"é\\\"x\""), -1);

    t.AtualizaCache();
    t.FNome = QStringLiteral("outro");
    // With true, only the properties that differ from the snapshot become members.
    qz::JsonObject alterados = t.AsJsonVariant(true);
    EXPECT_EQ(alterados.keys(), QStringList{"Nome"});
    alterados.remove("Nome");
    EXPECT_EQ(alterados.toJson(), QByteArray("{}"));
}

TEST(CacheProp, WriteFailureNamesWhereItHappened) {
    TTesteFalha f;
    qz::MemoryStream s;
    try {
        f.SalvaStream(s, false);
        FAIL() << "expected an exception";
    } catch (const std::runtime_error &e) {
        // Each level puts its own name before the message it caught, so the text reads from the
        // outermost call to the original error.
        EXPECT_STREQ(e.what(), "TClasseCS.SalvaStream - Exception: TCacheProp.SalvaStream - Exception: "
                               "TCacheProp.SalvaWriter - Exception Ruim: Exception on GravaItemStream.Ruim - "
                               "Exception: boom");
    }
    EXPECT_EQ(s.size(), 0) << "a failed object writes nothing";

    qz::ObjectWriter w(s);
    try {
        // Called directly, the writer form has no SalvaStream level in its message, so the text
        // starts with SalvaWriter.
        f.SalvaWriter(w, false);
        FAIL() << "expected an exception";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "TClasseCS.SalvaWriter - Exception: TCacheProp.SalvaWriter"));
    }
    try {
        f.AsJsonVariant(false);
        FAIL() << "expected an exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(),
                     "TCacheProp.AsJsonVariant - Exception Ruim: Exception on GravaItemVariant.Ruim - "
                     "Exception: boom");
    }
}

TEST(CacheProp, APropertyTableRefusesADuplicateName) {
    // The new table extends an existing one, and NOME clashes with its Nome because names compare
    // without case.
    EXPECT_THROW(TPropTable(TTesteTudo::TabelaPropriedades(), {Prop("NOME", &TTesteTudo::FApelido)}),
                 std::logic_error);
    EXPECT_EQ(TTesteTudo::TabelaPropriedades().PorNome("dobro")->Nome, QStringLiteral("Dobro"));
    EXPECT_EQ(TTesteTudo::TabelaPropriedades().PorNome("nada"), nullptr);
}

TEST(qzClasse, NotifiesAndSurvivesAFailingDestructionHandler) {
    CapturaLog log;
    std::vector<TTipoNotificacao> vistas;
    {
        // The inner block destroys the object while log and vistas still exist, so both can be
        // checked afterwards.
        TTesteTudo t;
        t.FInteiro = 77;
        t.SetProcNotificar([&](TqzClasse &obj, TTipoNotificacao tipo) {
            vistas.push_back(tipo);
            EXPECT_EQ(obj.TipoClasse(), TTesteTudo::Tipo);
            // A destructor that lets an exception out ends the program, so this one must be caught
            // and logged inside.
            if (tipo == tnDestruicao) throw std::runtime_error("falhou");
        });
        t.Notificar(tnAlteracao);
    }
    EXPECT_EQ(vistas, (std::vector<TTipoNotificacao>{tnAlteracao, tnDestruicao}));
    // The key in the line is the 77 given to FInteiro, so it was still readable during
    // destruction.
    EXPECT_TRUE(log.Texto().contains(
        QStringLiteral("TqzClasse.Destroy - TipoClasse: 99 - Chave: 77 - Erro: falhou")));
}
