// The client component's event handlers, fed the payloads the store server sends.
#include <gtest/gtest.h>

#include <QtEndian>

#include "objects/ObjectWriter.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzCompCliente.h"
#include "platform/core/ByteStream.h"
#include "platform/core/ScopedHook.h"

using namespace qz;

namespace {

// Opens the dispatcher to the tests, so that a message can be handed in directly, with no server,
// connection or event loop.
class Componente : public TClienteVeltrin {
public:
    using TClienteVeltrin::DespachaMC;
    void despacha(int msg, TDadoMsg dado) {
        // The payload is moved because it may own a stream through a unique_ptr, which cannot be
        // copied.
        TMensagemMC m{msg, std::move(dado)};
        DespachaMC(m);
    }
};

// Create and update events carry their bytes in an owned stream. The delete event further down is
// passed as a plain byte array, the other form a TDadoMsg can hold.
TDadoMsg objeto(const QByteArray &bytes) {
    return std::make_unique<MemoryStream>(bytes);
}

// With soAlteradas the stream has only what changed since the last AtualizaCache, as in an update;
// without it, the whole object, as for a new one.
QByteArray propriedadesDe(TClasseCS &obj, bool soAlteradas) {
    MemoryStream s;
    obj.SalvaStream(s, soAlteradas);
    return s.data();
}

} // namespace

TEST(EventosCliente, FiscalChangesTellTheirTableToTheWindowsButKindFiveOnlyTheEvent) {
    std::vector<std::pair<int, std::uintptr_t>> janelas;
    qz::ScopedHook posta(SetPostaTodasJanelas,
                         [&](int msg, std::uintptr_t w) { janelas.emplace_back(msg, w); });
    Componente c;
    std::vector<Guid> nfes;
    c.AoAtualizarNFe = [&](const Guid &g) { nfes.push_back(g); };
    const Guid uid = Guid::create();
    // Each payload is one byte for the kind followed by the document's id. Kinds 0 to 4 tell the
    // windows tables 13, 32, 60, 31 and 62 in that order; kind 5 calls only the handler, hence six
    // ids but five window messages.
    for (std::uint8_t tipo : {0, 1, 2, 3, 4, 5}) {
        QByteArray b(1, char(tipo));
        b += uid.toBytes();
        c.despacha(qzmc_NFEUpdatedEv, b);
    }
    posta.restore();
    EXPECT_EQ(nfes.size(), 6u);
    EXPECT_EQ(nfes.back(), uid);
    const std::vector<std::pair<int, std::uintptr_t>> esperado = {
        {1127, 13}, {1127, 32}, {1127, 60}, {1127, 31}, {1127, 62}};
    EXPECT_EQ(janelas, esperado);
}

TEST(EventosCliente, DependencyProgressAndRemoteSupportReadTheirFields) {
    Componente c;
    std::tuple<int, int, int, QString> progresso;
    c.OnProgressoDepend = [&](std::uint8_t etapa, std::uint8_t p, std::int32_t erro, const QString &texto) {
        progresso = {etapa, p, erro, texto};
    };
    // An 8-byte head and 100 characters of text. Byte 0 is the progress, bytes 1 to 4 the error as
    // a little-endian number, byte 5 the stage and byte 7 the text length. The claimed 200 must be
    // cut to 100, or the read would run past the end.
    QByteArray b(108, '\0');
    b[0] = char(100);
    qToLittleEndian(std::int32_t(-3), b.data() + 1);
    b[5] = 2;
    b[7] = char(200); // claims more than its 100 characters
    b.replace(8, 4, "erro");
    c.despacha(qzmc_InstalaDependEv, b);
    EXPECT_EQ(std::get<0>(progresso), 2);
    EXPECT_EQ(std::get<1>(progresso), 100);
    EXPECT_EQ(std::get<2>(progresso), -3);
    EXPECT_EQ(std::get<3>(progresso).size(), 100);
    EXPECT_TRUE(std::get<3>(progresso).startsWith("err"));

    std::pair<int, int> suporte;
    c.AoSuporteRem = [&](std::uint16_t maq, std::uint16_t tec) { suporte = {maq, tec}; };
    // The length is given because the second byte is zero and would end a C string. The pairs are
    // little-endian: 07 00 is 7 and 09 01 is 0x109.
    c.despacha(qzmc_SuporeRemEv, QByteArray("\x07\x00\x09\x01", 4));
    EXPECT_EQ(suporte, std::make_pair(7, 0x109));
}

TEST(EventosCliente, ObjectEventsCreateUpdateAndDeleteCachedUsersAndIgnoreOtherClasses) {
    Componente c;
    std::vector<QString> atualizados, destruidos;
    c.AoAtualizarUsuario = [&](TqzUsuario &u) { atualizados.push_back(u.Username()); };
    c.AoDestruirUsuario = [&](TqzUsuario &u) { destruidos.push_back(u.Username()); };

    TqzUsuario modelo;
    modelo.SetUsername("ana");
    modelo.SetNome("Ana");
    c.despacha(qzmc_NovoObj, objeto(EventoObj(tcUsuario, "ana", propriedadesDe(modelo, false))));
    ASSERT_NE(c.Usuarios().GetUsuarioPorUsername("ana"), nullptr);
    EXPECT_EQ(c.Usuarios().GetUsuarioPorUsername("ana")->Nome(), "Ana");

    // An unknown key creates the object with that key, even when the stream has only what changed.
    modelo.AtualizaCache();
    modelo.SetInativo(true);
    // The model is still named "ana" and its stream holds only Inativo, so the name "bia" can come
    // only from the event's key.
    c.despacha(qzmc_AtualizaObj, objeto(EventoObj(tcUsuario, "bia", propriedadesDe(modelo, true))));
    ASSERT_NE(c.Usuarios().GetUsuarioPorUsername("bia"), nullptr);
    EXPECT_TRUE(c.Usuarios().GetUsuarioPorUsername("bia")->Inativo());

    // A stream cut short changes nothing.
    const QByteArray inteiro = EventoObj(tcUsuario, "ana", propriedadesDe(modelo, true));
    // Two bytes short, so the Inativo change in it must not be applied, not even in part.
    c.despacha(qzmc_AtualizaObj, objeto(inteiro.left(inteiro.size() - 2)));
    EXPECT_FALSE(c.Usuarios().GetUsuarioPorUsername("ana")->Inativo());
    c.despacha(qzmc_AtualizaObj, objeto(inteiro));
    EXPECT_TRUE(c.Usuarios().GetUsuarioPorUsername("ana")->Inativo());

    // A class without a cache here, then an empty stream: both pass without an exception and add
    // no user.
    c.despacha(qzmc_AtualizaObj, objeto(EventoObj(9, "x", propriedadesDe(modelo, false))));
    c.despacha(qzmc_AtualizaObj, objeto({}));
    EXPECT_EQ(c.Usuarios().Count(), 2);

    c.despacha(qzmc_DestroiObj, EventoDestroiObj(tcUsuario, "ana"));
    EXPECT_EQ(c.Usuarios().GetUsuarioPorUsername("ana"), nullptr);
    // Creation counts as an update too. The cut stream, the foreign class, the empty stream and
    // the delete left no entry.
    EXPECT_EQ(atualizados, std::vector<QString>({"ana", "bia", "ana"}));
    EXPECT_EQ(destruidos, std::vector<QString>({"ana"}));
}
