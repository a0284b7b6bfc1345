/*
 * Exercises the owning object list: its stream and file form, lookup by key, transfer of ownership
 * and notices on destruction. GravaLista turns a list into bytes, which the tests compare directly
 * or feed to another list through a MemoryStream. Loading replaces the whole content or, when it
 * fails, changes nothing.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"

namespace {

QByteArray GravaLista(TListaClasseCS &l) {
    qz::MemoryStream s;
    l.SalvaStream(s);
    return s.data();
}

} // namespace

TEST(ListaClasseCS, RoundTripsItsItemsInOrder) {
    TListaTeste lista;
    lista.Novo(1, QStringLiteral("um"));
    lista.Novo(2, QStringLiteral("dois"))->FValor = qz::Currency::fromInt(2);
    lista.Novo(3, QStringLiteral("três"));
    // The change comes after the snapshot, so a list that wrote just the differences would lose
    // the untouched names checked below.
    lista.AtualizaCache();
    lista.Item(1)->FNome = QStringLiteral("mudou");
    const QByteArray bytes = GravaLista(lista);
    EXPECT_TRUE(bytes.startsWith(Hex("01 01")));
    EXPECT_TRUE(bytes.endsWith(Hex("00 00"))) << "items go whole even after a snapshot";

    TListaTeste lida;
    // This item must be gone after the load, as reading replaces rather than appends.
    lida.Novo(9, QStringLiteral("some"));
    qz::MemoryStream s(bytes);
    lida.LeStream(s);
    ASSERT_EQ(lida.Count(), 3);
    EXPECT_EQ(lida.Item(0)->FNome, QStringLiteral("um"));
    EXPECT_EQ(lida.Item(1)->FNome, QStringLiteral("mudou"));
    EXPECT_EQ(lida.Item(1)->FValor, qz::Currency::fromInt(2));
    EXPECT_EQ(lida.Item(2)->FNome, QStringLiteral("três"));
    // The reader has to stop exactly at the end of the list, or whatever follows it in a larger
    // stream would be misread.
    EXPECT_EQ(s.position(), bytes.size());
    EXPECT_EQ(GravaLista(lida), bytes);

    TListaTeste vazia;
    EXPECT_EQ(GravaLista(vazia), Hex("01 00"));
}

TEST(ListaClasseCS, AFailedReadLeavesTheListAsItWas) {
    TListaTeste origem;
    origem.Novo(1, QStringLiteral("a"));
    origem.Novo(2, QStringLiteral("b"));
    const QByteArray bytes = GravaLista(origem);
    // Every proper prefix is tried, from no bytes at all up to one byte short of the whole.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TListaTeste l;
        l.Novo(7, QStringLiteral("fica"));
        qz::MemoryStream s(bytes.left(n));
        EXPECT_THROW(l.LeStream(s), qz::ObjectReadError) << "cut at " << n;
        ASSERT_EQ(l.Count(), 1);
        EXPECT_EQ(l.Item(0)->FNome, QStringLiteral("fica"));
    }
    // The bytes are complete here; the read fails because a plain list knows the type but has no
    // way to create its items.
    TListaClasseCS semFabrica(TTesteTudo::Tipo);
    qz::MemoryStream s(bytes);
    EXPECT_THROW(semFabrica.LeStream(s), qz::ObjectReadError);
}

TEST(ListaClasseCS, KeysAddAndRemove) {
    TListaTeste l;
    TTesteTudo *primeiro = l.Novo(5, QStringLiteral("primeiro"));
    l.Novo(5, QStringLiteral("segundo"));
    TTesteTudo *outro = l.Novo(6, QStringLiteral("outro"));
    // Two items share key 5, and the lookup gives the first one added.
    EXPECT_EQ(l.GetItemPorChave(5), primeiro);
    EXPECT_EQ(l.GetItemPorChave(qz::Variant(QStringLiteral("6"))), outro) << "variant equality";
    EXPECT_EQ(l.GetItemPorChave(8), nullptr);

    // Handing the list an object it already owns changes nothing (and frees nothing).
    EXPECT_EQ(l.Add(std::unique_ptr<TClasseCS>(primeiro)), primeiro);
    EXPECT_EQ(l.Count(), 3);

    int indice = 0;
    // Remove hands ownership to the caller, so `outro` stays alive in `fora` and can be passed
    // again below, where the list no longer finds it and reports index -1.
    std::unique_ptr<TClasseCS> fora = l.Remove(outro, &indice);
    EXPECT_EQ(fora.get(), outro);
    EXPECT_EQ(indice, 2);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Remove(outro, &indice), nullptr);
    EXPECT_EQ(indice, -1);
    EXPECT_THROW(l.GetItem(2), std::out_of_range);
    l.Limpa();
    EXPECT_EQ(l.Count(), 0);
}

TEST(ListaClasseCS, SavesAndLoadsAFile) {
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("lista.dat"));
    TListaTeste l;
    l.Novo(1, QStringLiteral("ação"));
    l.SalvaArquivo(nome);
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is the bare stream, with nothing added around it.
    EXPECT_EQ(f.readAll(), GravaLista(l));

    TListaTeste lida;
    lida.LeArquivo(nome);
    ASSERT_EQ(lida.Count(), 1);
    EXPECT_EQ(lida.Item(0)->FNome, QStringLiteral("ação"));
    lida.LeArquivo(dir.filePath(QStringLiteral("nao-existe.dat")));
    EXPECT_EQ(lida.Count(), 1) << "a missing file leaves the list alone";
}

TEST(ListaClasseCS, AnItemThatFailsStillClosesTheList) {
    TListaClasseCS l(1);
    l.Add(std::make_unique<TTesteFalha>());
    qz::MemoryStream s;
    EXPECT_THROW(l.SalvaStream(s), std::runtime_error);
    // These are the same bytes an empty list writes, so a reader still finds the list properly
    // ended.
    EXPECT_EQ(s.data(), Hex("01 00"));
}

TEST(ListaClasseCS, DestroyingItemsNotifiesThem) {
    // The counter sits outside the inner block because the callbacks hold a reference to it and
    // run while the list is being destroyed.
    int destruidos = 0;
    {
        TListaTeste l;
        l.Novo(1, {})->SetProcNotificar(
            [&](TqzClasse &, TTipoNotificacao t) { destruidos += t == tnDestruicao; });
        l.Novo(2, {})->SetProcNotificar(
            [&](TqzClasse &, TTipoNotificacao t) { destruidos += t == tnDestruicao; });
    }
    EXPECT_EQ(destruidos, 2);
}
